#pragma once

#include "platform/db/rows.h"
#include "platform/db/statement.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace db {

struct ConnectionSettings {
    QString host;
    QString user;
    QString password;
    QString database;
    unsigned port = 0;   // 0: the client library's default
    QString socket;      // empty: the client library's default
    // How long connecting, and one read from or write to the server, may
    // wait. A statement on a server that has stopped answering fails after
    // it, as on a lost connection, instead of holding the program.
    unsigned io_timeout_seconds = 60;
    // Off: writes of many rows take the forms of servers that take no arrays
    // of values, on any server (so that those forms can be run here too).
    bool value_arrays = true;
};

// What a statement that returns no rows did.
struct Outcome {
    bool ok = false;
    qint64 affected_rows = 0;   // rows matched (found-rows semantics)
    QString error;
    // The server could not be reached: the connection was lost, or could not
    // be made again. A write that failed so may still have been applied.
    bool connection_lost = false;
    explicit operator bool() const { return ok; }
};

// The one connection to the server. Every statement goes through it with its
// values bound; a statement and the copying out of its rows are one unit under
// the session's lock, so threads never interleave. Text travels as GBK: text
// that GBK cannot hold fails the statement with a message, nothing is stored
// as "?". A statement whose values exceed what the server accepts in one
// packet is refused before it is sent, so the connection stays.
//
// A connection that is gone (the server restarted, stopped answering past
// the timeout, or killed it) fails its statement; the next statement outside
// a transaction connects again first, with every option of the first
// connect, and a fresh statement cache. No statement is ever sent twice: a
// write cut off may have been applied. Inside a transaction nothing connects
// again: its statements fail until it ends. The client library's own
// reconnect stays off.
class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Connects, and keeps the settings for connecting again later, also when
    // this first connect fails. close() forgets them.
    bool connect(const ConnectionSettings& settings);
    bool is_connected() const;
    void close();
    QString connect_error() const;

    Rows query(const Statement& statement);
    Outcome execute(const Statement& statement);
    // Fixed statements without values, sent to the server in one request:
    // their results in order. A statement that fails does not keep the
    // others from running, as if each had been sent alone.
    std::vector<Rows> query_together(const std::vector<Sql>& statements);
    // A statement that returns no rows, run once for each row of values: a
    // value for every placeholder, the values of one placeholder all of one
    // kind or NULL. Where the server takes arrays of values (MariaDB 10.2 and
    // later), the rows travel in one request per packet-full, prepared in the
    // same request: one round trip for thousands of rows, whatever the
    // statement's size. Elsewhere each row is one run of the statement. The
    // rows matched in all. A failure stops there, and what earlier requests
    // or runs wrote stays: run it inside a transaction that the failure
    // rolls back.
    Outcome execute_each(const Sql& statement, const std::vector<Values>& rows);
    // Whether execute_each sends its rows as arrays.
    bool takes_value_arrays() const;

    // The largest packet the server and the client library both take (0
    // without a connection), for statements that size their batches by it.
    // It is read from the server once, the first time it is needed (or along
    // with the first request of fixed statements), and kept for connections
    // made again to the same server.
    quint64 max_packet() const;

    // Statements run since the session was made; for benchmarks.
    quint64 statement_count() const { return statements_.load(); }

    // The lock that makes a statement with its rows, or a whole transaction,
    // one unit against other threads.
    std::recursive_mutex& lock() { return mutex_; }

    struct Impl;  // the connection and its prepared statements

private:
    friend class Transaction;
    std::unique_ptr<Impl> d_;
    mutable std::recursive_mutex mutex_;
    std::atomic<quint64> statements_{0};
};

// Begin to commit or rollback as one unit: the session's lock is held
// throughout. Destroyed without commit, it rolls back.
class Transaction {
public:
    explicit Transaction(Session& session);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool begin();
    bool commit();
    void rollback();
    bool active() const { return active_; }

private:
    Session& session_;
    std::unique_lock<std::recursive_mutex> guard_;
    bool active_ = false;
};

// Strict GBK conversion, shared by the session and by anything that measures
// text in GBK bytes. encode accepts exactly the characters the server's gbk
// character set stores; it fails (nullopt) on any other and reports it in
// *bad when given.
std::optional<QByteArray> encode_gbk(const QString& text, QString* bad = nullptr);
QString decode_gbk(const QByteArray& bytes);
// decode_gbk's characters added to the end of a UTF-16 buffer.
void append_gbk(const char* bytes, size_t size, std::vector<char16_t>& out);
// The message a statement fails with when one of the texts holds a character
// the server's gbk cannot keep; empty when all of them fit. Forms check their
// texts with it before the first statement, so that nothing is half saved.
QString gbk_refusal(const QStringList& texts);

}  // namespace db
