#include "dvd_audio.h"

#include <algorithm>

namespace {

using Bytes = std::span<const std::uint8_t>;

// Enough of each stream for a few frames of the largest (DTS at 1536 kbps).
constexpr std::size_t kMostBytesPerStream = 64 * 1024;

}  // namespace

int DvdAudioScan::want(const DvdAudioCoding& coding, int number) {
    m_streams.push_back({&coding, coding.firstStream + (number & 7), {}, std::nullopt});
    return int(m_streams.size()) - 1;
}

bool DvdAudioScan::done() const {
    for (const Stream& stream : m_streams) {
        if (stream.coding->kbpsFromFrames && !stream.kbps && !stream.scrambled) return false;
    }
    return true;
}

std::optional<int> DvdAudioScan::rate(int key) const {
    if (key < 0 || std::size_t(key) >= m_streams.size()) return std::nullopt;
    return m_streams[std::size_t(key)].kbps;
}

bool DvdAudioScan::scrambled(int key) const {
    return key >= 0 && std::size_t(key) < m_streams.size() && m_streams[std::size_t(key)].scrambled;
}

void DvdAudioScan::take(int id, bool scrambled, Bytes payload) {
    for (Stream& stream : m_streams) {
        if (stream.id != id || stream.kbps || stream.scrambled) continue;
        if (scrambled) {
            stream.scrambled = true;
            stream.bytes = {};
            continue;
        }
        const std::size_t room = kMostBytesPerStream - stream.bytes.size();
        const Bytes kept = payload.first(std::min(payload.size(), room));
        if (kept.empty()) continue;
        stream.bytes.insert(stream.bytes.end(), kept.begin(), kept.end());
        // Where no frame was confirmed a longest frame before the end, none will be.
        const Bytes unsearched = Bytes(stream.bytes).subspan(stream.searched);
        if (stream.coding->kbpsFromFrames) stream.kbps = stream.coding->kbpsFromFrames(unsearched);
        if (stream.kbps) stream.bytes = {};
        if (stream.bytes.size() > kLongestFrame)
            stream.searched = std::max(stream.searched, stream.bytes.size() - kLongestFrame);
    }
}

// A pack: its header, then PES packets. Audio comes in private stream 1 (0xBD:
// AC-3, DTS and LPCM, told apart by a substream byte, the first of the coding's
// header) and in MPEG audio streams (0xC0..0xC7); a packet's scrambling bits are
// in the clear even on an encrypted disc.
void DvdAudioScan::feed(Bytes sector) {
    const auto startCode = [&](std::size_t at) {
        return sector.size() >= 4 && at <= sector.size() - 4 && sector[at] == 0 &&
               sector[at + 1] == 0 && sector[at + 2] == 1;
    };
    if (!startCode(0) || sector[3] != 0xBA || sector.size() < 14) return;
    std::size_t at = 0;
    if ((sector[4] & 0xC0) == 0x40)
        at = 14 + (sector[13] & 7);  // MPEG-2, with its stuffing
    else if ((sector[4] & 0xF0) == 0x20)
        at = 12;  // MPEG-1
    else
        return;
    while (sector.size() >= 6 && at <= sector.size() - 6 && startCode(at)) {
        const int streamId = sector[at + 3];
        const std::size_t start = at + 6;
        const std::size_t end = start + (std::size_t(sector[at + 4]) << 8 | sector[at + 5]);
        if (end > sector.size()) return;
        at = end;
        const bool audio = streamId == 0xBD || (streamId >= 0xC0 && streamId <= 0xC7);
        // MPEG-2 PES header: '10', the scrambling bits, flags, and its length.
        if (!audio || end - start < 3 || (sector[start] & 0xC0) != 0x80) continue;
        const bool scrambled = (sector[start] & 0x30) != 0;
        std::size_t payload = start + 3 + sector[start + 2];
        if (payload >= end) continue;
        const int id = streamId == 0xBD ? sector[payload] : 0x100 + streamId;
        const DvdAudioCoding* coding = dvdAudioCodingOfStream(id);
        if (!coding || end - payload < coding->headerBytes) continue;
        payload += coding->headerBytes;
        take(id, scrambled, sector.subspan(payload, end - payload));
    }
}
