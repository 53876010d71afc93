#include "platform/db/batches.h"
#include "platform/db/session.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

using testing_support::fresh_database;

namespace {

// Rows of key, text and number: three values a row.
std::vector<db::Values> rows_of(int count, int text_length) {
    std::vector<db::Values> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({QString::number(i), QString(text_length, QChar('x')), i});
    return rows;
}

const db::RowsStatement kInsert{"insert into t (k,txt,n) values ", "(?,?,?)", ",(?,?,?)", {}, {}};

}  // namespace

class BatchesTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const db::ConnectionSettings settings = fresh_database("db_batches", false);
        ASSERT_TRUE(session.connect(settings)) << session.connect_error().toStdString();
        ASSERT_TRUE(session.execute("drop table if exists t").ok);
        ASSERT_TRUE(session.execute("create table t (k varchar(20) primary key, txt varchar(2000), n int) "
                                    "default charset gbk")
                        .ok);
    }
    qint64 count(const char* sql) { return session.query(db::Statement(db::Sql::trusted(sql))).integer("n"); }

    db::Session session;
};

// Every statement stays within the placeholder limit and the packet: the
// server takes each one, and every row is stored once.
TEST_F(BatchesTest, RowsSplitAtTheLimitsAndAllReachTheServer) {
    struct Case {
        const char* what;
        int rows;
        int text_length;
        unsigned long long max_packet;  // 0: the session's
        size_t statements;
    };
    const Case cases[] = {
        {"exactly the placeholder limit", db::kMaxPlaceholders / 3, 1, 0, 1},
        {"one row over it", db::kMaxPlaceholders / 3 + 1, 1, 0, 2},
        {"a small packet", 300, 1000, 64 * 1024, 10},  // about 1 KB a row, 32 KB of values a statement
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(session.execute("delete from t").ok);
        const std::vector<db::Statement> statements =
            db::rows_statements(kInsert, rows_of(c.rows, c.text_length), c.max_packet ? c.max_packet : session.max_packet());
        EXPECT_EQ(statements.size(), c.statements);
        for (const db::Statement& st : statements) {
            EXPECT_LE(st.binds().size(), size_t(db::kMaxPlaceholders));
            const db::Outcome o = session.execute(st);
            EXPECT_TRUE(o.ok) << o.error.toStdString();
        }
        EXPECT_EQ(count("select count(*) n from t"), c.rows);
        EXPECT_EQ(count("select count(distinct n) n from t"), c.rows);
    }
}

// An update joined to its rows binds the tail's values after every row's,
// in each of the statements.
TEST_F(BatchesTest, TailValuesFollowTheRowsOfEachStatement) {
    ASSERT_TRUE(session.execute(db::rows_statements(kInsert, rows_of(4, 1), session.max_packet()).front()).ok);
    ASSERT_TRUE(session.execute("update t set txt='y' where k in ('2','3')").ok);
    const db::RowsStatement update{"update t join (", "select ? k,? n", " union all select ?,?",
                                   ") v on v.k=t.k set t.n=v.n where t.txt=?", {QStringLiteral("y")}};
    std::vector<db::Values> rows;
    for (int i = 0; i < 4; ++i) rows.push_back({QString::number(i), 100 + i});
    // A packet so small that every row takes a statement of its own.
    const std::vector<db::Statement> statements = db::rows_statements(update, rows, 200);
    ASSERT_EQ(statements.size(), 4u);
    for (const db::Statement& st : statements) ASSERT_TRUE(session.execute(st).ok);
    EXPECT_EQ(count("select sum(n) n from t"), 0 + 1 + 102 + 103);
}

// One write of many rows: every kind of value, NULLs among them, reaches the
// server as it was bound, in one request where the server takes arrays.
TEST_F(BatchesTest, RowsOfEveryKindAreWrittenInOneRequest) {
    ASSERT_TRUE(session.execute("create table k (k varchar(20) primary key, txt varchar(50), n bigint, r double, "
                                "d date, dt datetime) default charset gbk")
                    .ok);
    const QDate day(2026, 5, 1);
    const QDateTime moment(day, QTime(9, 30, 15));
    const std::vector<db::Values> rows{
        {"a", QString::fromUtf8("中文' or 1=1 #\\"), qint64(1) << 40, 12.5, day, moment},
        {"b", db::Null{}, db::Null{}, db::Null{}, db::Null{}, db::Null{}},
        {"c", QString(), -7, -0.25, QDate(1999, 12, 31), QDateTime(QDate(2000, 1, 1), QTime(0, 0))},
    };
    const db::RowsWrite write{"insert into k (k,txt,n,r,d,dt) values (?,?,?,?,?,?)",
                              {"insert into k (k,txt,n,r,d,dt) values ", "(?,?,?,?,?,?)", ",(?,?,?,?,?,?)", {}, {}}};
    const quint64 before = session.statement_count();
    const db::Outcome o = db::write_rows(session, write, rows);
    ASSERT_TRUE(o.ok) << o.error.toStdString();
    EXPECT_EQ(o.affected_rows, 3);
    EXPECT_EQ(session.statement_count() - before, 1u);
    const db::Rows back = session.query("select k,txt,n,r,d,dt from k order by k");
    ASSERT_EQ(back.row_count(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const db::Row r = back.row(i);
        EXPECT_EQ(r.text("k"), std::get<QString>(rows[size_t(i)][0].storage()));
        for (int c = 1; c < 6; ++c) EXPECT_EQ(r.is_null(c), rows[size_t(i)][size_t(c)].is_null()) << c;
    }
    EXPECT_EQ(back.row(0).text("txt"), QString::fromUtf8("中文' or 1=1 #\\"));
    EXPECT_EQ(back.row(0).integer("n"), qint64(1) << 40);
    EXPECT_EQ(back.row(0).real("r"), 12.5);
    EXPECT_EQ(back.row(0).text("d"), "2026-05-01");
    EXPECT_EQ(back.row(0).date_time("dt"), moment);
    EXPECT_EQ(back.row(2).text("txt"), "");
    EXPECT_EQ(back.row(2).integer("n"), -7);
    EXPECT_EQ(back.row(2).real("r"), -0.25);
    EXPECT_EQ(back.row(2).text("d"), "1999-12-31");
}

// Updates with the tail's values after each row's: both forms match the
// same rows, and the rows matched are counted in all.
TEST_F(BatchesTest, AnUpdateOfManyRowsMatchesEachRowAndCountsThem) {
    ASSERT_TRUE(db::write_rows(session, {"insert into t (k,txt,n) values (?,?,?)", kInsert}, rows_of(5000, 1)).ok);
    ASSERT_TRUE(session.execute("update t set txt='y' where n%2=0").ok);
    std::vector<db::Values> rows;
    for (int i = 0; i < 5000; ++i) rows.push_back({100000 + i, QString::number(i)});
    rows.push_back({7, QStringLiteral("gone")});  // matches no row
    const db::RowsWrite update{"update t set n=? where k=? and txt=?",
                               {"update t join (", "select ? n,? k", " union all select ?,?",
                                ") v on v.k=t.k set t.n=v.n where t.txt=?", {QStringLiteral("y")}}};
    const db::Outcome o = db::write_rows(session, update, rows);
    ASSERT_TRUE(o.ok) << o.error.toStdString();
    EXPECT_EQ(o.affected_rows, 2500);
    EXPECT_EQ(count("select count(*) n from t where n>=100000"), 2500);
    EXPECT_EQ(count("select count(*) n from t where n>=100000 and (n-100000)%2=0 and k=n-100000"), 2500);
}

// Requests of arrays split at half the server's packet; after a failure
// the transaction takes back all of it.
TEST_F(BatchesTest, LargeWritesSplitAtThePacketAndAFailureIsUndoneWhole) {
    if (!session.takes_value_arrays()) GTEST_SKIP() << "arrays of values are off";
    const quint64 packet = session.max_packet();
    ASSERT_GT(packet, 0u);
    // Rows of a little over 2 KB in the request: as many as three requests take.
    const int per_request = int(packet / 2 / (2 * 1000 + 60));
    std::vector<db::Values> rows = rows_of(per_request * 3, 1000);
    const quint64 before = session.statement_count();
    db::Outcome o = session.execute_each("insert into t (k,txt,n) values (?,?,?)", rows);
    ASSERT_TRUE(o.ok) << o.error.toStdString();
    EXPECT_EQ(o.affected_rows, qint64(rows.size()));
    EXPECT_EQ(session.statement_count() - before, 3u);
    EXPECT_EQ(count("select count(*) n from t"), qint64(rows.size()));

    ASSERT_TRUE(session.execute("delete from t").ok);
    rows = rows_of(10, 1);
    rows[6] = rows[2];  // a second row with key "2"
    {
        db::Transaction transaction(session);
        ASSERT_TRUE(transaction.begin());
        o = session.execute_each("insert into t (k,txt,n) values (?,?,?)", rows);
        EXPECT_FALSE(o.ok);
        EXPECT_TRUE(o.error.contains("Duplicate entry")) << o.error.toStdString();
    }
    EXPECT_EQ(count("select count(*) n from t"), 0);

    // Values of one placeholder in different kinds are refused before anything is sent.
    rows = rows_of(3, 1);
    rows[1][2] = QStringLiteral("1");
    o = session.execute_each("insert into t (k,txt,n) values (?,?,?)", rows);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(count("select count(*) n from t"), 0);
}
