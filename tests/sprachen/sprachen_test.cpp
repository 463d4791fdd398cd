// The two text sets and which of them is in force, without a window.
#include "sprachen.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <climits>
#include <ostream>

void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

struct Rule {
    const char* name;
    std::int32_t n;
    std::optional<TextSet> set;  // the set n names
    QString refusal;             // in the bitrate field when the disc is over-full
};

void PrintTo(const Rule& rule, std::ostream* out) { *out << rule.name; }

class InForce : public testing::TestWithParam<Rule> {
protected:
    void TearDown() override { Language = 0; }
};

// 1 and 2 name a set; any other number none, where the refusal gives way to the
// number and the rest speaks the designed German.
INSTANTIATE_TEST_SUITE_P(Numbers, InForce,
                         testing::Values(Rule{"German", 1, TextSet::kGerman, "Vergiss es..."},
                                         Rule{"English", 2, TextSet::kEnglish, "Forget it..."},
                                         Rule{"None", 0, std::nullopt, ""},
                                         Rule{"Three", 3, std::nullopt, ""},
                                         Rule{"Negative", -1, std::nullopt, ""},
                                         Rule{"Largest", INT_MAX, std::nullopt, ""}),
                         [](const testing::TestParamInfo<Rule>& info) {
                             return std::string(info.param.name);
                         });

TEST_P(InForce, NamesASetOrNone) {
    const Rule& rule = GetParam();
    EXPECT_EQ(textSetOf(rule.n), rule.set);
    EXPECT_EQ(textSetInForce(rule.n), rule.set.value_or(TextSet::kGerman));
    EXPECT_EQ(refusalText(rule.n), rule.refusal);
}

// The texts are UTF-8 in the source and come out as characters, whatever the
// locale; a hint keeps its line breaks.
TEST(Texts, ComeOutAsCharacters) {
    EXPECT_EQ(texts::kSize.in(TextSet::kGerman), QStringLiteral("Gr\u00f6\u00dfe:"));
    EXPECT_EQ(texts::kSize.in(TextSet::kGerman).size(), 6);
    EXPECT_EQ(texts::kSize.in(TextSet::kEnglish), "Size:");
    EXPECT_EQ(texts::kFeaturesHint.in(TextSet::kGerman).count(u'\r'), 2);
    EXPECT_EQ(texts::kFeaturesHint.in(TextSet::kEnglish).split(u'\r').first(),
              "Enter the size of features you");
}

}  // namespace
