#pragma once

#include "platform/db/rows.h"
#include "platform/db/statement.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

namespace db {

struct ConnectionSettings {
    QString host;
    QString user;
    QString password;
    QString database;
    unsigned port = 0;   // 0: the client library's default
    QString socket;      // empty: the client library's default
    // How long one read from or write to the server may wait. A statement on
    // a server that has stopped answering fails after it, as on a lost
    // connection, instead of holding the program.
    unsigned io_timeout_seconds = 60;
};

// What a statement that returns no rows did.
struct Outcome {
    bool ok = false;
    qint64 affected_rows = 0;   // rows matched (found-rows semantics)
    QString error;
    explicit operator bool() const { return ok; }
};

// The one connection to the server. Every statement goes through it with its
// values bound; a statement and the copying out of its rows are one unit under
// the session's lock, so threads never interleave. Text travels as GBK: text
// that GBK cannot hold fails the statement with a message, nothing is stored
// as "?". A statement whose values exceed what the server accepts in one
// packet is refused before it is sent, so the connection stays. There is no
// reconnect.
class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool connect(const ConnectionSettings& settings);
    bool is_connected() const;
    void close();
    QString connect_error() const { return connect_error_; }

    Rows query(const Statement& statement);
    Outcome execute(const Statement& statement);

    // The largest packet the server and the client library both take (0
    // without a connection), for statements that size their batches by it.
    quint64 max_packet() const;

    // Statements run since the session was made; for benchmarks.
    quint64 statement_count() const { return statements_.load(); }

    // The lock that makes a statement with its rows, or a whole transaction,
    // one unit against other threads.
    std::recursive_mutex& lock() { return mutex_; }

    struct Impl;  // the connection and its prepared statements

private:
    std::unique_ptr<Impl> d_;
    mutable std::recursive_mutex mutex_;
    std::atomic<quint64> statements_{0};
    QString connect_error_;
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
// The message a statement fails with when one of the texts holds a character
// the server's gbk cannot keep; empty when all of them fit. Forms check their
// texts with it before the first statement, so that nothing is half saved.
QString gbk_refusal(const QStringList& texts);

}  // namespace db
