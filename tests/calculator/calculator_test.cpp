#include "calculator.h"

#include <gtest/gtest.h>

#include <string>

namespace {

enum Medium { kDvd = 0, kCd800 = 1, kCd700 = 2, kCd650 = 3 };

// The field texts as the user left them.
struct Fields {
    std::string length = "0";
    std::string count1 = "0", bitrate1 = "0";
    std::string count2 = "0", bitrate2 = "0";
    std::string extras = "0";
};

CalculatorState stateFrom(const Fields& f) {
    CalculatorState state;
    updateFilmLength(state, f.length);
    updateAudioRate1(state, f.count1, f.bitrate1);
    updateAudioRate2(state, f.count2, f.bitrate2);
    updateExtraSize(state, f.extras);
    return state;
}

struct CalculationCase {
    const char* name;
    Fields fields;
    int medium;
    CalculationResult expected;
};

void PrintTo(const CalculationCase& c, std::ostream* os) { *os << c.name; }

class CalculationCases : public testing::TestWithParam<CalculationCase> {};

TEST_P(CalculationCases, GivesTextsAndFit) {
    const CalculationCase& c = GetParam();
    CalculatorState state = stateFrom(c.fields);
    const auto result = calculate(state, c.medium);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->audioSpace, c.expected.audioSpace);
    EXPECT_EQ(result->filmSpace, c.expected.filmSpace);
    EXPECT_EQ(result->bitrate, c.expected.bitrate);
    EXPECT_EQ(result->fits, c.expected.fits);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CalculationCases,
    testing::Values(
        CalculationCase{"WorkedExample",
                        {"90", "1", "448"},
                        kDvd,
                        {"295.3 MB", "4179.6 MB", "6341 kbps", true}},
        CalculationCase{"HexRunningTime",
                        {"$5A", "1", "448"},
                        kDvd,
                        {"295.3 MB", "4179.6 MB", "6341 kbps", true}},
        CalculationCase{"BitrateKeepsEighths",
                        {"90", "1", "225"},
                        kDvd,
                        {"148.3 MB", "4326.6 MB", "6564 kbps", true}},
        CalculationCase{"TwoGroupsAndExtras",
                        {"120", "1", "448", "2", "224", "200"},
                        kDvd,
                        {"787.5 MB", "3487.4 MB", "3968 kbps", true}},
        CalculationCase{"NoAudio", {"80"}, kCd700, {"0.0 MB", "700.0 MB", "1195 kbps", true}},
        CalculationCase{"Cd800", {"100"}, kCd800, {"0.0 MB", "800.0 MB", "1092 kbps", true}},
        CalculationCase{"ExactlyFullFits",
                        {"80", "0", "0", "0", "0", "700"},
                        kCd700,
                        {"0.0 MB", "0.0 MB", "0 kbps", true}},
        // Over-full: the bitrate stays a number, the window puts its refusal in its place.
        CalculationCase{"OverFull",
                        {"90", "2", "1536"},
                        kCd650,
                        {"2025.0 MB", "-1375.0 MB", "-2086 kbps", false}},
        CalculationCase{"OneMBTooMuch",
                        {"80", "0", "0", "0", "0", "701"},
                        kCd700,
                        {"0.0 MB", "-1.0 MB", "-2 kbps", false}},
        // A sliver over: the text rounds to -0.0 but the bytes say it does not fit.
        CalculationCase{"SliverOverIsRed",
                        {"80", "0", "0", "0", "0", "700.00001"},
                        kCd700,
                        {"0.0 MB", "-0.0 MB", "-0 kbps", false}},
        CalculationCase{"HugeExtras",
                        {"90", "0", "0", "0", "0", "9e99"},
                        kDvd,
                        {"0.0 MB", "-9.0E+0099 MB", "-1.4E+0100 kbps", false}},
        CalculationCase{"NegativeBitrateEnlargesFreeSpace",
                        {"80", "1", "-384"},
                        kCd700,
                        {"-225.0 MB", "925.0 MB", "1579 kbps", true}}),
    [](const testing::TestParamInfo<CalculationCase>& info) { return info.param.name; });

TEST(Calculate, StopsWithoutPositiveRunningTime) {
    for (const char* length : {"0", "", "-90", "abc", "-"}) {
        CalculatorState state = stateFrom({length, "1", "448"});
        EXPECT_FALSE(calculate(state, kDvd).has_value()) << length;
        EXPECT_EQ(state.MediumSize, 0) << "nothing is touched";
    }
}

TEST(Calculate, RemembersDiscAndKeepsItForUnknownIndex) {
    CalculatorState state = stateFrom({"80"});
    ASSERT_TRUE(calculate(state, kCd700));
    EXPECT_EQ(state.MediumSize, 734003200.0L);
    const auto result = calculate(state, 7);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->filmSpace, "700.0 MB");
}

TEST(Calculate, AudioRatesWrapLikeThirtyTwoBitProducts) {
    CalculatorState state;
    updateAudioRate1(state, "9", "9999");
    EXPECT_EQ(state.AudioRate1, 89991);
    updateAudioRate2(state, "65536", "65536");  // only reachable outside the window
    EXPECT_EQ(state.AudioRate2, 0);
    updateFilmLength(state, "1073741824");  // 60 × that wraps to 0 seconds
    EXPECT_TRUE(calculate(state, kDvd).has_value());
}

}  // namespace
