// The rate of each of a DVD title's audio streams, read from the frame headers
// in its programme stream: bytes from an untrusted disc, read by our own code,
// so plain C++ that checks every length (and is fuzzed).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

enum class DvdAudioCoding { ac3, dts, mpeg, lpcm };

// kbps from the first frame header that the next frame confirms; nothing where
// the bytes hold no such pair.
std::optional<int> ac3Kbps(std::span<const std::uint8_t> bytes);
std::optional<int> dtsKbps(std::span<const std::uint8_t> bytes);
std::optional<int> mpegAudioKbps(std::span<const std::uint8_t> bytes);

// LPCM's rate from what the title declares: 0 (48 kHz) or 1 (96 kHz), 0..2 for
// 16, 20 or 24 bits, and the channels; nothing for a code out of range.
std::optional<int> lpcmKbps(int frequencyCode, int quantizationCode, int channels);

// Collects the audio streams' bytes from a title's 2048-byte sectors and reads
// their rates.
class DvdAudioScan {
public:
    // A stream to look for: its coding and its number within that coding (0..7).
    // Returns its key for rate() and scrambled(); LPCM is not looked for.
    int want(DvdAudioCoding coding, int number);

    // One sector of the title's VOBs; a sector that is not a pack is passed over.
    void feed(std::span<const std::uint8_t> sector);

    // Whether every stream looked for has a rate or is scrambled.
    bool done() const;

    std::optional<int> rate(int key) const;
    // Whether the stream's packets are scrambled (an encrypted disc read without a key).
    bool scrambled(int key) const;

private:
    struct Stream {
        DvdAudioCoding coding;
        int id;  // private stream 1's substream, or 0x100 + the MPEG audio stream id
        std::vector<std::uint8_t> bytes;
        std::optional<int> kbps;
        bool scrambled = false;
        std::size_t searched = 0;  // no frame is confirmed before this
    };
    void take(int id, bool scrambled, std::span<const std::uint8_t> payload);

    std::vector<Stream> m_streams;
};
