/*
 * Checks the empty .mdb database that exports start from. One test compares the built file, as
 * mdbtools reads it, with a fixed list of tables, columns and types; another fills a copy through
 * jet::Database and reads the rows back with mdbtools, so that writing and reading are checked
 * against each other; the last writes a new file under a password of its own. The built file is
 * only read or copied, and rows go into the temporary copy.
 */
#include "catalogue/local_database_template.h"
#include "model/program_settings.h"

#include "mdbtools.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

using catalogue::LocalDatabaseTemplate;

// The file must have been built before the tests run; the first test asserts that it exists and
// the second that it can be copied.
QString built_template() {
    return model::program_data_path(LocalDatabaseTemplate::file_name);
}

// The tables and their columns in order, with the type mdb-schema shows:
// T text, M memo, I long integer, R double, D date-time.
struct Expected {
    const char* table;
    // The order counts: the pairs are compared one by one with the columns as the file lists them.
    std::vector<std::pair<std::string, char>> columns;
};

// Both ends are included: ("cj", 1, 16, 'R') gives the sixteen columns cj1 to cj16.
std::vector<std::pair<std::string, char>> numbered(const char* stem, int from, int to, char type) {
    std::vector<std::pair<std::string, char>> out;
    for (int i = from; i <= to; ++i) out.emplace_back(std::string(stem) + std::to_string(i), type);
    return out;
}

// Puts runs of columns together in the order given. For bd_cjb that is 7 + 16 + 7 + 6 + 4 = 40
// columns.
std::vector<std::pair<std::string, char>> join(std::initializer_list<std::vector<std::pair<std::string, char>>> parts) {
    std::vector<std::pair<std::string, char>> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

const std::vector<Expected>& expected_tables() {
    // Built on the first call and then shared. The order of the tables is part of the expectation
    // as well, since their names are compared as a list.
    static const std::vector<Expected> tables{
        {"bd_yhb",
         {{"yhm", 'T'},
          {"mm", 'T'},
          {"yhlx", 'T'},
          {"xm", 'T'},
          {"xb", 'T'},
          {"lxdh", 'T'},
          {"gzdw", 'T'},
          {"dwdz", 'T'},
          {"dwdh", 'T'},
          {"dzyj", 'T'},
          {"qq", 'T'},
          {"sfsh", 'T'},
          {"sqrq", 'D'},
          {"dlrq", 'D'},
          {"bz", 'M'},
          {"hzcp1", 'T'},
          {"hzcp2", 'T'},
          {"hzcp3", 'T'}}},
        {"bd_mxlb", {{"lbdm", 'T'}, {"lbmc", 'T'}, {"sfqy", 'T'}, {"qsrq", 'D'}, {"jsrq", 'D'}, {"zdxzxm", 'I'}}},
        {"bd_mxxm",
         {{"lbdm", 'T'},   {"lbmc", 'T'},  {"mxxm", 'T'},   {"xmmc", 'T'},   {"xmpl", 'T'},  {"tzbz", 'T'},
          {"xmdyzb", 'I'}, {"bz", 'M'},    {"cjs", 'I'},    {"lc", 'I'},     {"lrfs", 'I'},  {"cjbt", 'M'},
          {"cjgs", 'M'},   {"pmfs", 'T'},  {"jjbl1", 'R'},  {"jjbl2", 'R'},  {"jjbl3", 'R'}, {"sftt", 'T'},
          {"hhtt", 'I'},   {"boytt", 'I'}, {"girltt", 'I'}, {"ljxzxm", 'T'}, {"user1", 'T'}, {"user2", 'T'}}},
        {"bd_bmxxb",
         {{"yhm", 'T'},     {"xx", 'T'},      {"xxdz", 'T'},    {"yb", 'T'},      {"lxdh", 'T'},    {"mxlb", 'T'},
          {"zb", 'I'},      {"yjcsrs", 'I'},  {"csrs", 'I'},    {"ldxm", 'T'},    {"lddh", 'T'},    {"jlxm", 'T'},
          {"jldh", 'T'},    {"ldbzsrs", 'I'}, {"ldbzsts", 'I'}, {"ldgzsrs", 'I'}, {"ldgzsts", 'I'}, {"xsbzsrs", 'I'},
          {"xsbzsts", 'I'}, {"xsgzsrs", 'I'}, {"xsgzsts", 'I'}, {"dddw", 'T'},    {"user1", 'T'},   {"user2", 'T'},
          {"user3", 'I'},   {"user4", 'T'},   {"user5", 'T'},   {"user6", 'I'}}},
        {"bd_xsbm",
         {{"yhm", 'T'},
          {"xsxm", 'T'},
          {"xb", 'T'},
          {"sfzh", 'T'},
          {"zb", 'I'},
          {"lbdm", 'T'},
          {"mxxm", 'T'},
          {"xmpl", 'T'},
          {"tzbz", 'T'},
          {"fdy", 'T'},
          {"user1", 'T'},
          {"user2", 'T'},
          {"user3", 'I'},
          {"user4", 'I'}}},
        {"bd_cjb",
         join({{{"yhm", 'T'}, {"xsxm", 'T'}, {"xb", 'T'}, {"sfzh", 'T'}, {"zb", 'I'}, {"lbdm", 'T'}, {"mxxm", 'T'}},
               numbered("cj", 1, 16, 'R'),
               {{"pm", 'I'}, {"jjh", 'I'}, {"jjm", 'T'}, {"scrq", 'D'}, {"scyh", 'T'}, {"sfyx", 'T'}, {"ttpm", 'I'}},
               numbered("ttcj", 1, 6, 'R'),
               {{"ttmch", 'I'}, {"ttmc", 'I'}, {"ttjj", 'T'}, {"ttjjh", 'I'}}})},
        {"bd_dddw", {{"dddw", 'T'}, {"mxlb", 'T'}, {"dqdddw", 'T'}}},
    };
    return tables;
}

// Turns a type letter into the words mdbtools reports. There is no case for 'D': any letter not
// named here reads as DateTime, so a mistyped letter in the list would show up as a date column.
QString type_text(char type) {
    switch (type) {
        case 'T':
            return "Text (255)";
        case 'M':
            return "Memo/Hyperlink (255)";
        case 'I':
            return "Long Integer";
        case 'R':
            return "Double";
        default:
            return "DateTime";
    }
}

TEST(LocalDatabaseTemplate, BuiltFileHoldsTheSevenEmptyTablesWithTheirColumns) {
    const QString path = built_template();
    // Stops the test when the file is missing, as each check after it would fail for the same
    // reason.
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_EQ(mdbtools::version(path), "JET4");
    QStringList names;
    for (const Expected& t : expected_tables()) names << t.table;
    EXPECT_EQ(mdbtools::tables(path), names);
    for (const Expected& t : expected_tables()) {
        std::vector<std::pair<QString, QString>> want;
        for (const auto& [column, type] : t.columns) want.emplace_back(QString::fromStdString(column), type_text(type));
        EXPECT_EQ(mdbtools::column_types(path, t.table), want) << t.table;
        EXPECT_EQ(mdbtools::count(path, t.table), 0) << t.table;
    }
}

TEST(LocalDatabaseTemplate, OpensWithItsPasswordSettingAndRefusesAnother) {
    QTemporaryDir dir;
    const QString copy = dir.filePath("export.mdb");
    ASSERT_TRUE(QFile::copy(built_template(), copy));
    // QFile::copy takes the permissions over with the file, so a read-only template would give a
    // copy that refuses the inserts below.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);

    jet::Database wrong;
    // A near miss: the right password with one more letter, which a check of the beginning alone
    // would let through.
    EXPECT_FALSE(wrong.connect(copy, model::local_database_password() + "x"));
    EXPECT_FALSE(wrong.connect(copy, "not the password"));

    jet::Database db;
    ASSERT_TRUE(db.connect(copy, model::local_database_password())) << db.error().toStdString();
    const QDateTime start(QDate(2019, 3, 5), QTime(8, 7, 0));
    // Covers what is easily lost on the way: Chinese text, both kinds of quote, a time with
    // leading zeros, a null date and an integer.
    ASSERT_TRUE(db.insert("bd_mxlb", {"lbdm", "lbmc", "sfqy", "qsrq", "jsrq", "zdxzxm"},
                          {"A", QString::fromUtf8("航模 \"精英\" 赛'"), "Y", start, jet::Value(), 3}))
        << db.error().toStdString();
    // 300 characters are more than the 255 of a text column, so bz comes back whole only if it
    // really is a memo. 12.5 is exact in binary and can be compared directly.
    ASSERT_TRUE(db.insert("bd_mxxm", {"lbdm", "mxxm", "bz", "jjbl1"}, {"A", "01", QString("r").repeated(300), 12.5}))
        << db.error().toStdString();
    // Closed before the other reader opens the same file, so that it sees the finished rows.
    db.close();

    const auto rows = mdbtools::export_rows(copy, "bd_mxlb");
    // Two for one inserted row: the first exported row holds the column names.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], (mdbtools::Row{"A", QString::fromUtf8("航模 \"精英\" 赛'"), "Y", "2019-03-05 08:07:00",
                                      std::nullopt, "3"}));
    const auto items = mdbtools::export_rows(copy, "bd_mxxm");
    ASSERT_EQ(items.size(), 2u);
    // Columns count from 0 in table order, whatever the order of the insert: bz is number 7 and
    // jjbl1 number 14.
    EXPECT_EQ(items[1][7], QString("r").repeated(300));
    EXPECT_EQ(items[1][14]->toDouble(), 12.5);
}

TEST(LocalDatabaseTemplate, WriteMakesAFileWithTheGivenPassword) {
    QTemporaryDir dir;
    const QString path = dir.filePath("t.mdb");
    QString error;
    ASSERT_TRUE(LocalDatabaseTemplate::write(path, "another-one", &error)) << error.toStdString();
    jet::Database db;
    // The usual password must fail here, which shows that write used the one it was given.
    EXPECT_FALSE(db.connect(path, model::local_database_password()));
    EXPECT_TRUE(db.connect(path, "another-one"));
    EXPECT_EQ(db.table_names().size(), 7);
}

}  // namespace
