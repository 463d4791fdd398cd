#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <random>
#include <string>

#include "numtext.h"

namespace {

struct IntegerCase {
    std::string text;
    std::int32_t value;
    int errorPos;
};

void PrintTo(const IntegerCase& c, std::ostream* os) { *os << testing::PrintToString(c.text); }

class IntegerFromTextCases : public testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerFromTextCases, ReadsValueAndErrorPosition) {
    const IntegerCase& c = GetParam();
    int errorPos = -1;
    EXPECT_EQ(IntegerFromText(c.text, &errorPos), c.value);
    EXPECT_EQ(errorPos, c.errorPos);
}

INSTANTIATE_TEST_SUITE_P(
    Table, IntegerFromTextCases,
    testing::Values(
        // Well-formed.
        IntegerCase{"0", 0, 0}, IntegerCase{"007", 7, 0}, IntegerCase{" 42", 42, 0},
        IntegerCase{"-5", -5, 0}, IntegerCase{"+5", 5, 0}, IntegerCase{"$1F", 31, 0},
        IntegerCase{"x10", 16, 0}, IntegerCase{"X10", 16, 0}, IntegerCase{"0x1f", 31, 0},
        IntegerCase{"0X1F", 31, 0}, IntegerCase{"   $a", 10, 0},
        // Malformed: the digits before the offending character, no sign.
        IntegerCase{"", 0, 1}, IntegerCase{"   ", 0, 4}, IntegerCase{"42 ", 42, 3},
        IntegerCase{"12a", 12, 3}, IntegerCase{"-5x", 5, 3}, IntegerCase{"-$10", 0, 2},
        IntegerCase{"$", 0, 2}, IntegerCase{"0x", 0, 3}, IntegerCase{"-", 0, 2},
        IntegerCase{"+", 0, 2}, IntegerCase{"1e3", 1, 2}, IntegerCase{"$1G", 1, 3},
        IntegerCase{"+0x1f", 0, 3}, IntegerCase{"\t1", 0, 1}, IntegerCase{"1\t", 1, 2},
        IntegerCase{std::string("4\0"
                                "2",
                                3),
                    4, 2},
        IntegerCase{"\xB2", 0, 1}, IntegerCase{"- 5", 0, 2},
        // Digit limits: a digit is refused when the value before it is too large.
        IntegerCase{"2147483647", 2147483647, 0}, IntegerCase{"-2147483647", -2147483647, 0},
        IntegerCase{"21474836470", 2147483647, 11}, IntegerCase{"9999999999", 999999999, 10},
        IntegerCase{"-9999999999", 999999999, 11}, IntegerCase{"$FFFFFFFF", -1, 0},
        IntegerCase{"$80000000", INT32_MIN, 0}, IntegerCase{"$100000000", 268435456, 10},
        IntegerCase{"$FFFFFFFFF", -1, 10}, IntegerCase{"0x0FFFFFFFF", -1, 0},
        // Decimal values past the 32-bit range keep their lowest 32 bits.
        IntegerCase{"2147483648", INT32_MIN, 0}, IntegerCase{"2147483649", -2147483647, 0},
        IntegerCase{"-2147483648", INT32_MIN, 0}, IntegerCase{"-2147483649", 2147483647, 0},
        IntegerCase{"2147483649x", -2147483647, 11},
        IntegerCase{"0000000000002147483647", 2147483647, 0}));

// Any well-formed decimal text of a 32-bit number reads as that number.
TEST(IntegerFromText, AgreesWithReferenceOnWellFormedDecimals) {
    std::mt19937 random(20261215);
    std::uniform_int_distribution<std::int32_t> any(INT32_MIN, INT32_MAX);
    for (int i = 0; i < 20000; ++i) {
        const std::int32_t expected = i < 1000 ? i - 500 : any(random);
        std::string text = std::string(static_cast<std::size_t>(i % 3), ' ') +
                           (i % 5 == 0 && expected >= 0 ? "+" : "") + std::to_string(expected);
        int errorPos = -1;
        ASSERT_EQ(IntegerFromText(text, &errorPos), expected) << text;
        ASSERT_EQ(errorPos, 0) << text;
    }
}

}  // namespace
