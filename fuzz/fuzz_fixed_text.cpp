// FixedText on any 80-bit pattern: the first ten bytes are the value as the
// x87 stores it (so NaNs, denormals and unnormals come up), the eleventh the
// count of decimals as a signed byte (so the clamping is exercised too).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "numtext.h"

namespace {

using fuzz::formOf;
using fuzz::quoted;
using fuzz::TextForm;

constexpr std::size_t kValueBytes = 10;
constexpr long double kScientificFrom = 0x1p120L;

constexpr long double kNegativePowers[19] = {1e-0L,  1e-1L,  1e-2L,  1e-3L,  1e-4L,  1e-5L,  1e-6L,
                                             1e-7L,  1e-8L,  1e-9L,  1e-10L, 1e-11L, 1e-12L, 1e-13L,
                                             1e-14L, 1e-15L, 1e-16L, 1e-17L, 1e-18L};

// The same text for the value of opposite sign.
std::string mirrored(const std::string& text, TextForm form) {
    if (form == TextForm::kScientific) {
        return (text[0] == '-' ? " " : "-") + text.substr(1);
    }
    return text[0] == '-' ? text.substr(1) : "-" + text;
}

// A fixed text with more decimals rounded half up to `places` by the first
// dropped digit, the way decimal digits are rounded by hand.
std::string roundedByHand(const std::string& text, int places) {
    const bool negative = text[0] == '-';
    const std::string body = text.substr(negative ? 1 : 0);
    const std::size_t point = body.find('.');
    std::string digits = body.substr(0, point) + body.substr(point + 1, std::size_t(places));
    if (body[point + 1 + std::size_t(places)] >= '5') {
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i == 0) {
            digits.insert(0, 1, '1');
        } else {
            ++digits[i - 1];
        }
    }
    const std::size_t intDigits = digits.size() - std::size_t(places);
    const std::size_t first = std::min(digits.find_first_not_of('0'), intDigits - 1);
    std::string out = (negative ? "-" : "") + digits.substr(first, intDigits - first);
    if (places > 0) out += "." + digits.substr(intDigits);
    return out;
}

void checkFixed(long double value, int decimals, int places, const std::string& text) {
    const long double magnitude = std::fabs(value);
    FUZZ_CHECK(magnitude < kScientificFrom, "%.21Lg, %d decimals: %s below 2^120", value, decimals,
               text.c_str());

    // Read back, it is within half a unit of the last digit, give or take
    // the first rounding to 17 places and a few rounding steps on either side.
    int errorPos = -1;
    const long double back = DecimalFromText(text, &errorPos);
    const long double slack = std::max(magnitude, 1.0L) *
                              (1e-17L + static_cast<long double>(2 * text.size() + 16) * 0x1p-64L);
    FUZZ_CHECK(errorPos == 0 && std::fabs(back - value) <= 0.5L * kNegativePowers[places] + slack,
               "%.21Lg, %d decimals: %s reads back as %.21Lg at %d", value, decimals, text.c_str(),
               back, errorPos);

    // Fewer decimals are the 17-decimal text rounded by hand; 18 add a zero.
    const std::string seventeen = FixedText(value, 17);
    const std::string expected = places == 18   ? seventeen + "0"
                                 : places == 17 ? seventeen
                                                : roundedByHand(seventeen, places);
    FUZZ_CHECK(text == expected, "%.21Lg, %d decimals: %s, but %s from %s", value, decimals,
               text.c_str(), expected.c_str(), seventeen.c_str());
}

void checkScientific(long double value, int decimals, const std::string& text) {
    const long double magnitude = std::fabs(value);
    FUZZ_CHECK(magnitude >= kScientificFrom, "%.21Lg, %d decimals: %s from 2^120", value, decimals,
               text.c_str());
    const int exponent = std::stoi(text.substr(6));
    const long double mantissa = (text[1] - '0') + (text[3] - '0') / 10.0L;
    const long double scaled = magnitude / std::pow(10.0L, static_cast<long double>(exponent));
    FUZZ_CHECK(exponent >= 36 && std::fabs(scaled - mantissa) <= 0.05L + 1e-15L,
               "%.21Lg: %s, but the value is %.21Lg E%d", value, text.c_str(), scaled, exponent);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kValueBytes + 1) return -1;  // keeps the corpus to one size
    unsigned char raw[sizeof(long double)] = {};
    std::memcpy(raw, data, std::min(size, kValueBytes));
    long double value;
    std::memcpy(&value, raw, sizeof value);
    const int decimals = size > kValueBytes ? static_cast<std::int8_t>(data[kValueBytes]) : 1;
    const bool signBit = raw[kValueBytes - 1] & 0x80;

    const std::string text = FixedText(value, decimals);
    if (std::isnan(value)) {
        FUZZ_CHECK(text == "NAN", "NaN, %d decimals: %s", decimals, quoted(text).c_str());
        return 0;
    }
    if (std::isinf(value)) {
        FUZZ_CHECK(text == (signBit ? "-INF" : "INF"), "%Lg: %s", value, quoted(text).c_str());
        return 0;
    }

    const int places = std::clamp(decimals, 0, 18);
    const TextForm form = formOf(text, places);
    FUZZ_CHECK(form == TextForm::kFixed || form == TextForm::kScientific,
               "%.21Lg, %d decimals: %s is neither fixed nor scientific", value, decimals,
               quoted(text).c_str());
    FUZZ_CHECK((text[0] == '-') == signBit, "%.21Lg: %s, sign bit %d", value, text.c_str(),
               signBit);
    FUZZ_CHECK(FixedText(-value, decimals) == mirrored(text, form),
               "%.21Lg, %d decimals: %s, but %s for its negation", value, decimals, text.c_str(),
               FixedText(-value, decimals).c_str());

    if (form == TextForm::kFixed) {
        checkFixed(value, decimals, places, text);
    } else {
        checkScientific(value, decimals, text);
    }
    return 0;
}
