// The reading of ffprobe's answers (ffprobe_call.h) into what the fields are
// told (film_facts.h). ffprobe may have been taken over by a crafted film, so
// every answer is read as untrusted input. QtCore for the JSON.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string_view>

#include "film_facts.h"

// Reads ffprobe's standard output as produced with ffprobeArguments(); anything
// that is not one whole JSON object leaves all empty. A number stands for its
// decimal text, as ffprobe writes these values as strings. The minutes are the
// duration by minutesFromSeconds(), the size the file's as ffprobe found it. A
// track's rate is bit_rate, else the Matroska statistics tag BPS or
// BPS-<language>, in kbps rounded to the nearest; more tracks than the fields
// hold leave them empty.
StreamFacts readStreamAnswer(std::string_view answer);

// Whether a track states no rate, so that its packets must be measured.
bool needsMeasuring(const StreamFacts& facts);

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

// factsFrom() an answer to ffprobeArguments(), nothing measured.
FilmFacts readFfprobeAnswer(std::string_view answer);
