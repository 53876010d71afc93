#include "platform/db/session.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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
    db::Rows rows = s.query("select now()");
    EXPECT_FALSE(rows.ok());
    EXPECT_TRUE(rows.connection_lost());
    db::Outcome o = s.execute("set names 'gbk' ");
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(o.connection_lost);
    EXPECT_EQ(s.max_packet(), 0u);
    db::Transaction tx(s);
    EXPECT_FALSE(tx.begin());
    // A failure of the statement itself is no lost connection.
    db::Session good;
    ASSERT_TRUE(good.connect(testing_support::server_settings()));
    EXPECT_FALSE(good.query("select * from no_such_table").connection_lost());
}

namespace {

// Kills the session's connection from a second one, as an administrator would.
void kill_connection_of(db::Session& victim) {
    const qint64 id = victim.query("select connection_id() as id").integer("id");
    db::Session killer;
    ASSERT_TRUE(killer.connect(testing_support::server_settings()));
    ASSERT_TRUE(killer.execute(db::Statement("kill ?", {id})).ok);
}

}  // namespace

// The statement after a kill goes over a new connection with every option of
// the first: GBK, found rows, no local files; the statements prepared before
// are prepared again.
TEST_F(SessionTest, AKilledConnectionIsMadeAgainWithEveryOption) {
    ASSERT_TRUE(session.execute(db::Statement("insert into t (k, n) values (?, ?)", {"a", 5})).ok);
    const db::Statement cached("select n from t where k=?", {"a"});
    for (int i = 0; i < 3; ++i) ASSERT_EQ(session.query(cached).integer("n"), 5);
    const qint64 first = session.query("select connection_id() as id").integer("id");
    kill_connection_of(session);

    db::Rows rows = session.query(cached);
    ASSERT_TRUE(rows.ok()) << rows.error().toStdString();
    EXPECT_EQ(rows.integer("n"), 5);
    EXPECT_NE(session.query("select connection_id() as id").integer("id"), first);
    db::Rows charset = session.query("select @@character_set_client as c, @@character_set_results as r");
    EXPECT_EQ(charset.text("c"), "gbk");
    EXPECT_EQ(charset.text("r"), "gbk");
    EXPECT_EQ(session.execute(db::Statement("update t set n=? where k=?", {5, "a"})).affected_rows, 1);
    db::Outcome local = session.execute("load data local infile '/etc/hostname' into table t (k)");
    EXPECT_FALSE(local.ok);
    EXPECT_FALSE(local.connection_lost);
    EXPECT_EQ(session.query("select count(*) as c from t").integer("c"), 1);
}

// Inside a transaction nothing connects again: every later statement of it
// fails, the commit too, nothing of it is stored, and the first statement
// after it succeeds.
TEST_F(SessionTest, AConnectionLostInsideATransactionFailsItToTheEnd) {
    db::Transaction tx(session);
    ASSERT_TRUE(tx.begin());
    ASSERT_TRUE(session.execute(db::Statement("insert into t (k) values (?)", {"in1"})).ok);
    kill_connection_of(session);
    db::Outcome second = session.execute(db::Statement("insert into t (k) values (?)", {"in2"}));
    EXPECT_FALSE(second.ok);
    EXPECT_TRUE(second.connection_lost) << second.error.toStdString();
    EXPECT_FALSE(tx.commit());

    db::Rows rows = session.query("select count(*) as c from t");
    ASSERT_TRUE(rows.ok()) << rows.error().toStdString();
    EXPECT_EQ(rows.integer("c"), 0);
}

// A write whose answer never came (here: it waited for a lock past the read
// timeout) may still be applied by the server, so it is never sent again:
// the counter goes up once.
TEST_F(SessionTest, AWriteCutOffByTheTimeoutIsNotSentAgain) {
    ASSERT_TRUE(session.execute(db::Statement("insert into t (k, n) values (?, ?)", {"c", 0})).ok);
    db::Session holder;
    ASSERT_TRUE(holder.connect(*settings));
    db::Transaction lock(holder);
    ASSERT_TRUE(lock.begin());
    ASSERT_TRUE(holder.query(db::Statement("select n from t where k=? for update", {"c"})).ok());

    db::ConnectionSettings impatient = *settings;
    impatient.io_timeout_seconds = 1;
    db::Session writer;
    ASSERT_TRUE(writer.connect(impatient));
    db::Outcome cut = writer.execute(db::Statement("update t set n=n+1 where k=?", {"c"}));
    EXPECT_FALSE(cut.ok);
    EXPECT_TRUE(cut.connection_lost) << cut.error.toStdString();
    ASSERT_TRUE(lock.commit());

    // The server applies the waiting update once the lock is free.
    qint64 n = 0;
    for (int i = 0; i < 500 && n == 0; ++i) {
        n = session.query(db::Statement("select n from t where k=?", {"c"})).integer("n");
        if (n == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(n, 1);
    db::Rows next = writer.query(db::Statement("select n from t where k=?", {"c"}));
    ASSERT_TRUE(next.ok()) << next.error().toStdString();
    EXPECT_EQ(next.integer("n"), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(session.query(db::Statement("select n from t where k=?", {"c"})).integer("n"), 1);
}

TEST(SessionConnection, ClientCharacterSetIsGbk) {
    db::Session s;
    ASSERT_TRUE(s.connect(testing_support::server_settings()));
    db::Rows rows = s.query("select @@character_set_client as c, @@character_set_results as r");
    EXPECT_EQ(rows.text("c"), "gbk");
    EXPECT_EQ(rows.text("r"), "gbk");
}

// glibc's GBK takes characters that the server's gbk does not have ("€" as
// 0x80): they must be refused like any other character outside GBK.
TEST_F(SessionTest, CharacterTheServerCannotKeepIsRefusedByName) {
    for (const char* text : {"€", "价格 5€"}) {
        db::Outcome o = session.execute(db::Statement("insert into t (k, txt) values (?, ?)", {"e", QString::fromUtf8(text)}));
        EXPECT_FALSE(o.ok) << text;
        EXPECT_EQ(o.error, QString::fromUtf8("文本中含有无法保存的字符“€”，请修改后再试。"));
    }
    EXPECT_EQ(session.query("select count(*) as c from t").integer("c"), 0);
}

// Every character the encoder accepts is stored and read back unchanged, with
// the very bytes the encoder made. The session runs non-strict here, so that
// a character the server cannot keep turns into "?" instead of failing its
// whole batch.
TEST_F(SessionTest, EveryCharacterTheEncoderAcceptsComesBackFromTheServer) {
    ASSERT_TRUE(session.execute("create temporary table walk (cp int primary key, c varchar(4)) default charset gbk").ok);
    ASSERT_TRUE(session.execute("set session sql_mode=''").ok);
    std::vector<char32_t> accepted;
    for (char32_t cp = 0; cp <= 0xFFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        if (db::encode_gbk(QString::fromUcs4(&cp, 1))) accepted.push_back(cp);
    }
    ASSERT_GT(accepted.size(), 21000u);
    constexpr size_t kBatch = 500;
    for (size_t from = 0; from < accepted.size(); from += kBatch) {
        size_t to = std::min(accepted.size(), from + kBatch);
        QString sql = "insert into walk (cp, c) values (?, ?)" + QString(",(?, ?)").repeated(int(to - from - 1));
        db::Values values;
        for (size_t i = from; i < to; ++i) {
            values.emplace_back(qint64(accepted[i]));
            values.push_back(QString::fromUcs4(&accepted[i], 1));
        }
        ASSERT_TRUE(session.execute(db::Statement(db::Sql::trusted(sql), values)).ok);
    }
    db::Rows rows = session.query("select cp, c, hex(c) as h from walk order by cp");
    ASSERT_EQ(size_t(rows.row_count()), accepted.size()) << rows.error().toStdString();
    QStringList differences;
    for (const db::Row& row : rows) {
        char32_t cp = char32_t(row.integer("cp"));
        QString sent = QString::fromUcs4(&cp, 1);
        QString bytes = QString::fromLatin1(db::encode_gbk(sent)->toHex().toUpper());
        if (row.text("c") != sent || row.text("h") != bytes)
            differences << QString("U+%1 %2 sent %3, back %4").arg(uint(cp), 4, 16, QChar('0')).arg(sent, bytes, row.text("h"));
    }
    EXPECT_TRUE(differences.isEmpty()) << differences.size() << " differences:\n"
                                       << differences.mid(0, 60).join("\n").toStdString();
}

TEST_F(SessionTest, ValueOverTheServersPacketLimitIsRefusedAndTheConnectionStays) {
    qint64 limit = session.query("select @@max_allowed_packet as m").integer("m");
    ASSERT_GT(limit, 0);
    QString huge(int(limit) + 1, QChar('a'));
    db::Outcome o = session.execute(db::Statement("insert into t (k, big) values (?, ?)", {"h", huge}));
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(o.error.startsWith(QString::fromUtf8("要保存的内容太大"))) << o.error.toStdString();
    // The same for text that is all GBK double bytes, counted as bytes.
    QString wide(int(limit / 2) + 1, QChar(0x4E2D));
    EXPECT_FALSE(session.query(db::Statement("select length(?) as n", {wide})).ok());

    EXPECT_TRUE(session.execute(db::Statement("insert into t (k, txt) values (?, ?)", {"next", "ok"})).ok);
    EXPECT_EQ(session.query(db::Statement("select length(?) as n", {QString(1 << 20, QChar('b'))})).integer("n"), 1 << 20);
    EXPECT_EQ(session.query("select count(*) as c from t").integer("c"), 1);
}

// The packet limit is read along with the first request of fixed statements
// and kept for a connection made again to the same server: a large statement
// then sends no read of its own.
TEST_F(SessionTest, ThePacketLimitIsReadOnceAndKeptAcrossConnections) {
    const db::Statement large("insert into t (k, big) values (?, ?)", {"L", QString(4000, QChar('b'))});
    auto selects = [&] { return session.query("show session status like 'Com_select'").text("Value").toLongLong(); };
    db::Session fresh_session;
    ASSERT_TRUE(session.connect(*settings));
    EXPECT_EQ(session.query_together({"select 1 as a", "select 2 as b"}).back().integer("b"), 2);
    const qint64 before = selects();
    ASSERT_TRUE(session.execute(large).ok);
    EXPECT_EQ(selects(), before);
    ASSERT_TRUE(session.execute("delete from t").ok);
    ASSERT_TRUE(session.connect(*settings));  // a new connection, its counters from zero
    ASSERT_TRUE(session.execute(large).ok);
    EXPECT_EQ(selects(), 0);
    // Without the request of fixed statements, the first large one reads it.
    ASSERT_TRUE(fresh_session.connect(*settings));
    ASSERT_TRUE(fresh_session.execute(db::Statement("select length(?) as n", {QString(4000, QChar('c'))})).ok);
    EXPECT_EQ(fresh_session.query("show session status like 'Com_select'").text("Value").toLongLong(), 2);
}

// The other way round: every double-byte code the server's gbk has is a
// character the encoder accepts, with the same bytes.
TEST_F(SessionTest, EveryDoubleByteCodeOfTheServerIsAcceptedByTheEncoder) {
    db::Rows rows = session.query(
        "with recursive lead (b) as (select 129 union all select b + 1 from lead where b < 254), "
        "trail (b) as (select 64 union all select b + 1 from trail where b < 254) "
        "select hex(char(lead.b * 256 + trail.b using gbk)) as g, "
        "hex(convert(char(lead.b * 256 + trail.b using gbk) using utf8mb4)) as u "
        "from lead, trail where trail.b <> 127 order by g");
    ASSERT_EQ(rows.row_count(), 126 * 190) << rows.error().toStdString();
    QStringList differences;
    int kept = 0;
    for (const db::Row& row : rows) {
        if (row.text("u") == "3F") continue;  // not a character of the server's gbk
        ++kept;
        QString character = QString::fromUtf8(QByteArray::fromHex(row.text("u").toLatin1()));
        auto bytes = db::encode_gbk(character);
        if (!bytes || QString::fromLatin1(bytes->toHex().toUpper()) != row.text("g"))
            differences << row.text("g") + " " + character;
    }
    EXPECT_GT(kept, 21000);
    EXPECT_TRUE(differences.isEmpty()) << differences.size() << " differences:\n"
                                       << differences.mid(0, 60).join("\n").toStdString();
}

// Fixed statements sent together come back in order, each as if sent alone:
// one that fails keeps neither the ones before nor the ones after from
// running. The request after it is a single statement again.
TEST_F(SessionTest, StatementsSentTogetherAnswerEachInTurn) {
    ASSERT_TRUE(session.execute(db::Statement("insert into t (k, n) values (?, ?)", {"a", 7})).ok);
    quint64 before = session.statement_count();
    std::vector<db::Rows> rows = session.query_together({
        "set names 'gbk' ",
        "select n from t where k='a'",
        "select * from no_such_table",
        "update t set n=8 where k='a'",
        "select n, 'x' as w from t where k='a'",
    });
    EXPECT_EQ(session.statement_count() - before, 5u);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_TRUE(rows[0].ok());
    EXPECT_EQ(rows[1].integer("n"), 7);
    EXPECT_FALSE(rows[2].ok());
    EXPECT_FALSE(rows[2].connection_lost());
    EXPECT_TRUE(rows[3].ok()) << rows[3].error().toStdString();
    EXPECT_EQ(rows[4].integer("n"), 8);
    EXPECT_EQ(rows[4].text("w"), "x");

    EXPECT_FALSE(session.query(db::Sql::trusted("select 1; select 2")).ok());
    EXPECT_EQ(session.query("select count(*) as c from t").integer("c"), 1);
    // Texts that are not single fixed statements are refused, the rest still run.
    rows = session.query_together({"select 1 as a; delete from t", "select ? as b", "select 3 as c"});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FALSE(rows[0].ok());
    EXPECT_FALSE(rows[1].ok());
    EXPECT_EQ(rows[2].integer("c"), 3);
    EXPECT_EQ(session.query("select count(*) as c from t").integer("c"), 1);
}

// A statement whose values do not match its placeholders is refused before
// anything is sent, on its first run as on a later one.
TEST_F(SessionTest, ValuesThatDoNotMatchThePlaceholdersAreRefused) {
    for (int run = 0; run < 3; ++run) {
        EXPECT_FALSE(session.execute(db::Statement("insert into t (k, n) values (?, ?)", {"a", 1, 2})).ok);
        EXPECT_FALSE(session.execute(db::Statement("insert into t (k, n) values (?, ?)", {"a"})).ok);
        // A question mark inside a quoted text or a comment is no placeholder.
        EXPECT_TRUE(session.execute(db::Statement("insert into t (k, txt) values (?, 'why?') -- or?", {QString::number(run)})).ok);
    }
    EXPECT_EQ(session.query("select count(*) as c from t where txt='why?'").integer("c"), 3);
    EXPECT_EQ(session.query("select count(*) as c from t").integer("c"), 3);
}

// Many rows read on both paths come back cell for cell: texts of every
// length, with GBK double bytes among single ones, NULL apart from empty
// text, numbers and dates as the server writes them.
TEST_F(SessionTest, ManyRowsComeBackCellForCellOnBothPaths) {
    constexpr int kRows = 5000;
    const db::Outcome filled = session.execute(db::Statement(
                    "insert into t (k, txt, n, r, d, dt) "
                    "with recursive d (x) as (select 0 union all select x + 1 from d where x < 9), "
                    "s (i) as (select a.x + 10 * b.x + 100 * c.x + 1000 * e.x from d a, d b, d c, d e) "
                    "select lpad(i, 5, '0'), case i % 4 when 0 then null when 1 then '' else repeat('中文a', i % 9) end, "
                    "case when i % 3 = 0 then null when i % 2 = 1 then -997 * i else 997 * i end, i / 8, "
                    "date_add('2000-01-01', interval i day), timestamp('2000-01-01') + interval i * 61 second "
                    "from s where i < ?",
                    {kRows}));
    ASSERT_TRUE(filled.ok) << filled.error.toStdString();
    const QDateTime start(QDate(2000, 1, 1), QTime(0, 0));
    for (bool bound : {true, false}) {
        db::Rows rows = bound ? session.query(db::Statement("select k, txt, n, r, d, dt from t where k>=? order by k", {""}))
                              : session.query("select k, txt, n, r, d, dt from t order by k");
        ASSERT_EQ(rows.row_count(), kRows) << rows.error().toStdString();
        QStringList differences;
        for (const db::Row& row : rows) {
            const int i = row.index();
            const std::optional<QString> expected[] = {
                QString::number(i).rightJustified(5, '0'),
                i % 4 == 0 ? std::nullopt : std::optional<QString>(i % 4 == 1 ? QString() : QString("中文a").repeated(i % 9)),
                i % 3 == 0 ? std::nullopt : std::optional<QString>(QString::number(i % 2 ? -997 * i : 997 * i)),
                QString::number(i / 8.0),
                start.date().addDays(i).toString("yyyy-MM-dd"),
                start.addSecs(i * 61).toString("yyyy-MM-dd hh:mm:ss"),
            };
            for (int c = 0; c < 6; ++c)
                if (row.is_null(c) != !expected[c] || row.text(c) != expected[c].value_or(QString()))
                    differences << QString("row %1 column %2: %3").arg(i).arg(c).arg(row.is_null(c) ? "NULL" : row.text(c));
        }
        EXPECT_TRUE(differences.isEmpty()) << (bound ? "bound: " : "plain: ") << differences.size() << "\n"
                                           << differences.mid(0, 20).join("\n").toStdString();
    }
}

// Bytes that are no GBK character read as a replacement each, and the byte
// after one is read afresh; the extremes of the integers and the fractions
// of a second keep every digit.
TEST_F(SessionTest, BrokenBytesAndExtremeValuesReadBackOnBothPaths) {
    const QString columns = "x'D6D081' as a, x'8120' as b, x'' as c, x'41D6' as d, "
                            "cast(18446744073709551615 as unsigned) as u, -9223372036854775807 - 1 as m";
    for (bool bound : {true, false}) {
        db::Rows rows = bound ? session.query(db::Statement(db::Sql::trusted("select " + columns + ", ? as k"), {"k"}))
                              : session.query(db::Sql::trusted("select " + columns));
        ASSERT_EQ(rows.row_count(), 1) << rows.error().toStdString();
        EXPECT_EQ(rows.text("a"), QString::fromUtf8("中\uFFFD"));
        EXPECT_EQ(rows.text("b"), QString::fromUtf8("\uFFFD "));
        EXPECT_FALSE(rows.is_null("c"));
        EXPECT_EQ(rows.text("c"), "");
        EXPECT_EQ(rows.text("d"), QString::fromUtf8("A\uFFFD"));
        EXPECT_EQ(rows.text("u"), "18446744073709551615");
        EXPECT_EQ(rows.text("m"), "-9223372036854775808");
    }
    db::Rows times = session.query(db::Statement(
        "select cast('-12:03:04.5' as time(1)) as tm, cast('2019-03-05 08:07:09.25' as datetime(2)) as f, "
        "cast('0301-02-03' as date) as old, cast(? as double) as r, cast(0.1 as float) as fl",
        {1e300}));
    ASSERT_EQ(times.row_count(), 1) << times.error().toStdString();
    EXPECT_EQ(times.text("tm"), "-12:03:04.500000");
    EXPECT_EQ(times.text("f"), "2019-03-05 08:07:09.250000");
    EXPECT_EQ(times.text("old"), "0301-02-03");
    EXPECT_EQ(times.text("r"), "1e+300");
    EXPECT_EQ(times.text("fl"), "0.1");
}
