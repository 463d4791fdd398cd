// What a dropped film tells the input fields: the ffprobe call that asks for
// it, and the reading of ffprobe's answer. The window runs the program.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct AudioGroup {
    int count = 0;  // tracks, 0..9
    int kbps = 0;   // 0..9999
    // The tracks' own rates, highest first, where kbps is their mean; else empty.
    std::vector<int> averaged;
};

struct FilmFacts {
    std::optional<int> minutes;  // whole minutes, rounded up; empty: leave the running time
    std::optional<std::vector<AudioGroup>> audio;  // exactly two groups when set; empty: leave
                                                   // the audio fields
    bool audioUnread = false;  // there are tracks, but what they are could not be read
};

// A duration in seconds as ffprobe writes it, "140.021000", in whole minutes
// rounded up; nothing for any other text, or for 0 or more than the field holds.
std::optional<int> minutesFromSeconds(std::string_view text);

// The arguments after the program name "ffprobe", for a file given by its
// absolute path; run them without a shell. ffprobe reads that one file and
// writes JSON to standard output, errors only to standard error. Containers
// that would open further files (playlists, concatenation lists, image
// sequences) are refused, so the answer is then an error. The path is passed
// byte for byte; a path cannot hold a NUL byte, so neither may this one.
std::vector<std::string> ffprobeArguments(const std::string& absolutePath);

// One audio track as the answer to ffprobeArguments() states it.
struct AudioTrack {
    int index = -1;         // ffprobe's stream index, which its packets name
    std::int64_t kbps = 0;  // the nominal rate; 0: none stated, or one that rounds to 0
};

// What the answer to ffprobeArguments() tells before any track is measured.
struct StreamFacts {
    std::optional<int> minutes;     // as in FilmFacts
    std::optional<double> seconds;  // the running time, for where to measure
    // Empty where the audio cannot be told: more tracks than the fields hold, or
    // the answer is not one whole JSON object.
    std::optional<std::vector<AudioTrack>> tracks;
};

// Reads ffprobe's standard output as produced with ffprobeArguments(); anything
// that is not one whole JSON object leaves all empty. A number stands for its
// decimal text, as ffprobe writes these values as strings. The minutes are the
// duration rounded up, so that the video never overfills the disc. A track's
// rate is bit_rate, else the Matroska statistics tag BPS or BPS-<language>, in
// kbps rounded to the nearest.
StreamFacts readStreamAnswer(std::string_view answer);

// Whether a track states no rate, so that its packets must be measured.
bool needsMeasuring(const StreamFacts& facts);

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

// Sums the answer to ffprobePacketArguments() as it arrives, in pieces split
// anywhere, in a fixed amount of memory. An answer with a line that is not a
// packet's, a line longer than any packet's, more streams than the fields hold
// or an unfinished last line measures nothing.
class PacketSums {
public:
    void add(std::string_view piece);

    // Each audio stream's rate from the whole answer: its packets' bytes × 8 ÷
    // their seconds ÷ 1000, rounded up to a whole kbps, by stream index.
    // Packets without a size or a duration do not count; a stream with no bytes
    // or no time is left out.
    std::map<int, std::int64_t> kbps() const;

private:
    struct Sum {
        std::int64_t bytes = 0;
        double seconds = 0;
    };
    static constexpr std::size_t kMostLineBytes = 96;

    void addLine(std::string_view line);

    char m_line[kMostLineBytes];  // the start of a line the last piece left unfinished
    std::size_t m_lineLength = 0;
    bool m_broken = false;
    std::map<int, Sum> m_sums;
};

// PacketSums of one whole answer.
std::map<int, std::int64_t> readPacketAnswer(std::string_view answer);

// The facts for the window: each track at its stated rate, else at its
// measured one. The audio groups: the most common rate first, on equal counts
// the higher rate first; with more than two rates the second group takes all
// the other tracks at their mean rate, rounded up, and keeps their own rates.
// A track of no known rate, a rate over 9999 kbps or more than 9 tracks in a
// group leave the audio empty; a film without audio gives two 0 × 0 groups.
FilmFacts factsFrom(const StreamFacts& stream, const std::map<int, std::int64_t>& measured);

// factsFrom() an answer to ffprobeArguments(), nothing measured.
FilmFacts readFfprobeAnswer(std::string_view answer);
