// What a dropped film tells the input fields: the ffprobe call that asks for
// it, and the reading of ffprobe's answer. The window runs the program.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct AudioGroup {
    int count = 0;  // tracks, 0..9
    int kbps = 0;   // 0..9999
};

struct FilmFacts {
    std::optional<int> minutes;  // whole minutes, rounded up; empty: leave the running time
    std::optional<std::vector<AudioGroup>> audio;  // exactly two groups when set; empty: leave
                                                   // the audio fields
};

// The arguments after the program name "ffprobe", for a file given by its
// absolute path; run them without a shell. ffprobe reads that one file and
// writes JSON to standard output, errors only to standard error. Containers
// that would open further files (playlists, concatenation lists, image
// sequences) are refused, so the answer is then an error. The path is passed
// byte for byte; a path cannot hold a NUL byte, so neither may this one.
std::vector<std::string> ffprobeArguments(const std::string& absolutePath);

// Reads ffprobe's standard output as produced with ffprobeArguments(); anything
// that is not one whole JSON object leaves both empty. A number stands for its
// decimal text, as ffprobe writes these values as strings.
// The minutes are the duration rounded up, so that the video never overfills
// the disc. The audio groups are the tracks' nominal rates (bit_rate, else the
// Matroska statistics tag BPS or BPS-<language>) in kbps: the most common rate
// first, on equal counts the higher rate first; with more than two rates the
// second group takes all the other tracks at their mean rate, rounded up.
// An audio track of unknown rate, a rate over 9999 kbps or more than 9 tracks
// in a group leave the audio empty; a film without audio gives two 0 × 0 groups.
FilmFacts readFfprobeAnswer(std::string_view answer);
