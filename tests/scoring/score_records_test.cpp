// Score texts and title lists, the two pieces of score handling that need no
// server.

#include "scoring/score_records.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Blanks, tabs and line ends around a number are accepted, but anything else left over refuses the
// whole text. 1e999 is well-formed yet overflows a double, so it counts as not finite.
TEST(ScoreText, OnlyWholeFiniteCLocaleNumbersAreScores) {
    struct Case {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"9.5", 9.5}, {" 12 ", 12.0}, {"-3", -3.0}, {"0", 0.0}, {"1e2", 100.0}, {"\t7.25\n", 7.25},
        {"", std::nullopt}, {"   ", std::nullopt},
        {"12abc", std::nullopt},   // no numeric prefix taken
        {"9,5", std::nullopt},     // no decimal comma
        {"1,000", std::nullopt},   // no group separators
        {"１２", std::nullopt},    // full-width digits
        {"inf", std::nullopt}, {"nan", std::nullopt}, {"1e999", std::nullopt},
        {"0x10", std::nullopt}, {"' or 1=1 #", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<double> got = scoring::parse_score(u(c.text));
        // Asserted, not expected: the comparison below reads both optionals, so a mismatch must
        // end the test first.
        ASSERT_EQ(got.has_value(), c.value.has_value());
        if (got) { EXPECT_DOUBLE_EQ(*got, *c.value); }
    }
}

TEST(ScoreTitles, SplitBeforeTheFirstBarAndFillMissingTitles) {
    struct Case {
        const char* cjbt;
        QStringList titles;
    } cases[] = {
        {"成绩1,时间1|总分,综合", {u("成绩1"), u("时间1")}},
        {"a|b|c", {"a"}},
        {"|总分", {""}},
        {"a,,b|", {"a", "", "b"}},
        {"没有竖线", {""}},
        {"全角｜竖线", {""}},
        {"", {""}},
    };
    // Text without a bar gives one empty title, never an empty list, and an empty title between
    // commas keeps its place, so "a,,b|" gives three.
    for (const Case& c : cases) EXPECT_EQ(scoring::raw_score_titles(u(c.cjbt)), c.titles) << c.cjbt;
    const QStringList titles{"a", "b"};
    EXPECT_EQ(scoring::raw_score_title(titles, 1), "b");
    // The index counts from 0 and the made-up title from 1: index 2, just past two titles, becomes
    // 成绩3.
    EXPECT_EQ(scoring::raw_score_title(titles, 2), u("成绩3"));
    EXPECT_EQ(scoring::raw_score_title({}, 0), u("成绩1"));
}

}  // namespace
