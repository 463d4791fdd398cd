// Reading ffprobe's answers from arbitrary bytes: the facts always fit the
// fields, and a whole answer stays whole with blanks after it but is broken by
// anything else after it; the packets' answer, after a NUL, sums alike in any
// pieces; the windows to measure fit any running time.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ffprobe_answer.h"
#include "ffprobe_call.h"
#include "fuzz_check.h"

namespace {

using fuzz::quoted;

bool sameFacts(const FilmFacts& a, const FilmFacts& b) {
    if (a.minutes != b.minutes || a.audio.has_value() != b.audio.has_value()) return false;
    if (!a.audio) return true;
    for (std::size_t i = 0; i < a.audio->size() && i < b.audio->size(); ++i) {
        if ((*a.audio)[i].count != (*b.audio)[i].count) return false;
        if ((*a.audio)[i].kbps != (*b.audio)[i].kbps) return false;
    }
    return a.audio->size() == b.audio->size();
}

void checkFacts(const FilmFacts& facts, std::string_view answer) {
    if (facts.minutes) {
        FUZZ_CHECK(*facts.minutes >= 1 && *facts.minutes <= 9999, "minutes %d from %s",
                   *facts.minutes, quoted(answer).c_str());
    }
    // Never a whole minute too many, and short by half a second at most.
    if (facts.minutes && facts.seconds) {
        FUZZ_CHECK(*facts.seconds > (*facts.minutes - 1) * 60.0 &&
                       *facts.seconds <= *facts.minutes * 60.0 + 0.5,
                   "%d minutes for %f seconds from %s", *facts.minutes, *facts.seconds,
                   quoted(answer).c_str());
    }
    // One film file, of a size that can be counted.
    if (facts.footprint) {
        FUZZ_CHECK(facts.footprint->files == 1 && facts.footprint->bytes >= 0 &&
                       facts.footprint->bytes < kSaturated,
                   "%d files of %lld bytes from %s", facts.footprint->files,
                   static_cast<long long>(facts.footprint->bytes), quoted(answer).c_str());
    }
    if (!facts.audio) return;
    const std::vector<AudioGroup>& groups = *facts.audio;
    FUZZ_CHECK(groups.size() == 2, "%zu groups from %s", groups.size(), quoted(answer).c_str());
    for (const AudioGroup& group : groups) {
        FUZZ_CHECK(group.count >= 0 && group.count <= 9 && group.kbps >= 0 && group.kbps <= 9999,
                   "group %d x %d from %s", group.count, group.kbps, quoted(answer).c_str());
        // A used group has a rate, an unused one is 0 x 0.
        FUZZ_CHECK((group.count == 0) == (group.kbps == 0), "group %d x %d from %s", group.count,
                   group.kbps, quoted(answer).c_str());
    }
    FUZZ_CHECK(groups[0].count > 0 || groups[1].count == 0, "only the second group used: %s",
               quoted(answer).c_str());
}

// The windows are at most 200 one-second ones, in order, within a running
// time the field can show; or the whole film.
void checkIntervals(std::optional<double> seconds, std::string_view answer) {
    const std::string intervals = packetIntervals(seconds);
    if (intervals.empty()) return;
    FUZZ_CHECK(seconds && *seconds > 100 && *seconds <= 9999 * 60, "windows for %s",
               quoted(answer).c_str());
    std::size_t windows = 0;
    double last = -1;
    for (std::size_t at = 0; at < intervals.size(); ++windows) {
        const std::size_t end = std::min(intervals.find(',', at), intervals.size());
        const std::string window = intervals.substr(at, end - at);
        FUZZ_CHECK(window.ends_with("%+1"), "window %s for %s", window.c_str(),
                   quoted(answer).c_str());
        const double start = std::strtod(window.c_str(), nullptr);
        FUZZ_CHECK(start > last && start + 1 <= *seconds, "window %s of %s for %s", window.c_str(),
                   intervals.c_str(), quoted(answer).c_str());
        last = start;
        at = end + 1;
    }
    FUZZ_CHECK(windows <= 200, "%zu windows for %s", windows, quoted(answer).c_str());
}

// The packets' answer in two pieces split anywhere sums as the whole does.
void checkMeasured(std::string_view streams, std::string_view packets) {
    const std::map<int, std::int64_t> measured = readPacketAnswer(packets);
    for (const auto& [index, kbps] : measured) {
        FUZZ_CHECK(kbps >= 0, "stream %d at %lld kbps from %s", index, static_cast<long long>(kbps),
                   quoted(packets).c_str());
    }
    PacketSums pieces;
    const std::size_t split = packets.empty() ? 0 : std::size_t(packets[0]) % packets.size();
    pieces.add(packets.substr(0, split));
    pieces.add(packets.substr(split));
    FUZZ_CHECK(pieces.kbps() == measured, "%s split at %zu", quoted(packets).c_str(), split);
    const StreamFacts stream = readStreamAnswer(streams);
    checkIntervals(stream.seconds, streams);
    checkFacts(factsFrom(stream, measured), streams);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view answer(reinterpret_cast<const char*>(data), size);
    if (const std::size_t nul = answer.find('\0'); nul != std::string_view::npos) {
        checkMeasured(answer.substr(0, nul), answer.substr(nul + 1));
        answer = answer.substr(0, nul);
    }
    // Any running time at all, as the answer's first bytes.
    if (size >= sizeof(double)) {
        double seconds;
        std::memcpy(&seconds, data, sizeof seconds);
        checkIntervals(seconds, answer.substr(0, sizeof seconds));
    }
    const FilmFacts facts = readFfprobeAnswer(answer);
    checkFacts(facts, answer);
    if (!facts.minutes && !facts.audio) return 0;

    // Something was read, so the answer was one whole JSON value.
    std::string longer(answer);
    longer += " \r\n\t";
    FUZZ_CHECK(sameFacts(readFfprobeAnswer(longer), facts), "blanks after %s changed the facts",
               quoted(answer).c_str());
    longer += '0';
    const FilmFacts broken = readFfprobeAnswer(longer);
    FUZZ_CHECK(!broken.minutes && !broken.audio, "%s with 0 after it still read",
               quoted(answer).c_str());
    return 0;
}
