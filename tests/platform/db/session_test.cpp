#include "platform/db/session.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using testing_support::fresh_database;

class SessionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        settings = new db::ConnectionSettings(fresh_database("db_session", false));
        db::Session s;
        ASSERT_TRUE(s.connect(*settings)) << s.connect_error().toStdString();
        ASSERT_TRUE(s.execute("create table t (k varchar(20) primary key, txt varchar(200), n int, r double, "
                              "f float, d date, dt datetime, big text) default charset gbk")
                        .ok);
    }
    static void TearDownTestSuite() { delete settings; }

    void SetUp() override {
        ASSERT_TRUE(session.connect(*settings)) << session.connect_error().toStdString();
        ASSERT_TRUE(session.execute("delete from t").ok);
    }

    static db::ConnectionSettings* settings;
    db::Session session;
};

db::ConnectionSettings* SessionTest::settings = nullptr;

TEST_F(SessionTest, HostileTextRoundTripsByteExact) {
    const QString texts[] = {
        QString::fromUtf8("O'Brien \"quoted\""), QString::fromUtf8("back\\slash\\"),
        QString::fromUtf8("運縗\\運'"),              QString::fromUtf8("'); drop table t; --"),
        QString::fromUtf8("%_ wild"),              QString(),
    };
    int i = 0;
    for (const QString& text : texts) {
        QString key = QString::number(i++);
        ASSERT_TRUE(session.execute(db::Statement("insert into t (k, txt) values (?, ?)", {key, text})).ok);
        db::Rows rows = session.query(db::Statement("select txt, length(txt) as len from t where k=? and txt=?", {key, text}));
        ASSERT_TRUE(rows.ok()) << rows.error().toStdString();
        ASSERT_EQ(rows.row_count(), 1) << text.toStdString();
        EXPECT_EQ(rows.text("txt"), text);
        EXPECT_EQ(rows.integer("len"), db::encode_gbk(text)->size());
    }
    EXPECT_EQ(session.query("select count(*) as c from t").integer("c"), i);
}

TEST_F(SessionTest, TextOutsideGbkIsRefusedAndNothingIsStored) {
    db::Outcome o = session.execute(db::Statement("insert into t (k, txt) values (?, ?)", {"x", QString::fromUtf8("김치")}));
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(o.error.contains(QString::fromUtf8("김"))) << o.error.toStdString();
    EXPECT_EQ(session.query("select count(*) as c from t").integer("c"), 0);

    // The same refusal when the character is part of the SQL text itself.
    EXPECT_FALSE(session.query(db::Sql::trusted(QString::fromUtf8("select '😀' as x"))).ok());
}

TEST_F(SessionTest, TypedBindsAndNullsReadBack) {
    QDateTime when(QDate(2019, 3, 5), QTime(8, 7, 0));
    ASSERT_TRUE(session.execute(db::Statement("insert into t values (?,?,?,?,?,?,?,?)",
                                              {"a", QString::fromUtf8("张三"), 42, 12.5, 0.1, QDate(2014, 5, 1), when,
                                               QString(300, QChar(0x4E2D))}))
                    .ok);
    ASSERT_TRUE(session.execute(db::Statement("insert into t (k, txt, n, r, d, dt) values (?,?,?,?,?,?)",
                                              {"b", db::Null{}, db::Null{}, db::Null{}, db::Null{}, db::Null{}}))
                    .ok);
    // Both paths: with binds (prepared) and without (plain text).
    for (bool bound : {true, false}) {
        db::Rows rows = bound ? session.query(db::Statement("select * from t where k<>? order by k", {"zz"}))
                              : session.query("select * from t order by k");
        ASSERT_EQ(rows.row_count(), 2) << rows.error().toStdString();
        EXPECT_EQ(rows.text("txt"), QString::fromUtf8("张三"));
        EXPECT_EQ(rows.integer("n"), 42);
        EXPECT_EQ(rows.real("r"), 12.5);
        EXPECT_EQ(rows.text("r"), "12.5");
        EXPECT_EQ(rows.text("f"), "0.1");
        EXPECT_EQ(rows.date_time("d"), QDateTime(QDate(2014, 5, 1), QTime(0, 0)));
        EXPECT_EQ(rows.date_time("dt"), when);
        EXPECT_EQ(rows.text("big").size(), 300);
        ASSERT_EQ(rows.row_count(), 2);
        db::Row second = rows.row(1);
        EXPECT_TRUE(second.is_null("txt"));
        EXPECT_EQ(second.text("txt"), "");
        EXPECT_EQ(second.integer("n"), 0);
        EXPECT_EQ(second.real("r"), 0);
        EXPECT_EQ(second.date_time("d"), db::null_date_time());
        EXPECT_EQ(second.date_time("dt"), db::null_date_time());
    }
}

TEST_F(SessionTest, UpdateThatChangesNothingStillCountsItsRow) {
    ASSERT_TRUE(session.execute(db::Statement("insert into t (k, n) values (?, ?)", {"a", 1})).ok);
    db::Outcome same = session.execute(db::Statement("update t set n=? where k=?", {1, "a"}));
    EXPECT_TRUE(same.ok);
    EXPECT_EQ(same.affected_rows, 1);
    EXPECT_EQ(session.execute(db::Statement("update t set n=? where k=?", {1, "none"})).affected_rows, 0);
}

TEST_F(SessionTest, KeyViolationFailsAndKeepsTheStoredRow) {
    ASSERT_TRUE(session.execute(db::Statement("insert into t (k, n) values (?, ?)", {"a", 1})).ok);
    EXPECT_FALSE(session.execute(db::Statement("insert into t (k, n) values (?, ?)", {"a", 2})).ok);
    EXPECT_EQ(session.query(db::Statement("select n from t where k=?", {"a"})).integer("n"), 1);
}

TEST_F(SessionTest, RolledBackTransactionLeavesNothing) {
    {
        db::Transaction tx(session);
        ASSERT_TRUE(tx.begin());
        ASSERT_TRUE(session.execute(db::Statement("insert into t (k) values (?)", {"a"})).ok);
        ASSERT_TRUE(session.execute(db::Statement("insert into t (k) values (?)", {"b"})).ok);
        tx.rollback();
    }
    {
        db::Transaction tx(session);
        ASSERT_TRUE(tx.begin());
        ASSERT_TRUE(session.execute(db::Statement("insert into t (k) values (?)", {"c"})).ok);
        // left without commit: rolled back on destruction
    }
    EXPECT_EQ(session.query("select count(*) as c from t").integer("c"), 0);
    {
        db::Transaction tx(session);
        ASSERT_TRUE(tx.begin());
        ASSERT_TRUE(session.execute(db::Statement("insert into t (k) values (?)", {"d"})).ok);
        ASSERT_TRUE(tx.commit());
    }
    EXPECT_EQ(session.query("select count(*) as c from t").integer("c"), 1);
}

TEST_F(SessionTest, ThreadsNeverInterleaveAStatementAndItsRowsOrATransaction) {
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(session.execute(db::Statement("insert into t (k, n) values (?, ?)", {QString::number(i), i})).ok);
    std::atomic<int> wrong{0};
    std::atomic<bool> stop{false};
    // A worker reads the whole table again and again while the GUI thread
    // runs transactions that insert and roll back: the worker never sees a
    // half-done transaction, and every result has its own rows.
    std::thread reader([&] {
        while (!stop) {
            db::Rows rows = session.query(db::Statement("select k, n from t where n>=?", {0}));
            if (!rows.ok() || rows.row_count() != 50) ++wrong;
            for (const db::Row& r : rows)
                if (r.text("k") != QString::number(r.integer("n"))) ++wrong;
        }
    });
    for (int round = 0; round < 40; ++round) {
        db::Transaction tx(session);
        ASSERT_TRUE(tx.begin());
        session.execute(db::Statement("insert into t (k, n) values (?, ?)", {"x", 999}));
        session.execute("set names 'gbk' ");
        tx.rollback();
    }
    stop = true;
    reader.join();
    EXPECT_EQ(wrong, 0);
}

TEST_F(SessionTest, StatementCounterCountsEveryStatement) {
    quint64 before = session.statement_count();
    session.query("select 1");
    session.execute(db::Statement("update t set n=? where k=?", {1, "none"}));
    session.query("select * from no_such_table");
    EXPECT_EQ(session.statement_count() - before, 3u);
}

TEST(SessionConnection, FailedConnectionMakesEveryStatementFailQuietly) {
    db::ConnectionSettings bad = testing_support::server_settings();
    bad.socket = "/nonexistent/mysqld.sock";
    db::Session s;
    EXPECT_FALSE(s.connect(bad));
    EXPECT_FALSE(s.connect_error().isEmpty());
    EXPECT_FALSE(s.is_connected());
    EXPECT_FALSE(s.query("select now()").ok());
    EXPECT_FALSE(s.execute("set names 'gbk' ").ok);
    db::Transaction tx(s);
    EXPECT_FALSE(tx.begin());
}

TEST(SessionConnection, ALostConnectionIsNotReopened) {
    db::Session s;
    ASSERT_TRUE(s.connect(testing_support::server_settings()));
    qint64 id = s.query("select connection_id() as id").integer("id");
    db::Session killer;
    ASSERT_TRUE(killer.connect(testing_support::server_settings()));
    ASSERT_TRUE(killer.execute(db::Statement("kill ?", {id})).ok);
    EXPECT_FALSE(s.query("select 1").ok());
    EXPECT_FALSE(s.query("select 1").ok());
}

TEST(SessionConnection, ClientCharacterSetIsGbk) {
    db::Session s;
    ASSERT_TRUE(s.connect(testing_support::server_settings()));
    db::Rows rows = s.query("select @@character_set_client as c, @@character_set_results as r");
    EXPECT_EQ(rows.text("c"), "gbk");
    EXPECT_EQ(rows.text("r"), "gbk");
}
