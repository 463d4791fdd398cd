// How ffprobe is asked about a dropped film: the arguments of its two runs, the
// streams and then, where a track states no rate, the packets within many short
// windows. Run them without a shell; the reader confines it (ffprobe_confinement.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

// The arguments after the program name "ffprobe", for a file given by its
// absolute path. ffprobe reads that one file and writes JSON to standard
// output, errors only to standard error. Containers that would open further
// files (playlists, concatenation lists, image sequences) are refused, so the
// answer is then an error. The path is passed byte for byte; a path cannot hold
// a NUL byte, so neither may this one.
std::vector<std::string> ffprobeArguments(const std::string& absolutePath);

// Where to measure a film of this running time (ffprobe's -read_intervals):
// many one-second windows spread over it, so that no single scene carries the
// result; empty, the whole film, when it is no longer than 100 seconds or its
// running time is unknown (none, or more than the running-time field holds).
std::string packetIntervals(std::optional<double> seconds);

// The arguments that list the audio packets' stream index, duration and size
// within the intervals (empty: all of them), one packet a line, read as
// ffprobeArguments() reads.
std::vector<std::string> ffprobePacketArguments(const std::string& absolutePath,
                                                const std::string& intervals);
