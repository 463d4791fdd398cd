// The audio streams' rates from their frame headers, and the scan that finds
// each stream in a title's sectors, on frames and packs made here.
#include "dvd_audio.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "audio_frames.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

const DvdAudioCoding& coding(std::string_view name) { return *dvdAudioCodingNamed(name); }

// Writes big-endian bit fields.
class BitWriter {
public:
    void put(unsigned value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            if (m_bit % 8 == 0) m_bytes.push_back(0);
            m_bytes.back() |= std::uint8_t(((value >> i) & 1U) << (7 - m_bit % 8));
            ++m_bit;
        }
    }
    Bytes bytes() const { return m_bytes; }

private:
    Bytes m_bytes;
    int m_bit = 0;
};

// A frame of `size` bytes that starts with `header`, its data a pattern.
Bytes frame(Bytes header, std::size_t size) {
    for (std::size_t i = header.size(); i < size; ++i) header.push_back(std::uint8_t(i * 7));
    return header;
}

Bytes repeated(const Bytes& one, int times, Bytes before = {}) {
    for (int i = 0; i < times; ++i) before.insert(before.end(), one.begin(), one.end());
    return before;
}

Bytes ac3(int sampling, int sizeCode, std::size_t bytes, int bsid = 8) {
    return frame(
        {0x0B, 0x77, 0x12, 0x34, std::uint8_t(sampling << 6 | sizeCode), std::uint8_t(bsid << 3)},
        bytes);
}

Bytes dts(int rateCode, unsigned bytes) {
    BitWriter w;
    w.put(0x7FFE8001, 32);
    w.put(1, 1);           // a normal frame
    w.put(31, 5);          // no short frame
    w.put(0, 1);           // no CRC
    w.put(15, 7);          // 16 blocks of 32 samples
    w.put(bytes - 1, 14);  // the frame's size
    w.put(9, 6);           // channels: 3/2
    w.put(13, 4);          // 48 kHz
    w.put(unsigned(rateCode), 5);
    w.put(0, 10);
    return frame(w.bytes(), bytes);
}

Bytes mpegAudio(std::uint8_t second, int rateCode, int samplingCode, std::size_t bytes) {
    return frame({0xFF, second, std::uint8_t(rateCode << 4 | samplingCode << 2), 0xC4}, bytes);
}

std::string text(std::optional<int> kbps) { return kbps ? std::to_string(*kbps) : "-"; }

}  // namespace

TEST(DvdAudio, RatesFromFrameHeaders) {
    struct Case {
        const char* what;
        std::optional<int> (*read)(std::span<const std::uint8_t>);
        Bytes bytes;
        const char* kbps;
    };
    const Case cases[] = {
        {"AC-3 448 at 48 kHz", ac3Kbps, repeated(ac3(0, 30, 1792), 2), "448"},
        {"AC-3 192 at 48 kHz after junk", ac3Kbps, repeated(ac3(0, 20, 768), 2, {0x0B, 0x77, 1}),
         "192"},
        // 44.1 kHz: the odd code's frame is one word longer.
        {"AC-3 448 at 44.1 kHz", ac3Kbps, repeated(ac3(1, 31, 1952), 2), "448"},
        {"AC-3 at 32 kHz", ac3Kbps, repeated(ac3(2, 28, 2304), 2), "384"},
        {"AC-3, one frame only", ac3Kbps, ac3(0, 30, 1792), "-"},
        {"AC-3, next frame elsewhere", ac3Kbps, repeated(ac3(0, 30, 1700), 2), "-"},
        {"E-AC-3", ac3Kbps, repeated(ac3(0, 30, 1792, 16), 2), "-"},
        {"AC-3, reserved sampling", ac3Kbps, repeated(ac3(3, 30, 1792), 2), "-"},
        {"AC-3, size code past the table", ac3Kbps, repeated(ac3(0, 38, 1792), 2), "-"},
        {"DTS 768", dtsKbps, repeated(dts(15, 1006), 2), "768"},
        {"DTS 1536", dtsKbps, repeated(dts(24, 2012), 2), "1536"},
        {"DTS, open rate", dtsKbps, repeated(dts(29, 2012), 2), "-"},
        {"DTS, one frame", dtsKbps, dts(15, 1006), "-"},
        // MPEG-1 layer II at 48 kHz: 144 × 192000 / 48000 bytes.
        {"MPEG-1 layer II 192", mpegAudioKbps, repeated(mpegAudio(0xFD, 10, 1, 576), 3), "192"},
        {"MPEG-1 layer III 128 at 44.1 kHz", mpegAudioKbps, repeated(mpegAudio(0xFB, 9, 0, 417), 2),
         "128"},
        {"MPEG-1 layer I 448", mpegAudioKbps, repeated(mpegAudio(0xFF, 14, 1, 448), 2), "448"},
        {"MPEG-2 layer II 160 at 24 kHz", mpegAudioKbps, repeated(mpegAudio(0xF5, 14, 1, 960), 2),
         "160"},
        {"MPEG audio, free format", mpegAudioKbps, repeated(mpegAudio(0xFD, 0, 1, 576), 2), "-"},
        {"MPEG audio, bad rate", mpegAudioKbps, repeated(mpegAudio(0xFD, 15, 1, 576), 2), "-"},
        {"MPEG audio, reserved layer", mpegAudioKbps, repeated(mpegAudio(0xF9, 10, 1, 576), 2),
         "-"},
        {"nothing", mpegAudioKbps, {}, "-"},
    };
    for (const Case& c : cases) EXPECT_EQ(text(c.read(c.bytes)), c.kbps) << c.what;
}

TEST(DvdAudio, LpcmFromWhatIsDeclared) {
    EXPECT_EQ(text(lpcmKbps(0, 0, 2)), "1536");
    EXPECT_EQ(text(lpcmKbps(1, 2, 6)), "13824");
    EXPECT_EQ(text(lpcmKbps(0, 1, 1)), "960");
    EXPECT_EQ(text(lpcmKbps(2, 0, 2)), "-");
    EXPECT_EQ(text(lpcmKbps(0, 3, 2)), "-");
    EXPECT_EQ(text(lpcmKbps(0, 0, 9)), "-");
}

namespace {

// A 2048-byte MPEG-2 pack holding one PES packet of `stream` (with `substream`
// where it is private stream 1) and the payload, padded with a padding packet.
Bytes pack(std::uint8_t stream, int substream, const Bytes& payload, bool scrambled = false) {
    Bytes sector = {0, 0, 1, 0xBA, 0x44, 0, 4, 0, 4, 1, 0x01, 0x89, 0xC3, 0xF8};
    Bytes body = {std::uint8_t(scrambled ? 0x91 : 0x81), 0x80, 5, 0x21, 0, 1, 0, 1};
    if (substream >= 0) body.insert(body.end(), {std::uint8_t(substream), 1, 0, 1});
    body.insert(body.end(), payload.begin(), payload.end());
    sector.insert(sector.end(),
                  {0, 0, 1, stream, std::uint8_t(body.size() >> 8), std::uint8_t(body.size())});
    sector.insert(sector.end(), body.begin(), body.end());
    const std::size_t padding = 2048 - sector.size() - 6;
    sector.insert(sector.end(), {0, 0, 1, 0xBE, std::uint8_t(padding >> 8), std::uint8_t(padding)});
    sector.resize(2048, 0xFF);
    return sector;
}

}  // namespace

// A coding with no way to its rate would read every stream of it as unread.
TEST(DvdAudio, EachCodingHasAWayToItsRate) {
    for (const DvdAudioCoding& coding : kDvdAudioCodings)
        EXPECT_TRUE(coding.kbpsFromFrames || coding.declaredKbps) << coding.name;
}

TEST(DvdAudio, ScanFindsEachStreamByItsNumber) {
    DvdAudioScan scan;
    const int surround = scan.want(coding("ac3"), 0);
    const int stereo = scan.want(coding("ac3"), 3);
    const int mpeg = scan.want(coding("mpeg"), 1);
    EXPECT_FALSE(scan.done());
    // Frames split over packs, as in a title.
    const Bytes first = repeated(ac3(0, 30, 1792), 2);
    scan.feed(pack(0xBD, 0x80, Bytes(first.begin(), first.begin() + 1795)));
    EXPECT_EQ(text(scan.rate(surround)), "-");
    scan.feed(pack(0xBD, 0x80, Bytes(first.begin() + 1795, first.end())));
    EXPECT_EQ(text(scan.rate(surround)), "448");
    // Another stream's packets, and one that is not a pack, change nothing.
    scan.feed(pack(0xBD, 0x81, repeated(ac3(0, 20, 768), 2)));
    scan.feed(Bytes(2048, 0));
    EXPECT_EQ(text(scan.rate(stereo)), "-");
    scan.feed(pack(0xBD, 0x83, repeated(ac3(0, 20, 768), 2)));
    scan.feed(pack(0xC1, -1, repeated(mpegAudio(0xFD, 10, 1, 576), 3)));
    EXPECT_EQ(text(scan.rate(stereo)), "192");
    EXPECT_EQ(text(scan.rate(mpeg)), "192");
    EXPECT_TRUE(scan.done());
    EXPECT_EQ(text(scan.rate(99)), "-");
}

TEST(DvdAudio, FramesAfterLongJunkAreFound) {
    DvdAudioScan scan;
    const int stream = scan.want(coding("ac3"), 0);
    for (int i = 0; i < 20; ++i) scan.feed(pack(0xBD, 0x80, Bytes(1800, 0x0B)));
    const Bytes frames = repeated(ac3(0, 30, 1792), 2);
    scan.feed(pack(0xBD, 0x80, Bytes(frames.begin(), frames.begin() + 1795)));
    EXPECT_EQ(text(scan.rate(stream)), "-");
    scan.feed(pack(0xBD, 0x80, Bytes(frames.begin() + 1795, frames.end())));
    EXPECT_EQ(text(scan.rate(stream)), "448");
}

TEST(DvdAudio, ScrambledPacketsAreNotRead) {
    DvdAudioScan scan;
    const int stream = scan.want(coding("ac3"), 0);
    scan.feed(pack(0xBD, 0x80, repeated(ac3(0, 30, 1792), 1), true));
    EXPECT_TRUE(scan.scrambled(stream));
    EXPECT_TRUE(scan.done());
    scan.feed(pack(0xBD, 0x80, repeated(ac3(0, 30, 1792), 1)));
    EXPECT_EQ(text(scan.rate(stream)), "-");
}

TEST(DvdAudio, PacketsPastTheSectorAreNotRead) {
    DvdAudioScan scan;
    const int stream = scan.want(coding("ac3"), 0);
    Bytes sector = pack(0xBD, 0x80, repeated(ac3(0, 30, 1792), 1));
    sector[18] = 0xFF;  // the packet's length, far past the sector's end
    sector[19] = 0xFF;
    scan.feed(sector);
    scan.feed(pack(0xBD, 0x80, repeated(ac3(0, 30, 1792), 1)));
    // Only the second pack's one frame arrived: nothing confirms it.
    EXPECT_EQ(text(scan.rate(stream)), "-");
    scan.feed(std::span(sector).first(10));
}
