// The window's reading of the DVD reader's answer, from arbitrary bytes: what it
// takes is exactly what the reader would have written, and the facts fit the fields.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dvd_answer.h"
#include "dvd_film.h"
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
