#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "numtext.h"

namespace {

struct FixedCase {
    long double value;
    int decimals;
    std::string text;
};

void PrintTo(const FixedCase& c, std::ostream* os) { *os << c.text; }

class FixedTextCases : public testing::TestWithParam<FixedCase> {};

TEST_P(FixedTextCases, WritesText) {
    const FixedCase& c = GetParam();
    EXPECT_EQ(FixedText(c.value, c.decimals), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FixedTextCases,
    testing::Values(
        FixedCase{295.3125L, 1, "295.3"}, FixedCase{4179.5675L, 1, "4179.6"},
        FixedCase{6340.5587L, 0, "6341"}, FixedCase{0, 1, "0.0"}, FixedCase{0, 0, "0"},
        FixedCase{9.96L, 1, "10.0"}, FixedCase{0.05L, 1, "0.1"}, FixedCase{2.5L, 0, "3"},
        FixedCase{-2.5L, 0, "-3"}, FixedCase{0.25L, 1, "0.3"}, FixedCase{-1375, 1, "-1375.0"},
        FixedCase{-2085.93L, 0, "-2086"}, FixedCase{-0.01L, 1, "-0.0"}, FixedCase{-0.3L, 0, "-0"},
        FixedCase{-0.0L, 1, "-0.0"}, FixedCase{-9e99L, 1, "-9.0E+0099"},
        FixedCase{1e36L, 1, "1000000000000000000000000000000000000.0"},
        FixedCase{0x1p120L, 1, " 1.3E+0036"}, FixedCase{1.05e37L, 1, " 1.1E+0037"},
        // The first rounding keeps 17 places of the scaled value, so the second
        // one sees the 5 of 0.1499999999999999999 rounded to 0.15.
        FixedCase{0.14999999999999999999L, 1, "0.2"}, FixedCase{0.149999999999999L, 1, "0.1"},
        // Carries through every digit, adding one in front.
        FixedCase{999.95L, 1, "1000.0"}, FixedCase{9.5L, 0, "10"},
        FixedCase{-99999.5L, 0, "-100000"}, FixedCase{15.99L, 1, "16.0"},
        FixedCase{0.95L, 1, "1.0"},
        // Halves go away from zero, looking at one digit only.
        FixedCase{0.45L, 1, "0.5"}, FixedCase{0.449L, 1, "0.4"}, FixedCase{1234.5L, 0, "1235"},
        // Largest fixed form, then scientific form from 2^120 on.
        FixedCase{0x1p120L - 0x1p56L, 0, "1329227995784915873000000000000000000"},
        FixedCase{9.96e40L, 1, " 1.0E+0041"}, FixedCase{-1.18e4932L, 0, "-1.2E+4932"},
        // Tiny and subnormal magnitudes round to zero.
        FixedCase{1e-30L, 1, "0.0"}, FixedCase{-0x1p-16445L, 0, "-0"},
        // Decimals outside 0..18 are clamped.
        FixedCase{2.5L, -3, "3"}, FixedCase{0.5L, 40, "0.500000000000000000"},
        FixedCase{std::numeric_limits<long double>::infinity(), 1, "INF"},
        FixedCase{-std::numeric_limits<long double>::infinity(), 1, "-INF"},
        FixedCase{std::numeric_limits<long double>::quiet_NaN(), 1, "NAN"}));

// Half away from zero at `decimals`, computed exactly on value × 10^m = scaled.
std::string exactlyRounded(bool negative, unsigned __int128 scaled, int m, int decimals) {
    for (; m < decimals; ++m) scaled *= 10;
    unsigned __int128 drop = 1;
    for (int k = decimals; k < m; ++k) drop *= 10;
    unsigned __int128 kept = scaled / drop;
    if (drop > 1 && scaled % drop >= drop / 2) ++kept;
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(kept % 10)));
        kept /= 10;
    } while (kept != 0);
    const auto places = static_cast<std::size_t>(decimals);
    if (digits.size() <= places) digits.insert(0, places + 1 - digits.size(), '0');
    if (decimals > 0) digits.insert(digits.size() - places, ".");
    return (negative ? "-" : "") + digits;
}

// Values n / 2^m with at most 18 significant digits are written as exact
// decimal arithmetic rounds them: neither rounding may lose a digit.
TEST(FixedText, MatchesExactDecimalRoundingOfRepresentableValues) {
    std::mt19937_64 random(838860800);
    for (int i = 0; i < 50000; ++i) {
        const int m = static_cast<int>(random() % 6);
        const std::uint64_t n = random() % (std::uint64_t{1} << (i % 2 ? 40 : 12));
        const bool negative = random() % 2;
        const int decimals = static_cast<int>(random() % 3);
        unsigned __int128 scaled = n;  // value × 10^m
        for (int k = 0; k < m; ++k) scaled *= 5;
        const long double value = std::ldexp(static_cast<long double>(n), -m);
        ASSERT_EQ(FixedText(negative ? -value : value, decimals),
                  exactlyRounded(negative, scaled, m, decimals))
            << n << " / 2^" << m << ", " << decimals << " decimals";
    }
}

}  // namespace
