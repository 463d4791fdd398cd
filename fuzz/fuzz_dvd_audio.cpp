// Our own reading of a DVD's bytes, from arbitrary sectors: the scan and the
// frame-header readers never read past what they are given, and every rate they
// find is one of the rates their codings have.
#include <cstddef>
#include <cstdint>
#include <span>

#include "audio_frames.h"
#include "dvd_audio.h"
#include "fuzz_check.h"

namespace {

void checkRate(std::optional<int> kbps, int least, int most, const char* coding) {
    if (!kbps) return;
    FUZZ_CHECK(*kbps >= least && *kbps <= most, "%s at %d kbps", coding, *kbps);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    checkRate(ac3Kbps(bytes), 32, 640, "AC-3");
    checkRate(dtsKbps(bytes), 32, 3840, "DTS");
    checkRate(mpegAudioKbps(bytes), 8, 448, "MPEG audio");

    // As the title's sectors, the last one cut short.
    DvdAudioScan scan;
    const int ac3 = scan.want(*dvdAudioCodingNamed("ac3"), 0);
    const int dts = scan.want(*dvdAudioCodingNamed("dts"), 1);
    const int mpeg = scan.want(*dvdAudioCodingNamed("mpeg"), 0);
    const int lpcm = scan.want(*dvdAudioCodingNamed("lpcm"), 2);
    for (std::size_t at = 0; at < size; at += 2048)
        scan.feed(bytes.subspan(at, std::min<std::size_t>(2048, size - at)));
    checkRate(scan.rate(ac3), 32, 640, "AC-3 stream");
    checkRate(scan.rate(dts), 32, 3840, "DTS stream");
    checkRate(scan.rate(mpeg), 8, 448, "MPEG audio stream");
    FUZZ_CHECK(!scan.rate(lpcm), "an LPCM stream's rate from its bytes");
    for (const int key : {ac3, dts, mpeg})
        FUZZ_CHECK(!(scan.rate(key) && scan.scrambled(key)), "a scrambled stream's rate");
    return 0;
}
