// The schema as the program relies on it: tables, columns and their kinds,
// the keys that refuse a second row, and the defaults of the columns that the
// program's inserts leave out, all under the strict sql_mode.

#include "database_fixture.h"
#include "model/code_tables.h"

#include <map>

namespace {

// Also the base of SchemaInsertTest, which inherits SetUpTestSuite. GoogleTest runs that once for
// each of the two suites, so the database is set up again between them and the inserts of one are
// kept out of the table checks of the other.
class SchemaTest : public DatabaseFixture {
protected:
    static void SetUpTestSuite() { make_database("schema"); }
    // Dereferences settings_ without a check; SetUp has already stopped the test if it is empty.
    QString database() const { return settings_->database; }

    // Sorting by seq_in_index gives the columns in key order, which can differ from table order:
    // wq_cjb has sfzh before lbdm in its key, wq_xsbm the other way round. A table without a
    // primary key gives an empty list.
    QStringList primary_key(const QString& table) {
        return column_values(query(db::Statement("select column_name as n from information_schema.statistics "
                                                 "where table_schema=? and table_name=? and index_name='PRIMARY' "
                                                 "order by seq_in_index",
                                                 {database(), table})),
                             "n");
    }
};

// Column kinds as the program reads them: t text, i whole number, r double,
// f single-precision real, d date-time, D date.
QChar kind_of(const QString& data_type) {
    // Several types share a letter, so turning a varchar into a text or an int into a bigint goes
    // unnoticed, while float and double stay distinct.
    static const std::map<QString, QChar> kinds{
        {"varchar", 't'}, {"char", 't'}, {"text", 't'}, {"mediumtext", 't'}, {"int", 'i'}, {"bigint", 'i'},
        {"double", 'r'}, {"float", 'f'}, {"datetime", 'd'}, {"date", 'D'},
    };
    auto it = kinds.find(data_type.toLower());
    // No expected column string contains '?', so a type missing from the map shows up as a
    // mismatch such as "x:?" instead of passing.
    return it == kinds.end() ? QChar('?') : it->second;
}

struct ExpectedTable {
    const char* table;
    // Compared as one string with what the test assembles, so the separators must be exactly one
    // colon and one space.
    const char* columns;      // "name:kind ..." in table order
    // Empty for a table that has no primary key, as with wq_bbb.
    const char* primary_key;  // columns in key order
};

// Every column some part of the program reads or writes. wq_xxb is filled by
// position, so its column order matters; the others list the table order too.
const ExpectedTable kTables[] = {
    {"wq_yhb",
     "yhm:t mm:t yhlx:t xm:t xb:t lxdh:t gzdw:t dwdz:t dwdh:t dzyj:t qq:t sfsh:t sqrq:d dlrq:d bz:t", "yhm"},
    {"wq_xxb", "xh:i bt:t nr:t sq:t sfxs:t", "xh"},
    {"wq_qxsz", "ID:t ckbt:t bmkqsj:d bmgbsj:d yhsq:t yhdl:t mxbmrs:i bmrcx:i bz:t", "ID"},
    {"wq_bbb", "bbh:t xzdz:t sfqz:t bz:t", ""},
    {"wq_mxlb", "lbdm:t lbmc:t sfqy:t qsrq:d jsrq:d zdxzxm:i nlqz:d scrq:d", "lbdm"},
    {"wq_mxjsdw", "mxlb:t dddw:t qzcs:t sfcy:t jsgg:t jsrq:d jsbmjz:d xxcjlr:t", "mxlb dddw"},
    {"wq_mxxm",
     "lbdm:t lbmc:t mxxm:t xmmc:t xmpl:t tzbz:t xmdyzb:i bz:t zdbms:i zsbms:i nnbl:t sfynlyq:t qsnl:d jsnl:d "
     "cjtjf:t cjs:i lc:i lrfs:i cjbt:t cjgs:t pmfs:t pmfs1:i pmfs2:i jjbl1:f jjbl2:f jjbl3:f sftt:t hhtt:i "
     "boytt:i girltt:i ljxzxm:t user1:t user2:t",
     "lbdm mxxm"},
    {"wq_zbb", "zbdm:i syzb:i", "zbdm syzb"},
    {"wq_dddw", "dwmc:t dwdz:t szqy:t xxfz:t xxdh:t jsfz:t jsdh:t xxjj:t user2:t", "dwmc"},
    {"wq_qyb", "qymc:t", "qymc"},
    {"wq_bmxxb",
     "yhm:t xx:t xxdz:t yb:t lxdh:t mxlb:t zb:i yjcsrs:i csrs:i ldxm:t lddh:t jlxm:t jldh:t byyxm:t byydh:t "
     "ldbzsrs:i ldbzsts:i ldgzsrs:i ldgzsts:i xsbzsrs:i xsbzsts:i xsgzsrs:i xsgzsts:i dddw:t user1:t user2:t "
     "user3:i user4:t user5:t user6:i",
     "yhm mxlb"},
    {"wq_xsbm",
     "yhm:t xsxm:t xb:t sfzh:t zb:i csny:D nl:i lbdm:t mxxm:t xmpl:t tzbz:t fdy:t user1:t user2:t user3:i user4:i",
     "yhm lbdm sfzh mxxm"},
    {"wq_cjb",
     "yhm:t xsxm:t xb:t sfzh:t zb:i lbdm:t mxxm:t cj1:r cj2:r cj3:r cj4:r cj5:r cj6:r cj7:r cj8:r cj9:r cj10:r "
     "cj11:r cj12:r cj13:r cj14:r cj15:r cj16:r pm:i jjh:i jjm:t scrq:d scyh:t sfyx:t ttpm:i ttcj1:r ttcj2:r "
     "ttcj3:r ttcj4:r ttcj5:r ttcj6:r ttmch:i ttmc:i ttjj:t ttjjh:i",
     "yhm sfzh lbdm mxxm"},
};

TEST_F(SchemaTest, EveryTableHasItsColumnsKeyAndGbk) {
    db::Rows tables = query(db::Statement(
        "select table_name as t, table_collation as c from information_schema.tables where table_schema=?", {database()}));
    std::map<QString, QString> collations;
    for (const db::Row& r : tables) collations[r.text("t")] = r.text("c");
    // Equal counts, together with the lookup of each expected name in the loop, make the two sets
    // of tables the same.
    EXPECT_EQ(collations.size(), std::size(kTables)) << "no table more, none less";

    for (const ExpectedTable& expected : kTables) {
        SCOPED_TRACE(expected.table);
        // Must come before the operator[] below, which would quietly add an empty entry for a
        // missing table.
        ASSERT_TRUE(collations.count(expected.table)) << "missing table";
        // Only the prefix is tested, so any collation of the gbk character set will do.
        EXPECT_TRUE(collations[expected.table].startsWith("gbk_")) << collations[expected.table].toStdString();

        db::Rows cols = query(db::Statement(
            "select column_name as n, data_type as k, character_set_name as cs from information_schema.columns "
            "where table_schema=? and table_name=? order by ordinal_position",
            {database(), QString(expected.table)}));
        // query() records a failure but does not stop the test; without this stop a failed select
        // would also be reported as a table without columns.
        ASSERT_TRUE(cols.ok()) << cols.error().toStdString();
        QStringList actual;
        for (const db::Row& col : cols) {
            actual << col.text("n") + ":" + kind_of(col.text("k"));
            // The character set is NULL for number and date columns. Text columns are checked one
            // by one, because a column can have a character set other than its table's default.
            if (!col.is_null("cs")) {
                EXPECT_EQ(col.text("cs").toStdString(), "gbk") << col.text("n").toStdString();
            }
        }
        EXPECT_EQ(actual.join(' ').toStdString(), expected.columns);

        EXPECT_EQ(primary_key(expected.table).join(' ').toStdString(), expected.primary_key);
    }
}

// An insert as the program makes it (naming only some columns, or wq_xxb's by
// position), the defaults it must leave, and a second insert of the same key.
struct InsertCase {
    // Appears in the failure trace, which tells the two wq_cjb cases apart.
    const char* name;
    const char* table;
    // check_insert parses this text: the column list must be the first pair of parentheses and
    // have no spaces around its commas.
    const char* sql;
    // One value per placeholder, in the order of the column list. check_insert relies on that
    // order to find the key values.
    db::Values values;
    // Left-out column and the value it must read back; nullptr means NULL.
    std::vector<std::pair<const char*, const char*>> defaults;
    // A key column and another value for it: a row that differs there is a
    // different row and is accepted.
    int other_key_index;
    // In the "entry" case index 8 is mxxm, so "B1" becomes "B2" and the rest of the row stays the
    // same.
    db::Value other_key_value;
};

// The rows of one case are still there when the next one runs, so cases on the same table need
// keys that do not collide: the first wq_cjb case uses item B1, the second B2. The four cases with
// empty defaults fill every column of their table. Elsewhere, a left-out column that is not listed
// in defaults is not checked.
std::vector<InsertCase> insert_cases() {
    // A fixed moment instead of the clock, so each run inserts the same rows.
    QDateTime now = QDateTime(QDate(2024, 3, 5), QTime(8, 7, 0));
    return {
        {"sign-up account", "wq_yhb",
         "insert into wq_yhb (yhm,mm,yhlx,xm,lxdh,gzdw,dwdz,dwdh,dzyj,qq,sfsh,sqrq,bz) "
         "values (?,?,?,?,?,?,?,?,?,?,?,?,?)",
         {"school9", "$argon2id$x", "1", "李", "1", "光明小学", "", "", "", "", "N", now, ""},
         {{"dlrq", nullptr}, {"xb", ""}},
         0, "school10"},
        {"notice by position", "wq_xxb", "insert into wq_xxb values (?,?,?,?,?)",
         {1, "标题", "第一行\r\n第二行", "2024年3月5日", "Y"},
         {},
         0, 2},
        {"category", "wq_mxlb",
         "insert into wq_mxlb (lbdm,lbmc,sfqy,qsrq,jsrq,zdxzxm,nlqz,scrq) values (?,?,?,?,?,?,?,?)",
         {"B", "航模", "Y", now, now, 3, QDate(2024, 9, 1), QDate(2024, 3, 5)},
         {},
         0, "C"},
        {"venue of a category", "wq_mxjsdw", "insert into wq_mxjsdw (mxlb,dddw,qzcs) values (?,?,?)",
         {"B", "第一实验小学", "N"},
         {{"sfcy", "N"}, {"jsgg", nullptr}, {"jsrq", nullptr}, {"jsbmjz", nullptr}, {"xxcjlr", ""}},
         1, "第二实验小学"},
        {"unscored item", "wq_mxxm",
         "insert into wq_mxxm (lbdm,lbmc,mxxm,xmmc,xmpl,tzbz,xmdyzb,bz,zdbms,zsbms,nnbl,sfynlyq,qsnl,jsnl,cjtjf,ljxzxm) "
         "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
         {"B", "航模", "B1", "绘画", "N", "N", 3, "规则", 0, 0, "", "N", now, now, "N", "N"},
         {{"cjs", "0"}, {"lc", "0"}, {"cjbt", ""}, {"cjgs", ""}, {"pmfs", ""}, {"jjbl1", "0"}, {"jjbl2", "0"},
          {"jjbl3", "0"}, {"sftt", "N"}, {"hhtt", "0"}, {"boytt", "0"}, {"girltt", "0"}, {"user1", nullptr},
          {"user2", nullptr}},
         2, "B2"},
        {"designated unit", "wq_dddw",
         "insert into wq_dddw (dwmc,dwdz,szqy,xxfz,xxdh,jsfz,jsdh,xxjj,user2) values (?,?,?,?,?,?,?,?,?)",
         {"第一实验小学", "", "", "", "", "", "", "", "无"},
         {},
         0, "第二实验小学"},
        {"registration form", "wq_bmxxb",
         "insert into wq_bmxxb (yhm,mxlb,xx,xxdz,yb,lxdh,zb,yjcsrs,csrs,ldxm,lddh,jlxm,jldh,byyxm,byydh,"
         "ldbzsrs,ldbzsts,ldgzsrs,ldgzsts,xsbzsrs,xsbzsts,xsgzsrs,xsgzsts,dddw) "
         "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
         {"school9", "B", "光明小学", "", "", "", 1, 10, 0, "王、李", "", "", "", "", "", "1", "2", "0", "0", "3",
          "2", "4", "2", "第一实验小学"},
         {{"user6", "0"}, {"user5", ""}, {"user1", nullptr}, {"user2", nullptr}, {"user3", nullptr},
          {"user4", nullptr}},
         1, "C"},
        {"entry", "wq_xsbm",
         "insert into wq_xsbm (yhm,xsxm,xb,sfzh,zb,csny,nl,lbdm,mxxm,xmpl,tzbz,fdy,user3) "
         "values (?,?,?,?,?,?,?,?,?,?,?,?,?)",
         {"school9", "张三", "男", "110101201501010011", 1, QDate(2015, 1, 1), 9, "B", "B1", "", "", "", 0},
         {{"user1", nullptr}, {"user2", nullptr}, {"user4", "0"}},
         8, "B2"},
        {"score row of the competition window", "wq_cjb",
         "insert into wq_cjb (yhm,xsxm,xb,sfzh,zb,lbdm,mxxm,scrq,scyh,sfyx) values (?,?,?,?,?,?,?,?,?,?)",
         {"school9", "张三", "男", "110101201501010011", 1, "B", "B1", now, "caipan1", "N"},
         {{"cj1", nullptr}, {"cj10", nullptr}, {"cj11", "0"}, {"cj16", "0"}, {"pm", "0"}, {"jjh", "0"}, {"jjm", ""},
          {"ttpm", "0"}, {"ttcj1", "0"}, {"ttcj6", "0"}, {"ttmch", "0"}, {"ttmc", "0"}, {"ttjj", ""},
          {"ttjjh", "0"}},
         3, "SFZ-2"},
        {"score row of the upload", "wq_cjb",
         "insert into wq_cjb (yhm,xsxm,xb,sfzh,zb,lbdm,mxxm,cj1,cj2,scrq,scyh,sfyx) values (?,?,?,?,?,?,?,?,?,?,?,?)",
         {"school9", "张三", "男", "110101201501010011", 1, "B", "B2", 9.5, 8.25, now, "caipan1", "Y"},
         {{"cj3", nullptr}, {"cj11", "0"}, {"pm", "0"}, {"jjm", ""}, {"ttmch", "0"}},
         0, "school10"},
        {"group pair", "wq_zbb", "insert into wq_zbb (zbdm,syzb) values (?,?)", {1, 3}, {}, 1, 5},
    };
}

// A class of its own makes GoogleTest treat the inserts as a separate suite with its own set-up.
class SchemaInsertTest : public SchemaTest {
protected:
    // Runs one case in three steps: insert and read back the defaults, insert the same row again,
    // then insert a row with another key. A failed ASSERT leaves only this function, so the
    // caller's loop still goes on to the remaining cases.
    void check_insert(const InsertCase& c) {
        QString table = c.table;
        // The count is taken relative to this, since the table need not be empty: the second
        // wq_cjb case starts with the two rows of the first already there.
        qint64 before = query(db::Sql::trusted("select count(*) as n from " + table)).integer("n");
        db::Outcome first = session.execute(db::Statement(db::Sql::trusted(c.sql), c.values));
        ASSERT_TRUE(first.ok) << first.error.toStdString();

        // The row just inserted, found by the values of its named key columns.
        db::Values key_values;
        // Grows in step with key_values, so the nth condition gets the nth value.
        QStringList where;
        QString sql = QString::fromUtf8(c.sql);
        QStringList named;
        int open = sql.indexOf('('), close = sql.indexOf(')');
        // In "insert into wq_xxb values (?,..." the word comes before the first parenthesis; in an
        // insert that names its columns it comes after the list.
        bool by_position = sql.indexOf("values") < open;
        if (!by_position) named = sql.mid(open + 1, close - open - 1).split(',');
        for (const QString& col : primary_key(table)) {
            // The one positional insert (wq_xxb) has its key first.
            int index = by_position ? 0 : int(named.indexOf(col));
            // indexOf gives -1 for a key column that the insert does not name; stopping here keeps
            // that from becoming a huge index into the values.
            ASSERT_GE(index, 0) << col.toStdString();
            where << col + "=?";
            // For wq_cjb the key columns yhm, sfzh, lbdm and mxxm are found at positions 0, 3, 5
            // and 6 of the insert.
            key_values.push_back(c.values[size_t(index)]);
        }
        for (const auto& [column, expected] : c.defaults) {
            QString col = column;
            db::Rows row = query(db::Statement(
                db::Sql::trusted("select " + col + " is null as isnull, " + col + " as v from " + table + " where " +
                                 where.join(" and ")),
                key_values));
            ASSERT_EQ(row.row_count(), 1);
            // NULL is judged by the isnull column, which keeps it apart from an empty string
            // however text() shows it. This branch also keeps a null pointer out of the string
            // comparison below.
            if (expected == nullptr) {
                EXPECT_EQ(row.integer("isnull"), 1) << column << " should be NULL";
            } else {
                EXPECT_EQ(row.integer("isnull"), 0) << column;
                // Values are compared as text, so a numeric default is written as "0" in the case
                // table.
                EXPECT_EQ(row.text("v").toStdString(), expected) << column;
            }
        }

        // The same values were accepted a moment ago, so what can refuse them now is the key.
        db::Outcome again = session.execute(db::Statement(db::Sql::trusted(c.sql), c.values));
        EXPECT_FALSE(again.ok) << "a second row with the same key was accepted";

        // Only one key column changes. For the venue case dddw differs while mxlb stays "B", so a
        // key on mxlb alone would refuse the row and fail the test.
        db::Values other = c.values;
        other[size_t(c.other_key_index)] = c.other_key_value;
        db::Outcome different = session.execute(db::Statement(db::Sql::trusted(c.sql), other));
        EXPECT_TRUE(different.ok) << "a row with another key was refused: " << different.error.toStdString();
        // The first row and the one with another key make two; the refused repeat must have added
        // nothing.
        EXPECT_EQ(query(db::Sql::trusted("select count(*) as n from " + table)).integer("n"), before + 2);
    }
};

TEST_F(SchemaInsertTest, InsertsLeavingColumnsOutGiveTheDefaultsAndKeysRefuseASecondRow) {
    // This is the mode of the session that runs the inserts, not the global one. Without strict
    // mode MySQL fills a left-out NOT NULL column that has no default with an implicit value and a
    // warning, so a missing default would go unnoticed.
    db::Rows mode = query("select @@session.sql_mode as m");
    for (const char* flag : {"STRICT_TRANS_TABLES", "NO_ZERO_DATE", "ONLY_FULL_GROUP_BY"})
        ASSERT_TRUE(mode.text("m").contains(flag)) << "the test needs the strict mode: " << mode.text("m").toStdString();

    for (const InsertCase& c : insert_cases()) {
        SCOPED_TRACE(c.name);
        check_insert(c);
    }
}

// Shows that the server accepts each sort clause on this join, not that the rows come out in the
// right order. Both tables have columns such as zb and user3, so a clause that names one of them
// without its table would be refused as ambiguous.
TEST_F(SchemaTest, EveryEntrySortOrderRunsOnTheEntryListJoin) {
    for (const model::EntrySortOrder& order : model::entry_sort_order::all()) {
        db::Statement st("select wq_xsbm.sfzh, wq_xsbm.user4 from wq_bmxxb, wq_xsbm where wq_bmxxb.yhm=wq_xsbm.yhm and "
                         "wq_bmxxb.mxlb=wq_xsbm.lbdm ");
        // Goes to the session directly and not through query(), so that a failure is reported
        // once, with the name of the sort order.
        db::Rows rows = session.query(st.add(order.order_by));
        EXPECT_TRUE(rows.ok()) << order.text.toStdString() << ": " << rows.error().toStdString();
    }
}

}  // namespace
