#include "ffprobe_call.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "containers.h"
#include "film_facts.h"

namespace {

// The options before and after what is asked for, the same for every reading.
std::vector<std::string> reading(const std::string& absolutePath,
                                 const std::vector<std::string>& asked) {
    std::vector<std::string> arguments = {
        // Nothing but the answer on standard output.
        "-v",
        "error",
        "-hide_banner",
        // No network, pipe or other protocol, and only demuxers that read this one file.
        "-protocol_whitelist",
        "file",
        "-format_whitelist",
        ffprobeFormatWhitelist(),
        "-select_streams",
        "a",
    };
    arguments.insert(arguments.end(), asked.begin(), asked.end());
    // With the protocol named, no name is taken as an option, a URL or another protocol.
    arguments.insert(arguments.end(), {"-i", "file:" + absolutePath});
    return arguments;
}

}  // namespace

std::vector<std::string> ffprobeArguments(const std::string& absolutePath) {
    // JSON escapes every text, so that no tag can pass for another entry.
    return reading(
        absolutePath,
        {"-show_entries", "format=duration,size:stream=index,codec_type,bit_rate:stream_tags",
         "-of", "json"});
}

std::string packetIntervals(std::optional<double> seconds) {
    // One-second windows, one in each equal share of the film, at most 200 and
    // at least 3 seconds apart. A silent scene then takes about its share of the
    // windows, whatever its place and length.
    constexpr double kWholeFilmSeconds = 100;
    constexpr int kMostWindows = 200;
    constexpr double kLeastShare = 3;
    constexpr int kWindowMs = 1000;
    if (!seconds || !(*seconds > kWholeFilmSeconds) || *seconds > kMaxMinutes * 60.0) return {};
    const int windows = std::min(kMostWindows, static_cast<int>(*seconds / kLeastShare));
    const double shareMs = *seconds * 1000 / windows;
    std::string intervals;
    for (int i = 0; i < windows; ++i) {
        // Each window at its own place in its share (steps of the golden ratio),
        // so that quiet stretches at a steady pace cannot keep falling on them.
        const double place = std::fmod((i + 1) * 0.6180339887498949, 1.0);
        const auto startMs = static_cast<std::int64_t>(i * shareMs + place * (shareMs - kWindowMs));
        const std::string ms = std::to_string(1000 + startMs % 1000);
        if (!intervals.empty()) intervals += ',';
        intervals += std::to_string(startMs / 1000) + '.' + ms.substr(1) + "%+" +
                     std::to_string(kWindowMs / 1000);
    }
    return intervals;
}

std::vector<std::string> ffprobePacketArguments(const std::string& absolutePath,
                                                const std::string& intervals) {
    // Numbers only, one packet a line, so that the answer can be summed as it comes.
    std::vector<std::string> asked = {"-show_entries", "packet=stream_index,duration_time,size",
                                      "-of", "csv=p=0"};
    if (!intervals.empty()) asked.insert(asked.begin(), {"-read_intervals", intervals});
    return reading(absolutePath, asked);
}
