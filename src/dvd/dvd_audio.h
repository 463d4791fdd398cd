// The rate of each of a DVD title's audio streams, read from the frame headers
// in its programme stream (audio_frames.h) by each stream's coding
// (dvd_codings.h): bytes from an untrusted disc, read by our own code, so plain
// C++ that checks every length (and is fuzzed).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "dvd_codings.h"

// Collects the audio streams' bytes from a title's 2048-byte sectors and reads
// their rates.
class DvdAudioScan {
public:
    // A stream to look for: its coding and its number within that coding (0..7).
    // Returns its key for rate() and scrambled(); a coding whose rate the title
    // declares, not its frames, is never read here.
    int want(const DvdAudioCoding& coding, int number);

    // One sector of the title's VOBs; a sector that is not a pack is passed over.
    void feed(std::span<const std::uint8_t> sector);

    // Whether every stream whose frames tell its rate has a rate or is scrambled.
    bool done() const;

    std::optional<int> rate(int key) const;
    // Whether the stream's packets are scrambled (an encrypted disc read without a key).
    bool scrambled(int key) const;

private:
    struct Stream {
        const DvdAudioCoding* coding;
        int id;  // as its coding's firstStream counts
        std::vector<std::uint8_t> bytes;
        std::optional<int> kbps;
        bool scrambled = false;
        std::size_t searched = 0;  // no frame is confirmed before this
    };
    void take(int id, bool scrambled, std::span<const std::uint8_t> payload);

    std::vector<Stream> m_streams;
};
