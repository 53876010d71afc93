/*
 * Creates databases on the shared test server and fills them. fresh_database() drops and recreates
 * one, loads the schema if asked and returns settings that name it; load_demo_data() and
 * run_sql_script() take those settings, while insert_row() and empty_all_tables() work on a
 * session the test has already opened. Whole scripts go through the C client directly, on a short
 * connection of their own that accepts several statements in one call. Most failures throw, so a
 * test cannot carry on with half a fixture.
 */
#include "support/test_db.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>
#include <mysql.h>

#include <pwd.h>
#include <unistd.h>

#include <stdexcept>

namespace testing_support {

namespace {

QString socket_path() { return QStringLiteral(QELVANT_TEST_DB_DIR "/mysqld.sock"); }

// The caller owns the handle and must close it. No password is passed, and the connection goes
// through the socket.
MYSQL* raw_connect(const db::ConnectionSettings& s) {
    MYSQL* m = mysql_init(nullptr);
    mysql_optionsv(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // Named variables keep the bytes alive while the connect call uses their pointers.
    QByteArray sock = s.socket.toUtf8(), user = s.user.toUtf8(), dbname = s.database.toUtf8();
    if (!mysql_real_connect(m, nullptr, user.constData(), nullptr, dbname.isEmpty() ? nullptr : dbname.constData(),
                            0, sock.constData(), CLIENT_MULTI_STATEMENTS)) {
        // Copied before the close, which frees the handle that holds the text.
        std::string err = mysql_error(m);
        mysql_close(m);
        throw std::runtime_error("cannot reach the test server: " + err);
    }
    return m;
}

void run_script(MYSQL* m, const QByteArray& script) {
    if (mysql_real_query(m, script.constData(), script.size()) != 0)
        throw std::runtime_error(std::string("script failed: ") + mysql_error(m));
    // Each statement's result has to be fetched before the next can be read. A null result is
    // normal for statements without rows, so only the error number tells a failure.
    do {
        if (MYSQL_RES* r = mysql_store_result(m)) mysql_free_result(r);
        if (mysql_errno(m)) throw std::runtime_error(std::string("script failed: ") + mysql_error(m));
    } while (mysql_next_result(m) == 0);
    // The loop ends both after the last statement and when a later one fails; the error number
    // tells the two apart.
    if (mysql_errno(m)) throw std::runtime_error(std::string("script failed: ") + mysql_error(m));
}

// Runs the script on its own connection, closed on every path.
void run_on_connection(const db::ConnectionSettings& s, const QByteArray& script) {
    MYSQL* m = raw_connect(s);
    try {
        run_script(m, script);
    } catch (...) {
        mysql_close(m);
        throw;
    }
    mysql_close(m);
}

}  // namespace

db::ConnectionSettings server_settings() {
    db::ConnectionSettings s;
    s.host = "localhost";
    // The test server's administrator is the user running the tests,
    // authenticated by the socket.
    const passwd* pw = getpwuid(geteuid());
    // Falls back to root when the user id has no entry in the password database.
    s.user = QString::fromLocal8Bit(pw ? pw->pw_name : "root");
    s.socket = socket_path();
    // The second run of a test that writes many rows: the forms of servers
    // that take no arrays of values.
    s.value_arrays = qEnvironmentVariableIsEmpty("QELVANT_TEST_WITHOUT_VALUE_ARRAYS");
    return s;
}

db::ConnectionSettings fresh_database(const QString& name, bool with_schema) {
    // "Score-Upload" becomes t_score_upload. Names that differ only in case or punctuation end up
    // as the same database, and the later call drops the earlier one's.
    QString dbname = "t_" + name.toLower();
    dbname.replace(QRegularExpression("[^a-z0-9_]"), "_");
    db::ConnectionSettings s = server_settings();
    // 56 characters plus the 4 of the suffix make 60 again, so the suffix is never cut off and
    // both runs keep to the same limit.
    dbname = dbname.left(s.value_arrays ? 60 : 56);
    if (!s.value_arrays) dbname += "_joi";  // beside the first run's database
    // The settings name no database yet, since connecting to one that does not exist would fail.
    // The drop removes what an earlier run left behind.
    run_on_connection(s, QStringLiteral("drop database if exists `%1`; create database `%1` default charset gbk;")
                             .arg(dbname)
                             .toUtf8());
    s.database = dbname;
    if (!with_schema) return s;
    QFile f(QStringLiteral(QELVANT_SOURCE_DIR "/schema/wq.sql"));
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("schema/wq.sql not found");
    run_sql_script(s, f.readAll());
    return s;
}

void run_sql_script(const db::ConnectionSettings& settings, const QByteArray& script_utf8) {
    run_on_connection(settings, script_utf8);
}

void load_demo_data(const db::ConnectionSettings& settings) {
    QFile demo(QStringLiteral(QELVANT_SOURCE_DIR "/schema/demo.sql"));
    // A failure here returns from this function only; the calling test goes on without the data
    // unless it checks for it.
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    run_sql_script(settings, demo.readAll());
}

void empty_all_tables(db::Session& session) {
    db::Rows tables = session.query(
        "select table_name as t from information_schema.tables where table_schema=database() and "
        "table_type='BASE TABLE'");
    if (!tables.ok()) throw std::runtime_error("cannot list the tables: " + tables.error().toStdString());
    // Deleting rows keeps triggers and auto-increment counters as they are. Tables are emptied in
    // the order the server lists them, so a foreign key that forbids a delete would end in the
    // exception below.
    for (const db::Row& table : tables) {
        // The names come from the server's own catalogue, not from input.
        db::Outcome o = session.execute(db::Sql::trusted("delete from `" + table.text("t") + "`"));
        if (!o.ok) throw std::runtime_error("cannot empty " + table.text("t").toStdString() + ": " + o.error.toStdString());
    }
}

void insert_row(db::Session& session, const QString& table, Columns columns) {
    QStringList names, marks;
    db::Values values;
    // Names, marks and values grow together, so the nth mark belongs to the nth column: two
    // columns a and b give (a,b) values (?,?). Only the values are bound; table and column names
    // enter the text unquoted, so a reserved word must bring its own backquotes.
    for (const auto& [name, value] : columns) {
        names << QString::fromUtf8(name);
        marks << "?";
        values.push_back(value);
    }
    db::Outcome o = session.execute(
        db::Statement(db::Sql::trusted("insert into " + table + " (" + names.join(",") + ") values (" + marks.join(",") + ")"), values));
    if (!o.ok) throw std::runtime_error("fixture insert into " + table.toStdString() + " failed: " + o.error.toStdString());
}

}  // namespace testing_support
