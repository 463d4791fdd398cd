// A whole calculation from arbitrary field texts. The input is lines: the
// first holds up to two control bytes (the disc of a first and of a second
// calculation, each byte % 8 - 2; a third, which the seeds carry from when the
// calculation took a language, is read by nothing); the next six are the
// running time, extras, audio count 1, bitrate 1, count 2, bitrate 2.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calculator.h"
#include "fuzz_check.h"
#include "numtext.h"

namespace {

using fuzz::quoted;

bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

bool sameResult(const CalculationResult& a, const CalculationResult& b) {
    return a.audioSpace == b.audioSpace && a.filmSpace == b.filmSpace && a.bitrate == b.bitrate &&
           a.fits == b.fits;
}

// The number in front of a unit is what FixedText writes with that many decimals.
bool isNumberWithUnit(std::string_view text, std::string_view unit, int places) {
    if (!endsWith(text, unit)) return false;
    const fuzz::TextForm form = fuzz::formOf(text.substr(0, text.size() - unit.size()), places);
    return form != fuzz::TextForm::kMalformed;
}

void checkResult(const CalculationResult& r, std::int32_t seconds) {
    FUZZ_CHECK(isNumberWithUnit(r.audioSpace, " MB", 1), "audio %s", quoted(r.audioSpace).c_str());
    FUZZ_CHECK(isNumberWithUnit(r.filmSpace, " MB", 1), "film %s", quoted(r.filmSpace).c_str());
    // The free bytes are never -0, so the film space's sign tells the fit.
    FUZZ_CHECK(r.fits == (r.filmSpace[0] != '-'), "film %s, fits %d", r.filmSpace.c_str(), r.fits);
    FUZZ_CHECK(isNumberWithUnit(r.bitrate, " kbps", 0), "bitrate %s", quoted(r.bitrate).c_str());
    if (r.fits && seconds > 0) {
        FUZZ_CHECK(r.bitrate[0] != '-', "fits, yet bitrate %s", r.bitrate.c_str());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> lines(7);
    std::size_t field = 0;
    for (std::size_t i = 0; i < size && field < lines.size(); ++i) {
        if (data[i] == '\n') {
            ++field;
        } else {
            lines[field] += static_cast<char>(data[i]);
        }
    }
    const std::string& control = lines[0];
    const auto controlByte = [&](std::size_t i, int fallback) {
        return i < control.size() ? static_cast<unsigned char>(control[i]) : fallback;
    };
    const int firstMedium = controlByte(0, 2) % 8 - 2;
    const int secondMedium = controlByte(1, 2) % 8 - 2;

    CalculatorState state;
    updateFilmLength(state, lines[1]);
    updateExtraSize(state, lines[2]);
    updateAudioRate1(state, lines[3], lines[4]);
    updateAudioRate2(state, lines[5], lines[6]);
    FUZZ_CHECK(state.FilmLength == IntegerFromText(lines[1]), "running time %s read as %d",
               quoted(lines[1]).c_str(), state.FilmLength);
    const std::int32_t seconds =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(state.FilmLength) * 60u);

    const std::optional<CalculationResult> first = calculate(state, firstMedium);
    FUZZ_CHECK(first.has_value() == (state.FilmLength > 0), "running time %d, result %d",
               state.FilmLength, first.has_value());
    if (!first) return 0;
    checkResult(*first, seconds);
    FUZZ_CHECK(state.MediumSize == mediumCapacity(firstMedium) || mediumCapacity(firstMedium) == 0,
               "disc %d, but %Lg bytes kept", firstMedium, state.MediumSize);

    // An unknown disc keeps the one of the calculation before.
    const long double keptSize = state.MediumSize;
    const std::optional<CalculationResult> second = calculate(state, secondMedium);
    FUZZ_CHECK(second.has_value(), "the second calculation gave nothing");
    checkResult(*second, seconds);
    if (mediumCapacity(secondMedium) == 0) {
        FUZZ_CHECK(state.MediumSize == keptSize && sameResult(*first, *second),
                   "unknown disc %d after disc %d changed the result", secondMedium, firstMedium);
    }
    return 0;
}
