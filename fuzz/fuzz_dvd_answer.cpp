// The window's reading of the DVD reader's answer, from arbitrary bytes: what it
// takes is exactly what the reader would have written, the facts fit the fields,
// and whether the DVD fits on each disc is told in whole sectors.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "discs.h"
#include "dvd_answer.h"
#include "dvd_film.h"
#include "fit.h"
#include "fuzz_check.h"

using fuzz::quoted;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view answer(reinterpret_cast<const char*>(data), size);
    const std::optional<DvdTitle> title = readDvdAnswer(answer);
    const FilmFacts facts = dvdFacts(answer);
    if (!title) {
        FUZZ_CHECK(!facts.minutes && !facts.audio && !facts.audioUnread, "facts from %s",
                   quoted(answer).c_str());
        return 0;
    }
    FUZZ_CHECK(dvdAnswer(*title) == answer, "%s is not as the reader writes it",
               quoted(answer).c_str());
    FUZZ_CHECK(title->audio.size() <= kMostDvdAudioTracks, "%zu tracks from %s",
               title->audio.size(), quoted(answer).c_str());
    if (facts.minutes) {
        FUZZ_CHECK(*facts.minutes >= 1 && *facts.minutes <= 9999, "minutes %d from %s",
                   *facts.minutes, quoted(answer).c_str());
    }
    FUZZ_CHECK(!(facts.audio && facts.audioUnread), "audio both read and unread: %s",
               quoted(answer).c_str());
    FUZZ_CHECK(
        facts.footprint.has_value() == title->size.has_value() &&
            (!facts.footprint || (facts.footprint->bytes > 0 && facts.footprint->files >= 0 &&
                                  facts.footprint->files <= 9999)),
        "size from %s", quoted(answer).c_str());
    FUZZ_CHECK(facts.seconds.has_value() == facts.minutes.has_value(), "seconds from %s",
               quoted(answer).c_str());
    if (facts.minutes) {
        // Never a whole minute too many, and short by less than half a second at most.
        FUZZ_CHECK(*facts.seconds > (*facts.minutes - 1) * 60.0 &&
                       *facts.seconds < *facts.minutes * 60.0 + 0.5,
                   "%d minutes from %s", *facts.minutes, quoted(answer).c_str());
    }
    for (int disc = 0; facts.footprint && disc < static_cast<int>(kDiscs.size()); ++disc) {
        const std::optional<Fit> fit =
            fitOnDisc(disc, facts.footprint->bytes, facts.footprint->files, facts.seconds);
        FUZZ_CHECK(
            fit && fit->spareBytes % kSectorBytes == 0 && fit->spareBytes >= 0 &&
                (!fit->fits || fit->spareBytes < std::int64_t{kDiscs[std::size_t(disc)].sectors} *
                                                     kSectorBytes) &&
                fit->lessKbps.has_value() == (!fit->fits && facts.seconds) &&
                (!fit->lessKbps || *fit->lessKbps >= 1),
            "fit on disc %d from %s", disc, quoted(answer).c_str());
    }
    if (facts.audio) {
        FUZZ_CHECK(facts.audio->size() == 2, "%zu groups from %s", facts.audio->size(),
                   quoted(answer).c_str());
        for (const AudioGroup& group : *facts.audio) {
            FUZZ_CHECK(group.count >= 0 && group.count <= 9 && group.kbps >= 0 &&
                           group.kbps <= 9999 && (group.count == 0) == (group.kbps == 0),
                       "group %d x %d from %s", group.count, group.kbps, quoted(answer).c_str());
        }
    }
    return 0;
}
