#include "calculator.h"

#include "discs.h"
#include "numtext.h"

namespace {

constexpr long double kBytesPerMB = 1024;  // applied twice: 1 MB = 1024 × 1024 bytes

// Plain 32-bit products and sums that wrap instead of overflowing.
std::int32_t wrapped(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

std::int32_t audioRate(std::string_view countText, std::string_view bitrateText) {
    return wrapped(std::int64_t{IntegerFromText(countText)} * IntegerFromText(bitrateText));
}

}  // namespace

void updateFilmLength(CalculatorState& state, std::string_view lengthText) {
    state.FilmLength = IntegerFromText(lengthText);
}

void updateExtraSize(CalculatorState& state, std::string_view extrasText) {
    state.ExtraSize = DecimalFromText(extrasText);
}

void updateAudioRate1(CalculatorState& state, std::string_view countText,
                      std::string_view bitrateText) {
    state.AudioRate1 = audioRate(countText, bitrateText);
}

void updateAudioRate2(CalculatorState& state, std::string_view countText,
                      std::string_view bitrateText) {
    state.AudioRate2 = audioRate(countText, bitrateText);
}

long double mediumCapacity(int mediumIndex) {
    if (mediumIndex < 0 || mediumIndex >= static_cast<int>(kDiscs.size())) return 0;
    return kDiscs[static_cast<std::size_t>(mediumIndex)].capacityBytes;
}

std::optional<CalculationResult> calculate(CalculatorState& state, int mediumIndex) {
    // Without a running time there is nothing to spread the video over.
    if (state.FilmLength <= 0) return std::nullopt;
    // The running time in seconds.
    const std::int32_t S = wrapped(std::int64_t{state.FilmLength} * 60);
    // The extra material in bytes.
    const long double ExtraBytes = state.ExtraSize * kBytesPerMB * kBytesPerMB;
    // The disc; an unknown index keeps the last one.
    if (const long double capacity = mediumCapacity(mediumIndex)) state.MediumSize = capacity;
    // The audio in MB, each group left to right, the groups added last.
    const long double AudioMB = static_cast<long double>(state.AudioRate1) / 8 * S / 1024 +
                                static_cast<long double>(state.AudioRate2) / 8 * S / 1024;
    CalculationResult result;
    // The space the audio takes.
    result.audioSpace = FixedText(AudioMB, 1) + " MB";
    // The bytes left for the video.
    const long double FreeBytes =
        (state.MediumSize - ExtraBytes) - AudioMB * kBytesPerMB * kBytesPerMB;
    // The space left for the video.
    result.filmSpace = FixedText(FreeBytes / kBytesPerMB / kBytesPerMB, 1) + " MB";
    // The video bitrate that fills it, in kbps of 1024 bits per second.
    const long double Bitrate = FreeBytes * 8 / 1024 / S;
    result.bitrate = FixedText(Bitrate, 0) + " kbps";
    // Over-full or not: an exactly full disc still fits, and the test is on the
    // bytes, not the texts.
    result.fits = FreeBytes >= 0;
    return result;
}
