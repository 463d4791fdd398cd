#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "numtext.h"
#include "powers_of_ten.h"

namespace {

// The scaled value keeps 17 places after its point before any digit is written.
constexpr int kPlaces = 17;
constexpr long double kPlacesScale = 1e17L;
// From this power on the fixed form would be too long: scientific form.
constexpr int kLargestFixedPower = 35;
constexpr int kMaxDecimals = 18;

// magnitude = quotient × 10^power with the quotient below 16.
struct Scaled {
    long double quotient;
    int power;
};

Scaled scaleBelowSixteen(long double magnitude) {
    Scaled s{magnitude, 0};
    if (magnitude < 10) return s;
    for (;;) {
        // ⌊E·log10(2)⌋ with log10(2) ≈ 19728 / 65536, never too large.
        const int k = (std::ilogb(s.quotient) * 19728) >> 16;
        if (k == 0) return s;
        s.quotient = numtext::scaleByPowerOfTen(s.quotient, -k);
        s.power += k;
    }
}

// Round to a whole number, ties to even, whatever the rounding mode.
std::uint64_t roundHalfEven(long double x) {
    const long double whole = std::trunc(x);
    const long double fraction = x - whole;
    auto n = static_cast<std::uint64_t>(whole);
    if (fraction > 0.5L || (fraction == 0.5L && (n & 1))) ++n;
    return n;
}

// Digits of the scaled value to 17 places, at least 18 of them, so that the
// point lies after the first (size - 17 + power) digits.
std::string seventeenPlaces(long double quotient) {
    char buffer[24];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, roundHalfEven(quotient * kPlacesScale)).ptr;
    std::string digits(buffer, end);
    if (digits.size() < kPlaces + 1) digits.insert(0, kPlaces + 1 - digits.size(), '0');
    return digits;
}

// Keeps the first `keep` digits and rounds half up by the digit after them
// alone; missing digits count as 0. A carry may add a digit in front.
std::string roundToDigits(const std::string& digits, std::size_t keep) {
    std::string kept = digits.substr(0, keep);
    if (kept.size() < keep) kept.append(keep - kept.size(), '0');
    if (keep >= digits.size() || digits[keep] < '5') return kept;
    std::size_t i = kept.size();
    while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
    if (i == 0) {
        kept.insert(kept.begin(), '1');
    } else {
        ++kept[i - 1];
    }
    return kept;
}

std::string fixedForm(bool negative, const std::string& digits, int power, int decimals) {
    const std::size_t intDigits = digits.size() - kPlaces + static_cast<std::size_t>(power);
    std::string rounded = roundToDigits(digits, intDigits + static_cast<std::size_t>(decimals));
    const std::size_t pointAt = rounded.size() - static_cast<std::size_t>(decimals);
    const std::size_t firstDigit = std::min(rounded.find_first_not_of('0'), pointAt - 1);

    std::string text = negative ? "-" : "";
    text.append(rounded, firstDigit, pointAt - firstDigit);
    if (decimals > 0) text.append(1, '.').append(rounded, pointAt);
    return text;
}

std::string scientificForm(bool negative, const std::string& digits, int power) {
    int exponent = power + static_cast<int>(digits.size()) - (kPlaces + 1);
    std::string two = roundToDigits(digits, 2);
    if (two.size() > 2) ++exponent;  // 9.95 became 10
    char e[8];
    const auto end = std::to_chars(e, e + sizeof e, exponent).ptr;
    std::string text{negative ? '-' : ' ', two[0], '.', two[1], 'E', '+'};
    text.append(4 - static_cast<std::size_t>(end - e), '0').append(e, end);
    return text;
}

}  // namespace

std::string FixedText(long double value, int decimals) {
    const bool negative = std::signbit(value);
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return negative ? "-INF" : "INF";
    decimals = std::clamp(decimals, 0, kMaxDecimals);

    const Scaled s = scaleBelowSixteen(std::fabs(value));
    const std::string digits = seventeenPlaces(s.quotient);
    if (s.power > kLargestFixedPower) return scientificForm(negative, digits, s.power);
    return fixedForm(negative, digits, s.power, decimals);
}
