#include "audio_frames.h"

#include <array>

namespace {

using Bytes = std::span<const std::uint8_t>;

// A frame header at `at`: its rate, and its length in bytes (0 where it has none).
struct Frame {
    int kbps = 0;
    std::size_t bytes = 0;
    int kind = 0;  // what the next frame must share: version, layer, sampling rate
};

// The first frame whose successor starts with a header of the same kind, as a
// match of the sync word inside the data rarely does.
template <typename ReadFrame>
std::optional<int> confirmedRate(Bytes bytes, ReadFrame readFrame) {
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const std::optional<Frame> frame = readFrame(bytes, at);
        if (!frame || frame->bytes == 0) continue;
        if (frame->bytes > bytes.size() - at) continue;
        const std::optional<Frame> next = readFrame(bytes, at + frame->bytes);
        if (next && next->kind == frame->kind) return frame->kbps;
    }
    return std::nullopt;
}

std::optional<Frame> ac3Frame(Bytes b, std::size_t at) {
    if (b.size() < 6 || at > b.size() - 6 || b[at] != 0x0B || b[at + 1] != 0x77)
        return std::nullopt;
    static constexpr std::array<int, 19> kKbps = {32,  40,  48,  56,  64,  80,  96,  112, 128, 160,
                                                  192, 224, 256, 320, 384, 448, 512, 576, 640};
    static constexpr std::array<int, 3> kHz = {48000, 44100, 32000};
    const int sampling = b[at + 4] >> 6;
    const int size = b[at + 4] & 0x3F;
    const int bsid = b[at + 5] >> 3;
    // bsid above 10 is E-AC-3 or unknown, whose header differs.
    if (sampling == 3 || size >= 2 * int(kKbps.size()) || bsid > 10) return std::nullopt;
    const int kbps = kKbps[std::size_t(size / 2)];
    // 1536 samples a frame, in 16-bit words; at 44.1 kHz odd codes carry one more.
    const int words = kbps * 96000 / kHz[std::size_t(sampling)] + (sampling == 1 ? size % 2 : 0);
    return Frame{kbps, std::size_t(words) * 2, sampling * 64 + size};
}

// Big-endian bits [first, first + count) of the bytes from `at`, which hold them.
unsigned bits(Bytes b, std::size_t at, unsigned first, unsigned count) {
    unsigned value = 0;
    for (unsigned i = first; i < first + count; ++i)
        value = (value << 1) | ((b[at + i / 8] >> (7 - i % 8)) & 1U);
    return value;
}

std::optional<Frame> dtsFrame(Bytes b, std::size_t at) {
    if (b.size() < 10 || at > b.size() - 10 || b[at] != 0x7F || b[at + 1] != 0xFE ||
        b[at + 2] != 0x80 || b[at + 3] != 0x01) {
        return std::nullopt;
    }
    // The core's nominal rates; the last three codes (open, variable, lossless) name none.
    static constexpr std::array<int, 29> kKbps = {
        32,  56,  64,   96,   112,  128,  192,  224,  256,  320,  384,  448,  512,  576, 640,
        768, 960, 1024, 1152, 1280, 1344, 1408, 1411, 1472, 1536, 1920, 2048, 3072, 3840};
    const unsigned frameBytes = bits(b, at, 46, 14) + 1;
    const unsigned sampling = bits(b, at, 66, 4);
    const unsigned rate = bits(b, at, 70, 5);
    if (frameBytes < 96 || rate >= kKbps.size()) return std::nullopt;
    return Frame{kKbps[rate], frameBytes, int(sampling * 32 + rate)};
}

std::optional<Frame> mpegAudioFrame(Bytes b, std::size_t at) {
    if (b.size() < 4 || at > b.size() - 4 || b[at] != 0xFF || (b[at + 1] & 0xE0) != 0xE0)
        return std::nullopt;
    const int version = (b[at + 1] >> 3) & 3;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    const int layer = (b[at + 1] >> 1) & 3;    // 3 layer I, 2 layer II, 1 layer III
    const int rateCode = b[at + 2] >> 4;
    const int samplingCode = (b[at + 2] >> 2) & 3;
    const int padding = (b[at + 2] >> 1) & 1;
    // Free-format (0) rates are not stated; 15 and the reserved codes are no header.
    if (version == 1 || layer == 0 || rateCode == 0 || rateCode == 15 || samplingCode == 3)
        return std::nullopt;
    static constexpr std::array<std::array<int, 14>, 5> kKbps = {{
        {32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG-1 I
        {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG-1 II
        {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG-1 III
        {32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG-2 I
        {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG-2 II, III
    }};
    const bool mpeg1 = version == 3;
    const std::size_t table = mpeg1 ? std::size_t(3 - layer) : (layer == 3 ? 3 : 4);
    const int kbps = kKbps[table][std::size_t(rateCode - 1)];
    static constexpr std::array<int, 3> kHz = {44100, 48000, 32000};
    const int hz = kHz[std::size_t(samplingCode)] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    int bytes = 0;
    if (layer == 3)
        bytes = (12 * kbps * 1000 / hz + padding) * 4;
    else if (layer == 1 && !mpeg1)
        bytes = 72 * kbps * 1000 / hz + padding;
    else
        bytes = 144 * kbps * 1000 / hz + padding;
    return Frame{kbps, std::size_t(bytes), version * 16 + layer * 4 + samplingCode};
}

}  // namespace

std::optional<int> ac3Kbps(Bytes bytes) { return confirmedRate(bytes, ac3Frame); }
std::optional<int> dtsKbps(Bytes bytes) { return confirmedRate(bytes, dtsFrame); }
std::optional<int> mpegAudioKbps(Bytes bytes) { return confirmedRate(bytes, mpegAudioFrame); }

std::optional<int> lpcmKbps(int frequencyCode, int quantizationCode, int channels) {
    if (frequencyCode < 0 || frequencyCode > 1 || quantizationCode < 0 || quantizationCode > 2 ||
        channels < 1 || channels > 8) {
        return std::nullopt;
    }
    const int hz = frequencyCode == 0 ? 48000 : 96000;
    const int sampleBits = 16 + 4 * quantizationCode;
    return hz * sampleBits * channels / 1000;
}
