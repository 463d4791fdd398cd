#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "numtext.h"

namespace {

struct DecimalCase {
    std::string text;
    long double value;
    int errorPos;
};

void PrintTo(const DecimalCase& c, std::ostream* os) { *os << testing::PrintToString(c.text); }

class DecimalFromTextCases : public testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalFromTextCases, ReadsValueAndErrorPosition) {
    const DecimalCase& c = GetParam();
    int errorPos = -1;
    EXPECT_EQ(DecimalFromText(c.text, &errorPos), c.value) << c.text;
    EXPECT_EQ(errorPos, c.errorPos) << c.text;
}

constexpr long double kInf = std::numeric_limits<long double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Table, DecimalFromTextCases,
    testing::Values(
        // Well-formed.
        DecimalCase{"", 0, 0}, DecimalCase{"250", 250, 0}, DecimalCase{"0.5", 0.5L, 0},
        DecimalCase{".5", 0.5L, 0}, DecimalCase{".", 0, 0}, DecimalCase{"7.", 7, 0},
        DecimalCase{"1e3", 1000, 0}, DecimalCase{"1E+3", 1000, 0}, DecimalCase{"-12", -12, 0},
        DecimalCase{"  +2.25", 2.25L, 0}, DecimalCase{"e5", 0, 0}, DecimalCase{".e5", 0, 0},
        DecimalCase{"25e-1", 2.5L, 0}, DecimalCase{"0.00125e3", 1.25L, 0},
        DecimalCase{"9e99", 9e99L, 0}, DecimalCase{"-", 0, 0},
        // Beyond the extended range: overflow and underflow, never a hang.
        DecimalCase{"1e99999", kInf, 0}, DecimalCase{"-1e99999", -kInf, 0},
        DecimalCase{"1e-99999", 0, 0}, DecimalCase{"1e999999999999", kInf, 0},
        DecimalCase{"0e999999999999", 0, 0}, DecimalCase{"1e-999999999999", 0, 0},
        DecimalCase{"1e4932", 1e4932L, 0}, DecimalCase{"1e4933", kInf, 0},
        // Malformed: all mantissa digits as one whole number, no point, exponent or sign.
        DecimalCase{"1,5", 1, 2}, DecimalCase{"1.5x", 15, 4}, DecimalCase{"2.5 ", 25, 4},
        DecimalCase{"-3a", 3, 3}, DecimalCase{"1e", 1, 3}, DecimalCase{"-1.5e+", 15, 7},
        DecimalCase{"1.5e3x", 15, 6}, DecimalCase{"1..5", 1, 3}, DecimalCase{"\t1", 0, 1},
        DecimalCase{"1e 3", 1, 3}, DecimalCase{"-0.5E-", 5, 7}));

TEST(DecimalFromText, SignOfZeroFollowsTheText) {
    EXPECT_TRUE(std::signbit(DecimalFromText("-0")));
    EXPECT_FALSE(std::signbit(DecimalFromText("0")));
    EXPECT_FALSE(std::signbit(DecimalFromText("-0x")));  // malformed: sign lost
}

TEST(DecimalFromText, HugeTextsStayTotal) {
    const std::string manyDigits(100000, '9');
    EXPECT_EQ(DecimalFromText(manyDigits), kInf);
    EXPECT_EQ(DecimalFromText(manyDigits + "x"), kInf);  // malformed: one huge whole number
    EXPECT_EQ(DecimalFromText("0." + std::string(100000, '0') + "1"), 0);
    EXPECT_EQ(DecimalFromText("1e" + std::string(100000, '9')), kInf);
}

// Digits past the extended range move the point instead of overflowing the
// mantissa, and scaling beyond the table's powers goes on in steps.
TEST(DecimalFromText, LongTextsKeepTheirMagnitude) {
    const std::string nines(4933, '9');
    EXPECT_NEAR(DecimalFromText("." + nines), 1.0L, 1e-15L);
    EXPECT_NEAR(DecimalFromText(nines + "e-4933"), 1.0L, 1e-15L);
    EXPECT_NEAR(DecimalFromText(nines + ".5e-4933"), 1.0L, 1e-15L);
    const long double tiny = DecimalFromText("1" + std::string(200, '0') + "e-5120");
    EXPECT_GT(tiny, 0.99e-4920L);
    EXPECT_LT(tiny, 1.01e-4920L);
}

// n / 2^m written out exactly in decimal, with at most 19 digits, reads back
// exactly: the mantissa is exact and one division by an exact power of ten
// rounds to the representable value.
TEST(DecimalFromText, ReadsExactlyRepresentableValuesExactly) {
    std::mt19937_64 random(4692251770);
    for (int i = 0; i < 20000; ++i) {
        const int m = static_cast<int>(random() % 11);
        const std::uint64_t n = random() % (std::uint64_t{1} << 40);
        unsigned __int128 scaled = n;  // n × 5^m = value × 10^m
        for (int k = 0; k < m; ++k) scaled *= 5;
        std::string digits = std::to_string(static_cast<std::uint64_t>(scaled));
        if (digits.size() <= static_cast<std::size_t>(m)) {
            digits.insert(0, static_cast<std::size_t>(m) + 1 - digits.size(), '0');
        }
        const std::string text = digits.substr(0, digits.size() - static_cast<std::size_t>(m)) +
                                 "." + digits.substr(digits.size() - static_cast<std::size_t>(m));
        ASSERT_EQ(DecimalFromText(text), std::ldexp(static_cast<long double>(n), -m)) << text;
    }
}

}  // namespace
