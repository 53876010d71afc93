#include "model/score_values.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ScoreText, ShowsTheShortestPlainTextOfTheStoredFloat) {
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
        {1e20, "100000002004087734272"},  // plain digits, never an exponent
        {0.0001, "0.0001"},
    };
    for (const auto& c : cases) EXPECT_EQ(model::score_text(c.stored), QString(c.shown)) << c.stored;
}

TEST(ScoreText, NullIsEmptyAndAStoredValueIsReadAsText) {
    db::Rows rows = db::Rows::make({"cj1", "cj2"}, {{QString("17.299999999999997"), std::nullopt}});
    EXPECT_EQ(model::score_text(rows.row(0), "cj1"), "17.3");
    EXPECT_EQ(model::score_text(rows.row(0), "cj2"), "");
}
