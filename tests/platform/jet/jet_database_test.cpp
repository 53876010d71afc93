/*
 * Writes Jet database files through jet::Database and reads them back with mdbtools, so the writer
 * is judged by a reader other than itself. The fixture gives each of its tests a new directory and
 * an open database with two empty tables; the tests insert rows, usually close the database, and
 * then compare the exported text with what went in. Further tests work on files of their own to
 * check what connect and create refuse. A refusal must return false, and where rows could be
 * harmed the tests read the file again to see that nothing was added.
 */
#include "platform/jet/jet_database.h"

#include "mdbtools.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace {

using jet::ColumnType;
using jet::Value;

const QString kPassword = QStringLiteral("Pa55-wort");

QDateTime at(int y, int mo, int d, int h, int mi, int s) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// Column order matters here, since exported rows are checked by position: in people, name is 0,
// count 2, ratio 3 and note 5. Widths are given only for two text columns; column a of untouched
// relies on the default.
std::vector<jet::TableDefinition> sample_tables() {
    return {
        {"people",
         {{"name", ColumnType::Text, 255},
          {"code", ColumnType::Text, 10},
          {"count", ColumnType::LongInteger},
          {"ratio", ColumnType::Double},
          {"seen", ColumnType::DateTime},
          {"note", ColumnType::Memo},
          {"small", ColumnType::Integer}}},
        {"untouched", {{"a", ColumnType::Text}, {"b", ColumnType::LongInteger}}},
    };
}

// Must repeat the columns of people in table order, as it is compared with the exported header and
// its positions index the cells.
const QStringList kPeopleColumns{"name", "code", "count", "ratio", "seen", "note", "small"};

class JetDatabaseTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can take an open db
    // for granted.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("sample.mdb");
        ASSERT_TRUE(db.create(path, kPassword, sample_tables())) << db.error().toStdString();
    }

    // Members are destroyed in reverse order, so db is gone before dir removes the directory that
    // holds its file.
    QTemporaryDir dir;
    QString path;
    jet::Database db;
};

// What a row reads back as through mdb-export: NULL is nullopt.
using Expected = std::vector<std::optional<QString>>;

TEST_F(JetDatabaseTest, MdbtoolsReadsTheFileItsTablesAndTheirColumnTypes) {
    db.close();
    EXPECT_EQ(mdbtools::version(path), "JET4");
    EXPECT_EQ(mdbtools::tables(path), (QStringList{"people", "untouched"}));
    // Passing true adds the system tables to the list. Only their presence is checked, which
    // leaves the order and any further system tables open.
    const QStringList with_system = mdbtools::tables(path, true);
    for (const char* name : {"MSysObjects", "MSysACEs", "MSysQueries", "MSysRelationships", "people", "untouched"})
        EXPECT_TRUE(with_system.contains(name)) << name;

    // The note column is defined without a width; the 255 after its type is simply how the reader
    // reports a memo.
    const std::vector<std::pair<QString, QString>> expected{
        {"name", "Text (255)"}, {"code", "Text (10)"}, {"count", "Long Integer"},
        {"ratio", "Double"},    {"seen", "DateTime"},  {"note", "Memo/Hyperlink (255)"},
        {"small", "Integer"},
    };
    EXPECT_EQ(mdbtools::column_types(path, "people"), expected);
    EXPECT_EQ(mdbtools::count(path, "people"), 0);
    EXPECT_EQ(mdbtools::count(path, "untouched"), 0);
}

TEST_F(JetDatabaseTest, ValuesReadBackExactly) {
    // The memo lengths lie on both sides of a page: 300 characters is just more than a Text column
    // could hold, while 15 characters repeated 400 times make 6000, or 12,000 bytes in UTF-16,
    // about three pages of 4096. The 255 Chinese characters fill name exactly, because its width
    // counts characters, not bytes.
    const QString memo300 = QString("memo-").repeated(60);                                      // 300 characters
    const QString long_memo = QString::fromUtf8("长备注，含\"引号\"与'撇号'。").repeated(400);  // well over a page
    const QString chinese255 = QString::fromUtf8("汉").repeated(255);
    const QString multiline = QString::fromUtf8("第一行\r\n第二行 line two");

    struct Case {
        std::vector<Value> values;
        Expected expected;
    };
    // The integer columns are taken to both ends of their ranges, and one row is NULL throughout.
    // Jet counts days from 1899-12-30, so noon on 1900-03-01 is 61.5; treating 1900 as a leap year
    // would move it by a day.
    const std::vector<Case> cases{
        {{QString::fromUtf8("张三"), "A1", 42, 12.5, at(2019, 3, 5, 8, 7, 0), memo300, 7},
         {QString::fromUtf8("张三"), "A1", "42", "12.5", "2019-03-05 08:07:00", memo300, "7"}},
        {{"O'Brien \"Bob\"", "B2", -1, -0.25, at(1999, 12, 31, 23, 59, 59), long_memo, -32768},
         {"O'Brien \"Bob\"", "B2", "-1", "-0.25", "1999-12-31 23:59:59", long_memo, "-32768"}},
        {{Value(), Value(), Value(), Value(), Value(), Value(), Value()},
         {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
        {{chinese255, QString::fromUtf8("中a中b"), std::numeric_limits<qint32>::max(), 3, at(2000, 1, 1, 0, 0, 0),
          multiline, 32767},
         {chinese255, QString::fromUtf8("中a中b"), "2147483647", "3", "2000-01-01 00:00:00", multiline, "32767"}},
        {{QString("mixed 汉字 and ascii text"), QString::fromUtf8("一等奖"), std::numeric_limits<qint32>::min(), 1e-3,
          at(1900, 3, 1, 12, 0, 0), QString::fromUtf8("短"), 0},
         {QString("mixed 汉字 and ascii text"), QString::fromUtf8("一等奖"), "-2147483648", "0.001",
          "1900-03-01 12:00:00", QString::fromUtf8("短"), "0"}},
    };
    for (const Case& c : cases) ASSERT_TRUE(db.insert("people", kPeopleColumns, c.values)) << db.error().toStdString();
    db.close();

    const auto rows = mdbtools::export_rows(path, "people");
    // The export starts with the header, so case i is found in row i + 1.
    ASSERT_EQ(rows.size(), cases.size() + 1);
    EXPECT_EQ(rows[0], Expected(kPeopleColumns.begin(), kPeopleColumns.end()));
    for (size_t i = 0; i < cases.size(); ++i) {
        ASSERT_EQ(qsizetype(rows[i + 1].size()), kPeopleColumns.size()) << "row " << i;
        for (qsizetype col = 0; col < kPeopleColumns.size(); ++col) {
            const auto& got = rows[i + 1][size_t(col)];
            const auto& want = cases[i].expected[size_t(col)];
            // The numeric comparison needs a value on both sides; a NULL on one side only goes to
            // the plain comparison and fails there.
            if (col == 3 && got && want) {
                EXPECT_EQ(got->toDouble(), want->toDouble()) << "row " << i;  // a double exactly, whatever its spelling
            } else {
                EXPECT_EQ(got, want) << "row " << i << " column " << kPeopleColumns[col].toStdString();
            }
        }
    }
    EXPECT_EQ(mdbtools::count(path, "people"), int(cases.size()));
}

TEST_F(JetDatabaseTest, ColumnsLeftOutAreNullAndNamesIgnoreCase) {
    // Values pair with the names as given, not with the table's order: 5 lands in position 2 and
    // the text in position 0.
    ASSERT_TRUE(db.insert("PEOPLE", {"Count", "NAME"}, {5, "only two"})) << db.error().toStdString();
    db.close();
    const auto rows = mdbtools::export_rows(path, "people");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1],
              (Expected{"only two", std::nullopt, "5", std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
}

// Thousands of rows fill many data pages (and, at this size, a table map
// that points to map pages); every row comes back once and in order.
TEST_F(JetDatabaseTest, ManyPagesOfRowsReadBackWhole) {
    const int rows_wanted = 4000;
    // 250 characters leave room within the 255 of name for the suffix, which is at most four
    // characters, as in 3999 or "last".
    const QString wide = QString::fromUtf8("行").repeated(250);  // ~500 bytes: a few rows a page
    for (int i = 0; i < rows_wanted; ++i)
        ASSERT_TRUE(db.insert("people", {"name", "count"}, {wide + QString::number(i), i})) << i;
    db.close();
    QFile f(path);
    // At 500 bytes or more a row, a 4096-byte page holds at most eight, so 4000 rows need at least
    // 500 pages, before counting those for definitions and maps.
    EXPECT_GT(f.size(), 500 * 4096);

    // Reopened, the table's map is read back and goes on growing.
    ASSERT_TRUE(db.connect(path, kPassword)) << db.error().toStdString();
    ASSERT_TRUE(db.insert("people", {"name", "count"}, {wide + "last", rows_wanted}));
    db.close();

    EXPECT_EQ(mdbtools::count(path, "people"), rows_wanted + 1);
    const auto rows = mdbtools::export_rows(path, "people");
    ASSERT_EQ(rows.size(), size_t(rows_wanted + 2));
    EXPECT_EQ(rows.back()[0], wide + "last");
    // Each name carries its number, so a lost, doubled or swapped row shows at the first index
    // where it differs.
    for (int i = 0; i < rows_wanted; ++i) {
        ASSERT_EQ(rows[size_t(i + 1)][0], wide + QString::number(i)) << i;
        ASSERT_EQ(rows[size_t(i + 1)][2], QString::number(i)) << i;
    }
}

TEST_F(JetDatabaseTest, EachInsertIsInTheFileBeforeClose) {
    // The reader opens the file on its own, so a row held in memory until close would be missing
    // from the export.
    ASSERT_TRUE(db.insert("people", {"name"}, {"first"}));
    const auto rows = mdbtools::export_rows(path, "people");  // the database is still open
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][0], QString("first"));
}

TEST_F(JetDatabaseTest, ConnectChecksThePasswordAndAppendsAfterTheRowsThere) {
    ASSERT_TRUE(db.insert("people", {"name", "note"}, {"before", QString("n").repeated(3000)}));
    db.close();
    // Neither this row nor the "refused" ones below may reach the file; the count of 301 is the
    // one row before plus the 300 after reopening.
    EXPECT_FALSE(db.insert("people", {"name"}, {"closed"}));

    // Near misses of the right password: another case, a trailing blank, a missing tail, and none
    // at all. The object must stay closed after each, and its error text must not give the right
    // password away.
    for (const QString& wrong : {QString("pa55-wort"), QString("Pa55-wort "), QString("Pa55"), QString()}) {
        jet::Database other;
        EXPECT_FALSE(other.connect(path, wrong)) << wrong.toStdString();
        EXPECT_FALSE(other.is_open());
        EXPECT_FALSE(other.error().contains(kPassword));
        EXPECT_FALSE(other.insert("people", {"name"}, {"refused"}));
    }

    jet::Database again;
    ASSERT_TRUE(again.connect(path, kPassword)) << again.error().toStdString();
    EXPECT_EQ(again.table_names(), (QStringList{"people", "untouched"}));
    // These notes add up to 60,000 characters, far more than one page holds, so appending has to
    // go on to new pages without touching the long note written earlier.
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(again.insert("people", {"name", "note"}, {QString("after %1").arg(i), QString("m").repeated(200)}));
    ASSERT_TRUE(again.insert("untouched", {"a", "b"}, {"x", 1}));
    again.close();

    EXPECT_EQ(mdbtools::count(path, "people"), 301);
    const auto rows = mdbtools::export_rows(path, "people");
    ASSERT_EQ(rows.size(), 302u);
    EXPECT_EQ(rows[1][0], QString("before"));
    EXPECT_EQ(rows[1][5], QString("n").repeated(3000));
    EXPECT_EQ(rows[301][0], QString("after 299"));
    EXPECT_EQ(rows[301][5], QString("m").repeated(200));
    const auto other = mdbtools::export_rows(path, "untouched");
    ASSERT_EQ(other.size(), 2u);
    EXPECT_EQ(other[1], (Expected{"x", "1"}));
}

TEST(JetDatabaseConnect, RefusesFilesThatAreNotOurDatabases) {
    QTemporaryDir dir;
    jet::Database db;
    EXPECT_FALSE(db.connect(dir.filePath("missing.mdb"), kPassword));

    QFile junk(dir.filePath("junk.mdb"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The size is a whole number of pages, so only the content can give this file away.
    junk.write(QByteArray(3 * 4096, 'x'));
    junk.close();
    EXPECT_FALSE(db.connect(junk.fileName(), kPassword));
    EXPECT_FALSE(db.error().isEmpty());

    QFile shortfile(dir.filePath("short.mdb"));
    ASSERT_TRUE(shortfile.open(QIODevice::WriteOnly));
    // Starts like a Jet file but ends long before a full page. The length is passed because the
    // text holds zero bytes: 4 + 15 characters + the terminator = 20.
    shortfile.write("\0\1\0\0Standard Jet DB", 20);
    shortfile.close();
    EXPECT_FALSE(db.connect(shortfile.fileName(), kPassword));
}

TEST_F(JetDatabaseTest, RefusedInsertsLeaveTheTableAsItWas) {
    struct Case {
        const char* why;
        QString table;
        QStringList columns;
        std::vector<Value> values;
    };
    // Values are not converted to fit: the text "12" is no number and 1.5 is not rounded, although
    // a whole number may go into a Double, as 3 does in ValuesReadBackExactly. The range cases
    // exceed their limits: 2147483648 is one past the largest LongInteger, and 40000 is above
    // 32767.
    const std::vector<Case> cases{
        {"unknown table", "nobody", {"name"}, {"x"}},
        {"system table", "MSysObjects", {"Name"}, {"x"}},
        {"unknown column", "people", {"name", "age"}, {"x", 1}},
        {"column twice", "people", {"name", "NAME"}, {"x", "y"}},
        {"counts differ", "people", {"name", "count"}, {"x"}},
        {"text too long", "people", {"code"}, {"12345678901"}},
        {"beyond 32 bits", "people", {"count"}, {qint64(1) << 31}},
        {"beyond 16 bits", "people", {"small"}, {40000}},
        {"text into a number", "people", {"count"}, {"12"}},
        {"real into an integer", "people", {"count"}, {1.5}},
        {"date into text", "people", {"name"}, {at(2020, 1, 1, 0, 0, 0)}},
        {"invalid date", "people", {"seen"}, {QDateTime()}},
        {"number into a memo", "people", {"note"}, {3}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(db.insert(c.table, c.columns, c.values)) << c.why;
        EXPECT_FALSE(db.error().isEmpty()) << c.why;
    }
    // Ten characters fill code exactly, where eleven were refused above. The success must also
    // clear the error left by the last refusal, and the count of 1 then shows that no refused row
    // was written.
    ASSERT_TRUE(db.insert("people", {"name", "code"}, {"kept", "1234567890"})) << db.error().toStdString();
    EXPECT_TRUE(db.error().isEmpty());
    db.close();
    EXPECT_EQ(mdbtools::count(path, "people"), 1);
    const auto rows = mdbtools::export_rows(path, "people");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][0], QString("kept"));
}

TEST(JetDatabaseCreate, RowsLargerThanAPageAreRefused) {
    QTemporaryDir dir;
    std::vector<jet::ColumnDefinition> columns;
    for (int i = 0; i < 10; ++i) columns.push_back({QString("t%1").arg(i), ColumnType::Text, 255});
    jet::Database db;
    // Ten columns of this width are accepted here, because the page limit is applied to a row's
    // actual content at insert.
    ASSERT_TRUE(db.create(dir.filePath("wide.mdb"), kPassword, {{"wide", columns}}));
    const QString full = QString::fromUtf8("宽").repeated(255);  // 510 bytes each, 5100 in all
    QStringList names;
    std::vector<Value> values;
    for (int i = 0; i < 10; ++i) {
        names << QString("t%1").arg(i);
        values.emplace_back(full);
    }
    EXPECT_FALSE(db.insert("wide", names, values));
    // Seven values take 7 * 510 = 3570 bytes and fit in a 4096-byte page; the three columns left
    // out are NULL.
    names.resize(7);
    values.resize(7);
    EXPECT_TRUE(db.insert("wide", names, values)) << db.error().toStdString();
    db.close();
    EXPECT_EQ(mdbtools::count(dir.filePath("wide.mdb"), "wide"), 1);
}

TEST(JetDatabaseCreate, RefusesBadDefinitionsAndPasswords) {
    QTemporaryDir dir;
    const QString path = dir.filePath("x.mdb");
    const std::vector<jet::TableDefinition> ok{{"t", {{"a", ColumnType::Text}}}};
    struct Case {
        const char* why;
        QString password;
        std::vector<jet::TableDefinition> tables;
    };
    // Names are compared without regard to case, so "a" and "A" clash just as "t" and "T" do. The
    // password of 21 characters is one over the limit that the last lines of this test accept.
    const std::vector<Case> cases{
        {"empty password", "", ok},
        {"password over 20 characters", QString("p").repeated(21), ok},
        {"repeated column", kPassword, {{"t", {{"a", ColumnType::Text}, {"A", ColumnType::Memo}}}}},
        {"repeated table", kPassword, {{"t", {{"a", ColumnType::Text}}}, {"T", {{"b", ColumnType::Text}}}}},
        {"reserved name", kPassword, {{"MSysThings", {{"a", ColumnType::Text}}}}},
        {"no columns", kPassword, {{"t", {}}}},
        {"text wider than 255", kPassword, {{"t", {{"a", ColumnType::Text, 256}}}}},
    };
    for (const Case& c : cases) {
        jet::Database db;
        EXPECT_FALSE(db.create(path, c.password, c.tables)) << c.why;
        EXPECT_FALSE(db.is_open()) << c.why;
    }
    jet::Database db;
    // Missing directories are not created on the way. The next create uses the path of the refused
    // cases, so those must not have left anything that blocks it.
    EXPECT_FALSE(db.create(dir.filePath("no/such/dir/x.mdb"), kPassword, ok));
    EXPECT_TRUE(db.create(path, QString("p").repeated(20), ok)) << db.error().toStdString();
    db.close();
    EXPECT_TRUE(db.connect(path, QString("p").repeated(20)));
}

TEST(JetDatabaseCreate, ReplacesAnExistingFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("x.mdb");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100 * 4096, 'z'));
    old.close();
    jet::Database db;
    ASSERT_TRUE(db.create(path, kPassword, {{"fresh", {{"a", ColumnType::Text}}}}));
    db.close();
    // The old file had 100 pages; a smaller result shows that it was replaced, not written over in
    // place with its old tail left behind.
    EXPECT_LT(QFile(path).size(), 100 * 4096);
    EXPECT_EQ(mdbtools::tables(path), QStringList{"fresh"});
    EXPECT_EQ(mdbtools::count(path, "fresh"), 0);
}

}  // namespace
