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
