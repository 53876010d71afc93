/*
 * Checks whether values fit their database columns, first through single predicates for reals,
 * integers and text, then through the chained check that words a refusal for the user.
 */
#include "platform/db/column_limits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(ColumnLimits, FourByteRealsWholeNumbersAndCharacterCounts) {
    // The limit applies after rounding to the nearest float: 3.4028235e38 lies less than half a
    // step above the largest one and rounds down to it, 3.4028236e38 lies more than half a step
    // above.
    struct Real {
        double value;
        bool fits;
    } reals[] = {
        {0, true},
        {12.5, true},
        {-3.4e38, true},
        {3.4028234663852886e38, true},  // the largest 4-byte real
        {3.4028235e38, true},           // its shortest text, a little above it, rounds to it
        {3.4028236e38, false},
        {1e39, false},
        {-1e308, false},
        {std::numeric_limits<double>::infinity(), false},
        {std::nan(""), false},
        {1e-50, true},  // rounds to 0, which a 4-byte real holds
    };
    for (const Real& r : reals) EXPECT_EQ(db::fits_real4(r.value), r.fits) << r.value;

    struct Whole {
        qint64 value;
        bool fits;
    } wholes[] = {{0, true}, {2147483647, true}, {-2147483648LL, true}, {2147483648LL, false},
                  {-2147483649LL, false}, {99999999999LL, false}};
    for (const Whole& w : wholes) EXPECT_EQ(db::fits_int(w.value), w.fits) << w.value;

    // Characters, not bytes: a Chinese character counts one, a surrogate pair one.
    EXPECT_EQ(db::character_count(QString::fromUtf8("运动员")), 3);
    // The literal is split because b is a hex digit and would join the \x80 escape. The text has
    // four UTF-16 units but counts three.
    EXPECT_EQ(db::character_count(QString::fromUtf8("a\xF0\x9F\x98\x80" "b")), 3);
    // Twenty of these take more than 20 bytes, so a byte count would refuse them.
    EXPECT_TRUE(db::fits_varchar(QString(20, QChar(0x5956)), 20));
    EXPECT_FALSE(db::fits_varchar(QString(21, 'x'), 20));
}

TEST(ColumnLimits, TheCheckNamesTheFirstValueThatDoesNotFit) {
    db::ColumnCheck all_fit;
    all_fit.real4("a", 1).integer("b", 2).varchar("c", "x", 1);
    EXPECT_TRUE(all_fit.ok());
    EXPECT_TRUE(all_fit.refusal().isEmpty());

    db::ColumnCheck check;
    // Two values fail here, 99999999999 and 30 characters against 20; the later failure must not
    // replace the first message.
    check.real4(QString::fromUtf8("成绩1"), 2)
        .integer(QString::fromUtf8("排名"), 99999999999LL)
        .varchar(QString::fromUtf8("奖级"), QString(30, 'x'), 20);
    EXPECT_FALSE(check.ok());
    EXPECT_EQ(check.refusal(), QString::fromUtf8("“排名”须为-2147483648至2147483647之间的整数！"));

    EXPECT_EQ(db::ColumnCheck().real4(QString::fromUtf8("成绩2"), 1e308).refusal(),
              QString::fromUtf8("“成绩2”的数值超出可保存的范围！"));
    EXPECT_EQ(db::ColumnCheck().varchar(QString::fromUtf8("备注"), QString(300, 'x'), 255).refusal(),
              QString::fromUtf8("“备注”最多可保存255个字！"));
}

}  // namespace
