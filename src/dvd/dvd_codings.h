// The audio codings a DVD's streams may have, one entry each: the name the DVD
// reader's answer gives it, the codes the title's IFO declares it by, where its
// packets are in the programme stream, and how its rate is read. The reader, its
// scan of the title's sectors (dvd_audio.h) and the window's reading of the
// answer (dvd_answer.h) all take them from here, so a new coding is one entry,
// with a frame reader in audio_frames.h where its frames state its rate.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "audio_frames.h"

struct DvdAudioCoding {
    using KbpsFromFrames = std::optional<int> (*)(std::span<const std::uint8_t> bytes);
    using DeclaredKbps = std::optional<int> (*)(int frequencyCode, int quantizationCode,
                                                int channels);

    // Every field is given: an entry that leaves one out does not compile.
    constexpr DvdAudioCoding(std::string_view name, unsigned ifoFormats, int firstStream,
                             std::size_t headerBytes, KbpsFromFrames kbpsFromFrames,
                             DeclaredKbps declaredKbps)
        : name(name),
          ifoFormats(ifoFormats),
          firstStream(firstStream),
          headerBytes(headerBytes),
          kbpsFromFrames(kbpsFromFrames),
          declaredKbps(declaredKbps) {}

    std::string_view name;  // in the reader's answer
    unsigned ifoFormats;    // the IFO's audio_format codes that declare it, one bit each
    // Its stream 0's id, its streams 1..7 following: a substream of private stream 1
    // (its first payload byte), or 0x100 + the id of an MPEG audio stream of its own.
    int firstStream;
    std::size_t headerBytes;        // what precedes its frames in a packet, that byte included
    KbpsFromFrames kbpsFromFrames;  // its rate read from its frames; null: the title declares it
    DeclaredKbps declaredKbps;      // its rate from the title's attributes; null: its frames tell
};

inline constexpr std::array kDvdAudioCodings = {
    DvdAudioCoding{"ac3", 1U << 0, 0x80, 4, ac3Kbps, nullptr},
    DvdAudioCoding{"mpeg", 1U << 2 | 1U << 3, 0x100 + 0xC0, 0, mpegAudioKbps, nullptr},
    DvdAudioCoding{"lpcm", 1U << 4, 0xA0, 7, nullptr, lpcmKbps},
    DvdAudioCoding{"dts", 1U << 6, 0x88, 4, dtsKbps, nullptr},
};

// A stream of a coding not in the table, as the answer names it; its rate is never read.
inline constexpr std::string_view kOtherDvdAudio = "other";

// The coding an IFO's audio_format code declares; null for any other.
const DvdAudioCoding* dvdAudioCodingDeclaredBy(int ifoFormat);

// The coding of the stream with this id (as firstStream counts them); null for any other.
const DvdAudioCoding* dvdAudioCodingOfStream(int id);

// The coding the answer names so; null for any other name, kOtherDvdAudio too.
const DvdAudioCoding* dvdAudioCodingNamed(std::string_view name);
