/*
 * Checks how a score kept as a 4-byte real becomes display text, first from plain doubles, then
 * from named columns of a hand-made row.
 */
#include "model/score_values.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ScoreText, ShowsTheShortestTextThatReadsBackAsTheStoredFloat) {
    // Both switches to exponent form are straddled: 123456789 and 2e-7 are written out, 1e9 and
    // 1e-8 are not. Near 123456789 a float moves in steps of 8, hence 123456792.
    struct Case {
        double stored;
        const char* shown;
    } cases[] = {
        {9.1 + 8.2, "17.3"},    // 17.299999999999997 as a double
        {0.1 + 0.2, "0.3"},
        {12.0, "12"},
        {0.0, "0"},
        {-1.5, "-1.5"},
        {100.25, "100.25"},
        {12.5, "12.5"},
        {10.0, "10"},
        {100000.0, "100000"},
        {123456789.0, "123456792"},  // nine integer digits stay plain
        {1e9, "1e+09"},
        {1e20, "1e+20"},
        {3.4e38, "3.4e+38"},  // not its 39 exact digits
        {-3.4028235e38, "-3.4028235e+38"},
        {0.0001, "0.0001"},
        {2e-7, "0.0000002"},
        {1e-8, "1e-08"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(model::score_text(c.stored), QString(c.shown)) << c.stored;
        // The text reads back as the same 4-byte real.
        EXPECT_EQ(float(QString(c.shown).toDouble()), float(c.stored)) << c.shown;
    }
}

TEST(ScoreText, NullIsEmptyAndAStoredValueIsReadAsText) {
    db::Rows rows = db::Rows::make({"cj1", "cj2"}, {{QString("17.299999999999997"), std::nullopt}});
    EXPECT_EQ(model::score_text(rows.row(0), "cj1"), "17.3");
    // NULL has to stay distinct from a score of 0, which shows as "0".
    EXPECT_EQ(model::score_text(rows.row(0), "cj2"), "");
}
