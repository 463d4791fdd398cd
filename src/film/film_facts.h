// What a reader tells the input fields of a dropped film or DVD, whichever read
// it (ffprobe or the DVD reader), and the rules both follow to get there: the
// running time in whole minutes rounded up, and the audio tracks in two groups.
// Plain C++.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

// What the fields hold: four digits for minutes and kbps, one for a count.
constexpr int kMaxMinutes = 9999;
constexpr int kMaxKbps = 9999;
constexpr int kMaxGroupTracks = 9;

struct AudioGroup {
    int count = 0;  // tracks, 0..9
    int kbps = 0;   // 0..9999
    // The tracks' own rates, highest first, where kbps is their mean; else empty.
    std::vector<int> averaged;
};

// What was read takes up on a disc: a film file, a DVD's files or its image.
struct Footprint {
    std::int64_t bytes = 0;
    int files = 0;  // under a file system of the disc's own; 0: an image, which holds its own
};

struct FilmFacts {
    std::optional<int> minutes;  // whole minutes, rounded up; empty: leave the running time
    std::optional<std::vector<AudioGroup>> audio;  // exactly two groups when set; empty: leave
                                                   // the audio fields
    bool audioUnread = false;  // there are tracks, but what they are could not be read
    // For whether it fits on the disc: its size, and its running time in seconds.
    std::optional<Footprint> footprint;
    std::optional<double> seconds;
};

// Digits beyond what any value here can use still count, but saturate.
constexpr std::int64_t kSaturated = std::int64_t{1} << 40;

// A text of digits alone as a number, saturating; nothing for any other text.
std::optional<std::int64_t> wholeFromText(std::string_view text);

// A non-negative decimal as the readers write times, "0.021333"; nothing for any other text.
std::optional<double> secondsFromText(std::string_view text);

// A duration in seconds as the readers write it, "140.021000", in whole minutes
// rounded up, but for less than half a second over a whole minute, which counts
// as that minute; nothing for any other text, or for 0 or more than the field holds.
std::optional<int> minutesFromSeconds(std::string_view text);

// One audio track as a reader states it.
struct AudioTrack {
    int index = -1;         // the reader's stream index, which measured rates name
    std::int64_t kbps = 0;  // the nominal rate; 0: none stated, or one that rounds to 0
};

// What a reader's answer tells before any track is measured.
struct StreamFacts {
    std::optional<int> minutes;         // as in FilmFacts
    std::optional<double> seconds;      // the running time, for where to measure and the fit
    std::optional<std::int64_t> bytes;  // the film file's size
    // Empty where the audio cannot be told: more tracks than the fields hold, or
    // the answer is not whole.
    std::optional<std::vector<AudioTrack>> tracks;
};

// The tracks' rates in the window's two groups: the most common rate first, on
// equal counts the higher rate first; with more than two rates the second group
// takes all the other tracks at their mean rate, rounded up, and keeps their own
// rates. Nothing where a group would hold more tracks than its field.
std::optional<std::vector<AudioGroup>> groupsFromRates(const std::vector<int>& rates);

// The facts for the window: each track at its stated rate, else at its
// measured one (by stream index), in groupsFromRates(). A track of no known
// rate, a rate over 9999 kbps or more than 9 tracks in a group leave the audio
// empty; a film without audio gives two 0 × 0 groups. The size is one film file's.
FilmFacts factsFrom(const StreamFacts& stream, const std::map<int, std::int64_t>& measured);
