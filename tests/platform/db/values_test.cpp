/*
 * Checks the value side of the database layer with no connection opened: SQL fragments with their
 * bound values, text cells read as numbers and dates, GBK encoding, and walking over rows. A
 * condition carries its text and its binds together, so conditions can be joined first and then
 * added to a statement. Results are built by hand with Rows::make or Rows::failed, and the readers
 * must turn bad cells into zero, empty text or the null date.
 */
#include "platform/db/rows.h"
#include "platform/db/session.h"
#include "platform/db/statement.h"

#include <gtest/gtest.h>

#include <type_traits>

using db::Condition;
using db::Rows;

TEST(Condition, EmptyReadsAsOneEqualsOneAndJoinsWithAnd) {
    Condition none;
    EXPECT_EQ(none.sql(), " 1=1 ");
    EXPECT_TRUE(none.binds().empty());

    // The empty condition in the middle drops out instead of leaving its 1=1 behind, and the binds
    // keep the order of the question marks.
    Condition both = Condition::all_of({Condition::equals("lbdm", "A"), none, Condition("zb=?", {4})});
    EXPECT_EQ(both.sql(), "lbdm=? and zb=?");
    ASSERT_EQ(both.binds().size(), 2u);
    EXPECT_EQ(both.binds()[0], db::Value("A"));
    EXPECT_EQ(both.binds()[1], db::Value(4));

    EXPECT_EQ(Condition::all_of({none, none}).sql(), " 1=1 ");

    db::Statement st("select * from t where ");
    // A condition with content goes in inside parentheses, so an "or" in it could not regroup the
    // text around it. The empty one goes in bare with its own blanks, hence the double spaces.
    // Binds: 2 + 0 + 1 = 3.
    st.add(both).add(" and ").add(none).add(" and x=?", {1.5});
    EXPECT_EQ(st.sql(), "select * from t where (lbdm=? and zb=?) and  1=1  and x=?");
    EXPECT_EQ(st.binds().size(), 3u);
}

TEST(RowsConversion, NumbersAndDatesReadLikeTheDatabaseWritesThem) {
    struct Case {
        const char* text;
        qint64 integer;
        double real;
    } cases[] = {
        {"", 0, 0}, {"12", 12, 12}, {"-7.9", -7, -7.9}, {" 3.5abc", 3, 3.5},
        {"abc", 0, 0}, {"1e3", 1000, 1000}, {"123456789012345678", 123456789012345678LL, 123456789012345678.0},
    };
    // Reading stops at the first character that cannot continue the number, and integers cut
    // toward zero: -7.9 gives -7. The 18-digit case must not pass through a double, which would
    // make it 123456789012345680.
    for (const auto& c : cases) {
        EXPECT_EQ(Rows::to_integer(c.text), c.integer) << c.text;
        EXPECT_DOUBLE_EQ(Rows::to_real(c.text), c.real) << c.text;
    }
    EXPECT_EQ(Rows::to_date_time("2019-03-05 08:07:00"), QDateTime(QDate(2019, 3, 5), QTime(8, 7)));
    EXPECT_EQ(Rows::to_date_time("2019-03-05"), QDateTime(QDate(2019, 3, 5), QTime(0, 0)));
    for (const char* nullish : {"", "0000-00-00", "0000-00-00 00:00:00", "garbage"})
        EXPECT_EQ(Rows::to_date_time(nullish), db::null_date_time()) << nullish;
}

// Dates and numbers at the edges of what is read: the digits each part may
// have, a time of day that does not exist, fractions of a second, text
// after the value; a row's date reads the date of its date and time.
TEST(RowsConversion, DateTextsAndPlainNumbersAtTheirEdges) {
    const QDateTime null = db::null_date_time();
    struct Case {
        const char* text;
        QDateTime expected;
    } cases[] = {
        {"2019-3-5", QDateTime(QDate(2019, 3, 5), QTime(0, 0))},
        {" \t2019-03-05T08:07", QDateTime(QDate(2019, 3, 5), QTime(8, 7))},
        {"2019-03-05 8:7:9.5", QDateTime(QDate(2019, 3, 5), QTime(8, 7, 9, 500))},
        {"2019-03-05 08:07:09.123456", QDateTime(QDate(2019, 3, 5), QTime(8, 7, 9, 123))},
        {"2019-03-05 08:07:", QDateTime(QDate(2019, 3, 5), QTime(8, 7))},
        {"2019-03-05 08:", QDateTime(QDate(2019, 3, 5), QTime(0, 0))},
        {"2019-03-05 123:07", QDateTime(QDate(2019, 3, 5), QTime(0, 0))},
        {"2019-03-05 25:00:00", QDateTime(QDate(2019, 3, 5), QTime(0, 0))},
        {"2019-03-051", QDateTime(QDate(2019, 3, 5), QTime(0, 0))},
        {"0301-02-03 中午", QDateTime(QDate(301, 2, 3), QTime(0, 0))},
        {"12019-03-05", null},
        {"2019-003-05", null},
        {"2019-02-30", null},
        {"2019-03", null},
        {"x2019-03-05", null},
    };
    // A wrong date makes the whole value null, while a wrong time only falls back to midnight.
    // "08:" lacks its minute and is dropped, but "08:07:" keeps 08:07. Fractions are cut to
    // milliseconds, .123456 to 123.
    for (const Case& c : cases) {
        EXPECT_EQ(Rows::to_date_time(c.text), c.expected) << c.text;
        Rows one = Rows::make({"d"}, {{QString::fromUtf8(c.text)}});
        EXPECT_EQ(one.row(0).date(0), c.expected.date()) << c.text;
    }

    struct Number {
        const char* text;
        double real;
    } numbers[] = {
        {"+5", 5}, {"-.5", -0.5}, {"3.", 3}, {"0.1", 0.1}, {"-007.250", -7.25},
        {"12345678901234567890", 12345678901234567890.0}, {".", 0}, {"-", 0}, {"1.2.3", 1.2}, {"1e400", 0},
    };
    // 1e400 is beyond the range of a double and must read as 0, not infinity.
    for (const Number& n : numbers) EXPECT_DOUBLE_EQ(Rows::to_real(n.text), n.real) << n.text;
}

TEST(RowsConversion, FailedOrEmptyRowsReadAsEmptyValues) {
    Rows failed = Rows::failed("boom");
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.row_count(), 0);
    EXPECT_EQ(failed.text("bt"), "");
    EXPECT_EQ(failed.integer("xh"), 0);
    EXPECT_EQ(failed.date_time("dlrq"), db::null_date_time());

    Rows one = Rows::make({"A", "b"}, {{QString("x"), std::nullopt}});
    EXPECT_EQ(one.text("a"), "x");  // column names ignore case
    EXPECT_TRUE(one.is_null("B"));
    EXPECT_EQ(one.text("missing"), "");
    // Only row 0 exists; an index on either side of it gives a row that reads as empty.
    EXPECT_TRUE(one.row(1).is_null("a"));  // past the last row
    EXPECT_EQ(one.row(-1).text("a"), "");
}

TEST(Gbk, EncodesWhatGbkHoldsAndRefusesTheRest) {
    auto yun = db::encode_gbk(QString::fromUtf8("運"));
    ASSERT_TRUE(yun);
    EXPECT_EQ(yun->size(), 2);
    EXPECT_EQ(uchar(yun->at(1)), 0x5C);  // second byte is a backslash
    EXPECT_EQ(db::decode_gbk(*yun), QString::fromUtf8("運"));

    // The emoji takes two UTF-16 units, so bad must receive the whole pair, not half of it.
    for (const char* text : {"한", "😀"}) {
        QString bad;
        EXPECT_FALSE(db::encode_gbk(QString::fromUtf8(text), &bad)) << text;
        EXPECT_EQ(bad, QString::fromUtf8(text));
    }
    QString bad;
    EXPECT_FALSE(db::encode_gbk(QString::fromUtf8("张三한"), &bad));
    EXPECT_EQ(bad, QString::fromUtf8("한"));
}

// SQL text comes from literals; a runtime string needs the explicit call.
static_assert(!std::is_constructible_v<db::Statement, QString>);
static_assert(!std::is_constructible_v<db::Condition, QString>);
static_assert(!std::is_constructible_v<db::Sql, QString>);
// A pointer may lead to text built at run time; an array, such as a literal of eight characters
// plus its terminator, carries its size in its type.
static_assert(!std::is_constructible_v<db::Statement, const char*>);
static_assert(std::is_constructible_v<db::Statement, const char (&)[9]>);

TEST(Rows, RangeForReadsEveryRowInOrder) {
    Rows rows = Rows::make({"k"}, {{QString("a")}, {std::nullopt}, {QString("c")}});
    QStringList seen;
    for (const db::Row& r : rows) seen << (r.is_null("k") ? "-" : r.text("K"));
    EXPECT_EQ(seen, (QStringList{"a", "-", "c"}));
    int n = 0;
    // Adding index() + 1 makes even a stray row 0 change the sum.
    for (const db::Row& r : Rows::failed("x")) n += r.index() + 1;
    EXPECT_EQ(n, 0);
}
