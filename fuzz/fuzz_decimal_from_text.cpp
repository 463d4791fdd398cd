// DecimalFromText on arbitrary bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "numtext.h"

namespace {

using fuzz::quoted;
using Limits = std::numeric_limits<long double>;

// The digits before the exponent, in order: for a malformed text's accepted
// part they are the whole number it yields.
std::string mantissaDigits(std::string_view text) {
    std::string digits;
    for (const char c : text.substr(0, text.find_first_of("eE"))) {
        if (fuzz::isDigit(c)) digits += c;
    }
    return digits;
}

bool startsNegative(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first != std::string_view::npos && text[first] == '-';
}

// Close enough to the correctly rounded value: each mantissa digit may round
// once in the multiply and once in the add, the scaling a few times more;
// results near the range's ends may land on the other side of it.
bool closeToCorrect(long double value, long double correct, std::size_t digits) {
    if (value == correct) return true;
    if (std::signbit(value) != std::signbit(correct)) return false;
    const long double tolerance = static_cast<long double>(2 * digits + 16) * 0x1p-64L;
    const long double nearLargest = Limits::max() * (1 - tolerance);
    if (std::isinf(value)) return std::fabs(correct) >= nearLargest;
    if (std::isinf(correct)) return std::fabs(value) >= nearLargest;
    return std::fabs(value - correct) <= tolerance * std::fabs(correct) + 2 * Limits::denorm_min();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    int errorPos = -1;
    const long double value = DecimalFromText(text, &errorPos);

    FUZZ_CHECK(errorPos == 0 || (errorPos >= 1 && static_cast<std::size_t>(errorPos) <= size + 1),
               "%s: errorPos %d", quoted(text).c_str(), errorPos);
    FUZZ_CHECK(!std::isnan(value), "%s: NaN at %d", quoted(text).c_str(), errorPos);
    const long double again = DecimalFromText(text);
    FUZZ_CHECK(again == value && std::signbit(again) == std::signbit(value),
               "%s: result depends on asking for errorPos", quoted(text).c_str());

    // Leading blanks are skipped: one more moves the error by one place.
    int blankErrorPos = -1;
    const long double blankValue = DecimalFromText(" " + text, &blankErrorPos);
    FUZZ_CHECK(blankValue == value && std::signbit(blankValue) == std::signbit(value) &&
                   blankErrorPos == (errorPos == 0 ? 0 : errorPos + 1),
               "%s: %Lg at %d, with a blank in front %Lg at %d", quoted(text).c_str(), value,
               errorPos, blankValue, blankErrorPos);

    if (errorPos > 0) {
        // Malformed: the mantissa digits of the accepted part as one whole
        // number, without sign; nothing after the offending character matters.
        const std::string digits =
            mantissaDigits(std::string_view(text).substr(0, std::size_t(errorPos) - 1));
        const long double whole = DecimalFromText(digits);
        FUZZ_CHECK(value == whole && !std::signbit(value), "%s: %Lg at %d, expected %Lg from %s",
                   quoted(text).c_str(), value, errorPos, whole, quoted(digits).c_str());
        return 0;
    }

    // Well-formed: the sign follows the text, even for zero.
    FUZZ_CHECK(std::signbit(value) == startsNegative(text), "%s: %Lg has the wrong sign",
               quoted(text).c_str(), value);

    // With a mantissa digit the C library reads the same text; its correctly
    // rounded value is the one to be close to.
    const std::string digits = mantissaDigits(text);
    if (digits.empty()) return 0;
    char* end = nullptr;
    const long double correct = std::strtold(text.c_str(), &end);
    FUZZ_CHECK(end == text.c_str() + text.size(), "%s: well-formed, but strtold stops at %td",
               quoted(text).c_str(), end - text.c_str());
    FUZZ_CHECK(closeToCorrect(value, correct, digits.size()),
               "%s: %.21Lg, correctly rounded %.21Lg", quoted(text).c_str(), value, correct);
    return 0;
}
