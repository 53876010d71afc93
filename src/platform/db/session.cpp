#include "platform/db/session.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>

#include <mysql.h>
#include <poll.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace db {

namespace {

std::once_flag library_once;

// Prepared statements are kept per SQL text: a statement that runs again
// (the same list for another item, one insert per row) costs one round trip.
constexpr int kStatementCacheSize = 64;

QString server_text(const char* s) {
    QByteArray bytes(s ? s : "");
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString out = utf8.decode(bytes);
    return utf8.hasError() ? decode_gbk(bytes) : out;
}

// The message refusing text that holds a character GBK cannot keep (the one
// encode_gbk reported): what gbk_refusal and a failed statement both say.
QString refusal(const QString& bad) {
    return QStringLiteral("文本中含有无法保存的字符“%1”，请修改后再试。").arg(bad);
}

}  // namespace

QString gbk_refusal(const QStringList& texts) {
    for (const QString& text : texts) {
        QString bad;
        if (!encode_gbk(text, &bad)) return refusal(bad);
    }
    return {};
}

namespace {

QString too_large(quint64 size, quint64 limit) {
    return QStringLiteral("要保存的内容太大（%1 字节），超过了数据库服务器一次能接收的 %2 字节，请减少内容后再试。")
        .arg(size)
        .arg(limit);
}

// Room for a packet's header and a command's fixed fields.
constexpr quint64 kPacketOverhead = 64;

// A number's text (the shortest that reads back the same, for reals) added
// as a cell, straight from its characters.
template <typename T>
void add_number(RowCells& cells, T v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    cells.add_gbk(buf, size_t(r.ptr - buf));
}

// A date "yyyy-MM-dd", a time "hh:mm:ss" (negative with "-", fractions of a
// second as six digits when there are any), or both, added as a cell.
void add_time(RowCells& cells, const MYSQL_TIME& t, enum_field_types type) {
    char buf[96];
    int n = 0;
    auto put = [&](const char* format, auto... v) {
        n += std::snprintf(buf + n, sizeof buf - size_t(n), format, v...);
    };
    const bool date = type != MYSQL_TYPE_TIME;
    const bool clock = type != MYSQL_TYPE_DATE && type != MYSQL_TYPE_NEWDATE;
    if (date) put("%04u-%02u-%02u", t.year, t.month, t.day);
    if (date && clock) put(" ");
    if (clock) {
        if (type == MYSQL_TYPE_TIME && t.neg) put("-");
        put("%02u:%02u:%02u", t.hour, t.minute, t.second);
        if (t.second_part) put(".%06lu", t.second_part);
    }
    cells.add_gbk(buf, size_t(std::min<int>(n, int(sizeof buf) - 1)));
}

MYSQL_TIME to_mysql_time(const QDate& d, const QTime& t, enum_field_types type) {
    MYSQL_TIME mt;
    std::memset(&mt, 0, sizeof mt);
    mt.year = unsigned(d.year());
    mt.month = unsigned(d.month());
    mt.day = unsigned(d.day());
    mt.hour = unsigned(t.hour());
    mt.minute = unsigned(t.minute());
    mt.second = unsigned(t.second());
    mt.time_type = type == MYSQL_TYPE_DATE ? MYSQL_TIMESTAMP_DATE : MYSQL_TIMESTAMP_DATETIME;
    return mt;
}

bool is_integer_type(enum_field_types t) {
    switch (t) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR:
        return true;
    default:
        return false;
    }
}

bool is_time_type(enum_field_types t) {
    switch (t) {
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
    case MYSQL_TYPE_TIME:
        return true;
    default:
        return false;
    }
}

}  // namespace

namespace {

// The outcome of one round trip: rows (when the statement returns any) or the
// number of rows it matched.
struct Run {
    bool ok = false;
    QString error;
    unsigned err = 0;             // the client library's or the server's error number
    bool connection_lost = false;
    bool has_rows = false;
    QStringList columns;
    RowCells cells;
    qint64 affected = 0;
};

Run text_failure(MYSQL* m) {
    Run r;
    r.error = server_text(mysql_error(m));
    r.err = mysql_errno(m);
    return r;
}

Run statement_failure(MYSQL_STMT* stmt) {
    Run r;
    r.error = server_text(mysql_stmt_error(stmt));
    r.err = mysql_stmt_errno(stmt);
    return r;
}

// The result of the text statement the connection has just run. Its rows
// are read as they arrive and decoded straight into the cells, without the
// client library keeping a copy of the whole result first.
Run read_text_result(MYSQL* m) {
    Run r;
    MYSQL_RES* res = mysql_use_result(m);
    if (!res) {
        if (mysql_field_count(m) != 0) return text_failure(m);
        r.ok = true;
        r.affected = qint64(mysql_affected_rows(m));
        return r;
    }
    unsigned n = mysql_num_fields(res);
    MYSQL_FIELD* fields = mysql_fetch_fields(res);
    for (unsigned i = 0; i < n; ++i) r.columns << server_text(fields[i].name);
    r.cells.set_column_count(int(n));
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        unsigned long* lengths = mysql_fetch_lengths(res);
        for (unsigned i = 0; i < n; ++i) {
            if (row[i])
                r.cells.add_gbk(row[i], lengths[i]);
            else
                r.cells.add_null();
        }
        r.cells.end_row();
    }
    // The end of the rows, or a read that failed on the way.
    if (mysql_errno(m) != 0) {
        Run failed = text_failure(m);
        mysql_free_result(res);
        return failed;
    }
    mysql_free_result(res);
    r.ok = r.has_rows = true;
    return r;
}

// Typed parameter buffers that live until the statement has run.
struct ParamBuffers {
    std::vector<MYSQL_BIND> binds;
    std::vector<QByteArray> texts;
    std::vector<unsigned long> lengths;
    std::vector<long long> integers;
    std::vector<double> reals;
    std::vector<MYSQL_TIME> times;

    bool build(const Values& values, QString* error) {
        size_t n = values.size();
        binds.assign(n, MYSQL_BIND{});
        texts.resize(n);
        lengths.assign(n, 0);
        integers.assign(n, 0);
        reals.assign(n, 0);
        times.assign(n, MYSQL_TIME{});
        for (size_t i = 0; i < n; ++i) {
            MYSQL_BIND& b = binds[i];
            std::memset(&b, 0, sizeof b);
            const auto& v = values[i].storage();
            if (std::holds_alternative<Null>(v)) {
                b.buffer_type = MYSQL_TYPE_NULL;
            } else if (auto* s = std::get_if<QString>(&v)) {
                QString bad;
                auto bytes = encode_gbk(*s, &bad);
                if (!bytes) {
                    *error = refusal(bad);
                    return false;
                }
                texts[i] = *bytes;
                lengths[i] = (unsigned long)texts[i].size();
                b.buffer_type = MYSQL_TYPE_STRING;
                b.buffer = texts[i].data();
                b.buffer_length = lengths[i];
                b.length = &lengths[i];
            } else if (auto* x = std::get_if<qint64>(&v)) {
                integers[i] = *x;
                b.buffer_type = MYSQL_TYPE_LONGLONG;
                b.buffer = &integers[i];
            } else if (auto* d = std::get_if<double>(&v)) {
                reals[i] = *d;
                b.buffer_type = MYSQL_TYPE_DOUBLE;
                b.buffer = &reals[i];
            } else if (auto* date = std::get_if<QDate>(&v)) {
                times[i] = to_mysql_time(*date, QTime(0, 0), MYSQL_TYPE_DATE);
                b.buffer_type = MYSQL_TYPE_DATE;
                b.buffer = &times[i];
            } else if (auto* dt = std::get_if<QDateTime>(&v)) {
                times[i] = to_mysql_time(dt->date(), dt->time(), MYSQL_TYPE_DATETIME);
                b.buffer_type = MYSQL_TYPE_DATETIME;
                b.buffer = &times[i];
            }
        }
        return true;
    }
};

// What a value adds, at most, to a request that carries values as arrays:
// its indicator, its length and its data (a GBK character takes at most two
// bytes, a number or a date at most 16).
quint64 array_wire_size(const Value& v) {
    if (const auto* text = std::get_if<QString>(&v.storage())) return 10 + 2 * quint64(text->size());
    return 17;
}

// Column-wise parameter arrays for rows [from, to) of a run of rows: per
// placeholder one array of values and, where any is NULL, one of
// indicators. The values of a placeholder must be of one kind (or NULL),
// since the request names each placeholder's type once.
struct ArrayBuffers {
    std::vector<MYSQL_BIND> binds;
    std::vector<QByteArray> text;                       // per placeholder: its texts one after another
    std::vector<std::vector<char*>> pointers;           // per placeholder: where each text starts
    std::vector<std::vector<unsigned long>> lengths;
    std::vector<std::vector<long long>> integers;
    std::vector<std::vector<double>> reals;
    std::vector<std::vector<MYSQL_TIME>> times;
    std::vector<std::vector<MYSQL_TIME*>> time_pointers;  // dates go as an array of pointers, like texts
    std::vector<std::vector<char>> indicators;

    // Placeholder c's numbers of kind T, 0 where NULL.
    template <typename T, typename Out>
    static void fill_numbers(std::vector<Out>& out, const std::vector<Values>& rows, size_t from, size_t to, size_t c) {
        out.assign(to - from, 0);
        for (size_t r = from; r < to; ++r)
            if (const auto* x = std::get_if<T>(&rows[r][c].storage())) out[r - from] = *x;
    }

    bool build(const std::vector<Values>& rows, size_t from, size_t to, size_t width, QString* error) {
        const size_t n = to - from;
        binds.assign(width, MYSQL_BIND{});
        text.assign(width, {});
        pointers.assign(width, {});
        lengths.assign(width, {});
        integers.assign(width, {});
        reals.assign(width, {});
        times.assign(width, {});
        time_pointers.assign(width, {});
        indicators.assign(width, {});
        for (size_t c = 0; c < width; ++c) {
            // The placeholder's kind: that of its first value that is not NULL.
            size_t kind = std::variant_npos;
            bool nulls = false;
            for (size_t r = from; r < to; ++r) {
                const Value& v = rows[r][c];
                if (v.is_null()) {
                    nulls = true;
                } else if (kind == std::variant_npos) {
                    kind = v.storage().index();
                } else if (v.storage().index() != kind) {
                    *error = QStringLiteral("values of placeholder %1 are of different kinds").arg(c + 1);
                    return false;
                }
            }
            MYSQL_BIND& b = binds[c];
            std::memset(&b, 0, sizeof b);
            if (nulls) {
                indicators[c].assign(n, char(STMT_INDICATOR_NONE));
                for (size_t r = from; r < to; ++r)
                    if (rows[r][c].is_null()) indicators[c][r - from] = char(STMT_INDICATOR_NULL);
                b.u.indicator = indicators[c].data();
            }
            switch (kind) {
            case std::variant_npos:  // every value NULL
            case 1: {                // text
                std::vector<qsizetype> starts(n, 0);
                lengths[c].assign(n, 0);
                for (size_t r = from; r < to; ++r) {
                    const auto* s = std::get_if<QString>(&rows[r][c].storage());
                    if (!s) continue;
                    QString bad;
                    auto bytes = encode_gbk(*s, &bad);
                    if (!bytes) {
                        *error = refusal(bad);
                        return false;
                    }
                    starts[r - from] = text[c].size();
                    lengths[c][r - from] = (unsigned long)bytes->size();
                    text[c] += *bytes;
                }
                // The texts stay where they are from here on.
                pointers[c].assign(n, nullptr);
                for (size_t i = 0; i < n; ++i) pointers[c][i] = text[c].data() + starts[i];
                b.buffer_type = MYSQL_TYPE_STRING;
                b.buffer = pointers[c].data();
                b.length = lengths[c].data();
                break;
            }
            case 2:  // integer
                fill_numbers<qint64>(integers[c], rows, from, to, c);
                b.buffer_type = MYSQL_TYPE_LONGLONG;
                b.buffer = integers[c].data();
                break;
            case 3:  // real
                fill_numbers<double>(reals[c], rows, from, to, c);
                b.buffer_type = MYSQL_TYPE_DOUBLE;
                b.buffer = reals[c].data();
                break;
            case 4:    // date
            case 5: {  // date and time
                const enum_field_types type = kind == 4 ? MYSQL_TYPE_DATE : MYSQL_TYPE_DATETIME;
                times[c].assign(n, MYSQL_TIME{});
                for (size_t r = from; r < to; ++r) {
                    const auto& v = rows[r][c].storage();
                    if (const auto* date = std::get_if<QDate>(&v))
                        times[c][r - from] = to_mysql_time(*date, QTime(0, 0), type);
                    else if (const auto* dt = std::get_if<QDateTime>(&v))
                        times[c][r - from] = to_mysql_time(dt->date(), dt->time(), type);
                }
                time_pointers[c].assign(n, nullptr);
                for (size_t i = 0; i < n; ++i) time_pointers[c][i] = &times[c][i];
                b.buffer_type = type;
                b.buffer = time_pointers[c].data();
                break;
            }
            }
        }
        return true;
    }
};

Run fetch_prepared(MYSQL_STMT* stmt, MYSQL_RES* meta) {
    if (mysql_stmt_store_result(stmt) != 0) {
        mysql_free_result(meta);
        return statement_failure(stmt);
    }
    Run r;
    unsigned n = mysql_num_fields(meta);
    MYSQL_FIELD* fields = mysql_fetch_fields(meta);
    std::vector<MYSQL_BIND> out(n);
    std::vector<long long> ints(n);
    std::vector<float> floats(n);
    std::vector<double> doubles(n);
    std::vector<MYSQL_TIME> times(n);
    std::vector<QByteArray> strings(n);
    std::vector<unsigned long> lengths(n);
    std::vector<my_bool> nulls(n), errors(n);
    for (unsigned i = 0; i < n; ++i) {
        MYSQL_BIND& b = out[i];
        std::memset(&b, 0, sizeof b);
        enum_field_types t = fields[i].type;
        r.columns << server_text(fields[i].name);
        if (is_integer_type(t)) {
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &ints[i];
            b.is_unsigned = (fields[i].flags & UNSIGNED_FLAG) ? 1 : 0;
        } else if (t == MYSQL_TYPE_FLOAT) {
            b.buffer_type = MYSQL_TYPE_FLOAT;
            b.buffer = &floats[i];
        } else if (t == MYSQL_TYPE_DOUBLE) {
            b.buffer_type = MYSQL_TYPE_DOUBLE;
            b.buffer = &doubles[i];
        } else if (is_time_type(t)) {
            b.buffer_type = t == MYSQL_TYPE_NEWDATE ? MYSQL_TYPE_DATE : t;
            b.buffer = &times[i];
        } else {
            strings[i].resize(qsizetype(fields[i].max_length) + 1);
            b.buffer_type = MYSQL_TYPE_STRING;
            b.buffer = strings[i].data();
            b.buffer_length = (unsigned long)strings[i].size();
        }
        b.length = &lengths[i];
        b.is_null = &nulls[i];
        b.error = &errors[i];
    }
    if (n && mysql_stmt_bind_result(stmt, out.data()) != 0) {
        r = statement_failure(stmt);
        mysql_stmt_free_result(stmt);
        mysql_free_result(meta);
        return r;
    }
    r.ok = r.has_rows = true;
    r.cells.reserve(size_t(mysql_stmt_num_rows(stmt)));
    r.cells.set_column_count(int(n));
    for (;;) {
        int rc = mysql_stmt_fetch(stmt);
        if (rc == MYSQL_NO_DATA) break;
        if (rc == 1) {
            r.ok = false;
            r.error = server_text(mysql_stmt_error(stmt));
            r.err = mysql_stmt_errno(stmt);
            break;
        }
        for (unsigned i = 0; i < n; ++i) {
            if (nulls[i]) {
                r.cells.add_null();
                continue;
            }
            enum_field_types t = fields[i].type;
            if (is_integer_type(t) && out[i].is_unsigned)
                add_number(r.cells, (unsigned long long)ints[i]);
            else if (is_integer_type(t))
                add_number(r.cells, ints[i]);
            else if (t == MYSQL_TYPE_FLOAT)
                add_number(r.cells, floats[i]);
            else if (t == MYSQL_TYPE_DOUBLE)
                add_number(r.cells, doubles[i]);
            else if (is_time_type(t))
                add_time(r.cells, times[i], t);
            else
                r.cells.add_gbk(strings[i].constData(), std::min<unsigned long>(lengths[i], out[i].buffer_length));
        }
        r.cells.end_row();
    }
    mysql_stmt_free_result(stmt);
    mysql_free_result(meta);
    return r;
}

}  // namespace

namespace {

// What an executed statement gave: its rows, or the number of rows it matched.
Run executed(MYSQL_STMT* stmt) {
    MYSQL_RES* meta = mysql_stmt_result_metadata(stmt);
    if (meta) return fetch_prepared(stmt, meta);
    Run r;
    r.ok = true;
    r.affected = qint64(mysql_stmt_affected_rows(stmt));
    return r;
}

// Errors after which the connection is gone: the server went away or dropped
// it, a read or write timed out, the connection was killed, or the server is
// shutting down or timed the connection out.
bool is_lost_connection(unsigned err) {
    switch (err) {
    case 2006:  // CR_SERVER_GONE_ERROR
    case 2013:  // CR_SERVER_LOST (also a read or write past the timeout)
    case 2055:  // CR_SERVER_LOST_EXTENDED
    case 5013:  // CR_ERR_NET_READ: the socket failed under a read
    case 5014:  // CR_ERR_NET_WRITE: the server closed the socket before a write
    case 1927:  // ER_CONNECTION_KILLED
    case 1053:  // ER_SERVER_SHUTDOWN
    case 4031:  // ER_CLIENT_INTERACTION_TIMEOUT (MySQL)
        return true;
    default:
        return false;
    }
}

// Whether the server has closed an idle connection (a restart, a kill, its
// own idle timeout): on an idle connection the server sends nothing, so
// anything to read is its farewell. Looked at before a statement is sent, so
// that the statement can go over a new connection instead of failing. Over
// TLS, records the library has not read yet may be waiting; it is not
// looked at then.
bool closed_by_server(MYSQL* m) {
    if (mysql_get_ssl_cipher(m)) return false;
    const my_socket fd = mysql_get_socket(m);
    if (fd == my_socket(-1)) return true;
    pollfd p{int(fd), short(POLLIN | POLLRDHUP), 0};
    return ::poll(&p, 1, 0) > 0;
}

// The placeholders of a statement and whether it holds a statement separator:
// `?` and `;` outside quoted texts, quoted names and comments.
struct Marks {
    size_t placeholders = 0;
    bool separator = false;
};

Marks marks_of(const QString& sql) {
    Marks m;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == '\'' || c == '"' || c == '`') {
            for (++i; i < n && sql[i] != c; ++i)
                if (sql[i] == '\\' && c != '`') ++i;
        } else if (c == '#' || (c == '-' && i + 2 < n && sql[i + 1] == '-' && sql[i + 2].isSpace())) {
            while (i < n && sql[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            i = sql.indexOf(QStringLiteral("*/"), i + 2);
            if (i < 0) break;
            ++i;
        } else if (c == '?') {
            ++m.placeholders;
        } else if (c == ';') {
            m.separator = true;
        }
    }
    return m;
}

// The server takes no packet limit below this, so a smaller statement needs
// no look at the actual one.
constexpr quint64 kSmallestPacketLimit = 1024;

// The largest statement prepared and executed in one request. The server
// answers the prepare (a line per placeholder) while the execute is still
// being sent; if both outgrew what the sockets hold, each side would wait for
// the other to read. A statement this small is sent whole before the answer
// is read.
constexpr quint64 kDirectLimit = 64 * 1024;

// The most placeholders a statement run with arrays of values may have: its
// prepare is answered with a line per placeholder while the arrays are still
// being sent, and that answer must stay small enough for the sockets to hold.
constexpr size_t kArrayPlaceholderLimit = 1000;

}  // namespace

struct Session::Impl {
    MYSQL* m = nullptr;

    ConnectionSettings settings;
    bool wanted = false;           // connect() was called, close() not since
    bool lost = false;             // the connection is gone: connect again before the next statement
    bool in_transaction = false;   // between "start transaction" and its end: never connect again
    QString connect_error;
    // After a connect attempt that waited long and failed (a server that
    // accepts but does not answer), the statements of the next moment fail
    // at once instead of each waiting as long again.
    std::chrono::steady_clock::time_point next_attempt{};
    static constexpr std::chrono::seconds kRetryPause{1};

    // Connects, and holds further attempts back after a slow failure.
    bool attempt() {
        const auto started = std::chrono::steady_clock::now();
        if (open()) return true;
        const auto now = std::chrono::steady_clock::now();
        if (now - started >= kRetryPause) next_attempt = now + kRetryPause;
        return false;
    }

    // MariaDB 10.2 and later take a statement's prepare and its execute in
    // one request; other servers get them one after the other.
    bool direct = false;
    // The server also takes arrays of values for one statement in one request.
    bool arrays = false;
    // Several statements in one text request: switched on for a request of
    // fixed statements, and off again before the next single text statement
    // (a prepared statement is always one statement, whatever the mode).
    bool multi_statements = false;

    struct Cached {
        MYSQL_STMT* stmt = nullptr;
        quint64 used = 0;
    };
    // Prepared statements kept for their next run. Where the server takes
    // the prepare and the execute in one request, a statement of ordinary
    // size is sent that way every time, on a handle of its own: one round
    // trip, where keeping it prepared would cost a second one to prepare it
    // (the one-request handle serves one execution only). The cache then
    // holds only what that request cannot carry, and serves every other
    // server in full.
    QHash<QByteArray, Cached> cache;
    quint64 clock = 0;
    // One-time statement handles, closed with the next request (closing
    // needs no answer from the server, so it costs no wait).
    std::vector<MYSQL_STMT*> spent;
    quint64 max_packet = 0;  // the largest packet the server and the client take; 0 until read
    QString packet_server;   // the server max_packet was read from

    bool open() {
        connect_error.clear();
        m = mysql_init(nullptr);
        if (!m) {
            connect_error = QStringLiteral("out of memory");
            return false;
        }
        mysql_optionsv(m, MYSQL_SET_CHARSET_NAME, "gbk");
        my_bool reconnect = 0;
        mysql_optionsv(m, MYSQL_OPT_RECONNECT, &reconnect);
        unsigned timeout = settings.io_timeout_seconds;
        mysql_optionsv(m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
        mysql_optionsv(m, MYSQL_OPT_READ_TIMEOUT, &timeout);
        mysql_optionsv(m, MYSQL_OPT_WRITE_TIMEOUT, &timeout);
        unsigned no_local_files = 0;
        mysql_optionsv(m, MYSQL_OPT_LOCAL_INFILE, &no_local_files);
        const ConnectionSettings& s = settings;
        QByteArray host = s.host.toUtf8(), user = s.user.toUtf8(), password = s.password.toUtf8(),
                   database = s.database.toUtf8(), socket = s.socket.toUtf8();
        if (!mysql_real_connect(m, host.isEmpty() ? nullptr : host.constData(), user.constData(),
                                password.constData(), database.isEmpty() ? nullptr : database.constData(), s.port,
                                socket.isEmpty() ? nullptr : socket.constData(), CLIENT_FOUND_ROWS)) {
            connect_error = server_text(mysql_error(m));
            mysql_close(m);
            m = nullptr;
            return false;
        }
        direct = mariadb_connection(m) && mysql_get_server_version(m) >= 100200;
        unsigned long extended = 0;
        mariadb_get_infov(m, MARIADB_CONNECTION_EXTENDED_SERVER_CAPABILITIES, &extended);
        arrays = s.value_arrays && direct && (extended & (MARIADB_CLIENT_STMT_BULK_OPERATIONS >> 32)) != 0;
        multi_statements = false;
        lost = false;
        // The limit is the server's setting: a connection made again to the
        // same server keeps what was read.
        const QString server = s.host + QChar(0) + QString::number(s.port) + QChar(0) + s.socket;
        if (server != packet_server) max_packet = 0;
        packet_server = server;
        return true;
    }

    void shut() {
        if (!m) return;
        close_spent();
        drop_cache();
        mysql_close(m);
        m = nullptr;
    }

    void close_spent() {
        for (MYSQL_STMT* stmt : spent) mysql_stmt_close(stmt);
        spent.clear();
    }

    // Before each request: a connection to send it over, made again when the
    // last one is gone and no transaction is open. False, with the failure in
    // r, when there is none.
    bool usable(Run& r) {
        if (m && !lost && !in_transaction && closed_by_server(m)) lost = true;
        if (m && !lost) {
            close_spent();
            return true;
        }
        r.connection_lost = true;
        if (!wanted) {
            r.error = QStringLiteral("没有连接到数据库服务器");
            return false;
        }
        if (in_transaction) {
            r.error = QStringLiteral("与数据库服务器的连接已断开");
            return false;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now < next_attempt) {
            r.error = connect_error;
            return false;
        }
        shut();
        if (!attempt()) {
            r.error = connect_error;
            return false;
        }
        return true;
    }

    // After a request: a failure that took the connection with it.
    void note(Run& r) {
        if (!r.ok && is_lost_connection(r.err)) r.connection_lost = lost = true;
        // A packet the server found too large: its limit is read again.
        if (!r.ok && (r.err == 1153 || r.err == 2020)) max_packet = 0;
    }

    // One text request of a single statement.
    Run run_text(const QByteArray& sql) {
        if (multi_statements) {
            if (mysql_set_server_option(m, MYSQL_OPTION_MULTI_STATEMENTS_OFF) != 0) return text_failure(m);
            multi_statements = false;
        }
        if (mysql_real_query(m, sql.constData(), (unsigned long)sql.size()) != 0) return text_failure(m);
        return read_text_result(m);
    }

    // Whether a packet of `size` bytes fits the server's limit, read the
    // first time a packet could be too large for it.
    bool fits(quint64 size, Run& r) {
        if (size < kSmallestPacketLimit) return true;
        if (!packet_limit(r)) return false;
        if (size <= max_packet) return true;
        r.error = too_large(size, max_packet);
        return false;
    }

    bool packet_limit(Run& r) {
        if (max_packet) return true;
        // A packet over this size makes the server drop the connection, so
        // the session refuses such a statement itself. The client library
        // has a limit of its own; the smaller one counts. The session's own
        // statement: not counted among the program's.
        Run limit = run_text(kPacketLimitRead);
        if (!learn_packet_limit(limit)) {
            r = limit.ok ? Run{} : limit;
            if (r.error.isEmpty()) r.error = QStringLiteral("cannot read the server's packet limit");
            note(r);
            return false;
        }
        return true;
    }

    static constexpr const char* kPacketLimitRead = "select @@max_allowed_packet";

    // Takes the limit from the answer to kPacketLimitRead.
    bool learn_packet_limit(const Run& limit) {
        if (!limit.ok || limit.cells.empty() || !limit.cells[0][0]) return false;
        max_packet = limit.cells[0][0]->toULongLong();
        unsigned long client_limit = 0;
        mysql_get_optionv(m, MYSQL_OPT_MAX_ALLOWED_PACKET, &client_limit);
        if (client_limit) max_packet = std::min<quint64>(max_packet, client_limit);
        return max_packet != 0;
    }

    void drop_cache() {
        for (auto& c : cache) mysql_stmt_close(c.stmt);
        cache.clear();
    }

    MYSQL_STMT* prepared(const QByteArray& sql, Run& r) {
        auto it = cache.find(sql);
        if (it != cache.end()) {
            it->used = ++clock;
            return it->stmt;
        }
        MYSQL_STMT* stmt = mysql_stmt_init(m);
        if (!stmt) {
            r = text_failure(m);
            return nullptr;
        }
        if (mysql_stmt_prepare(stmt, sql.constData(), (unsigned long)sql.size()) != 0) {
            r = statement_failure(stmt);
            mysql_stmt_close(stmt);
            return nullptr;
        }
        my_bool update_max = 1;
        mysql_stmt_attr_set(stmt, STMT_ATTR_UPDATE_MAX_LENGTH, &update_max);
        if (cache.size() >= kStatementCacheSize) {
            auto oldest = cache.begin();
            for (auto c = cache.begin(); c != cache.end(); ++c)
                if (c->used < oldest->used) oldest = c;
            mysql_stmt_close(oldest->stmt);
            cache.erase(oldest);
        }
        cache.insert(sql, Cached{stmt, ++clock});
        return stmt;
    }

    void forget(const QByteArray& sql) {
        auto it = cache.find(sql);
        if (it == cache.end()) return;
        mysql_stmt_close(it->stmt);
        cache.erase(it);
    }

    // A statement prepared and executed in one request, on a handle that
    // serves this one execution.
    Run run_direct(const QByteArray& sql, ParamBuffers& params) {
        MYSQL_STMT* stmt = mysql_stmt_init(m);
        if (!stmt) return text_failure(m);
        spent.push_back(stmt);
        unsigned int count = (unsigned int)params.binds.size();
        mysql_stmt_attr_set(stmt, STMT_ATTR_PREBIND_PARAMS, &count);
        my_bool update_max = 1;
        mysql_stmt_attr_set(stmt, STMT_ATTR_UPDATE_MAX_LENGTH, &update_max);
        if ((count && mysql_stmt_bind_param(stmt, params.binds.data()) != 0) ||
            mariadb_stmt_execute_direct(stmt, sql.constData(), size_t(sql.size())) != 0)
            return statement_failure(stmt);
        return executed(stmt);
    }

    Run run_statement(const Statement& st) {
        Run r;
        QString bad;
        auto sql = encode_gbk(st.sql(), &bad);
        if (!sql) {
            r.error = refusal(bad);
            return r;
        }
        if (!usable(r)) return r;
        if (!fits(quint64(sql->size()) + kPacketOverhead, r)) return r;
        if (st.binds().empty()) return run_text(*sql);

        ParamBuffers params;
        if (!params.build(st.binds(), &r.error)) return r;
        const size_t expected = marks_of(st.sql()).placeholders;
        if (expected != params.binds.size()) {
            r.error = QStringLiteral("statement expects %1 values, %2 given").arg(expected).arg(params.binds.size());
            return r;
        }
        // All values travel in the one packet that executes the statement: each
        // at most 9 bytes of length and 8 of type and null flags besides its data.
        quint64 packet = kPacketOverhead;
        for (size_t i = 0; i < params.binds.size(); ++i) packet += 17 + params.lengths[i];
        if (!fits(packet, r)) return r;

        if (direct && quint64(sql->size()) + packet <= kDirectLimit) return run_direct(*sql, params);
        for (int attempt = 0; attempt < 2; ++attempt) {
            MYSQL_STMT* stmt = prepared(*sql, r);
            if (!stmt) return r;
            if (mysql_stmt_bind_param(stmt, params.binds.data()) != 0 || mysql_stmt_execute(stmt) != 0) {
                r = statement_failure(stmt);
                forget(*sql);
                // ER_NEED_REPREPARE: the tables changed under the cached statement.
                if (r.err == 1615 && attempt == 0) continue;
                return r;
            }
            return executed(stmt);
        }
        return r;
    }

    // Rows [from, to) of values for one statement, as arrays in one request
    // that also prepares it, on a handle that serves this one execution.
    Run run_arrays(const QByteArray& sql, const std::vector<Values>& rows, size_t from, size_t to, size_t width) {
        Run r;
        if (!usable(r)) return r;
        ArrayBuffers params;
        if (!params.build(rows, from, to, width, &r.error)) return r;
        MYSQL_STMT* stmt = mysql_stmt_init(m);
        if (!stmt) return text_failure(m);
        spent.push_back(stmt);
        unsigned int count = (unsigned int)width, size = (unsigned int)(to - from);
        mysql_stmt_attr_set(stmt, STMT_ATTR_PREBIND_PARAMS, &count);
        mysql_stmt_attr_set(stmt, STMT_ATTR_ARRAY_SIZE, &size);
        if (mysql_stmt_bind_param(stmt, params.binds.data()) != 0 ||
            mariadb_stmt_execute_direct(stmt, sql.constData(), size_t(sql.size())) != 0)
            return statement_failure(stmt);
        r.ok = true;
        r.affected = qint64(mysql_stmt_affected_rows(stmt));
        return r;
    }

    // execute_each on a server that takes arrays: the rows split so that
    // each request stays within half the packet limit. `requests` counts
    // the requests sent.
    Run run_each(const Sql& statement, const std::vector<Values>& rows, quint64& requests) {
        Run r;
        QString bad;
        auto sql = encode_gbk(statement.text(), &bad);
        if (!sql) {
            r.error = refusal(bad);
            return r;
        }
        const size_t width = marks_of(statement.text()).placeholders;
        for (const Values& row : rows)
            if (row.size() != width) {
                r.error = QStringLiteral("statement expects %1 values, %2 given").arg(width).arg(row.size());
                return r;
            }
        if (rows.empty()) {
            r.ok = true;
            return r;
        }
        if (!usable(r) || !fits(quint64(sql->size()) + kPacketOverhead, r)) return r;
        if (!packet_limit(r)) return r;
        const quint64 budget = max_packet / 2;
        size_t from = 0;
        while (from < rows.size()) {
            size_t to = from;
            quint64 size = kPacketOverhead + 8 * width;
            while (to < rows.size()) {
                quint64 row = 0;
                for (const Value& v : rows[to]) row += array_wire_size(v);
                if (to > from && size + row > budget) break;
                size += row;
                ++to;
            }
            if (!fits(size, r)) return r;
            ++requests;
            Run part = run_arrays(*sql, rows, from, to, width);
            note(part);
            if (!part.ok) return part;
            r.affected += part.affected;
            from = to;
        }
        r.ok = true;
        return r;
    }

    // Fixed statements in one text request, results in order. The server
    // stops at a failing statement; the ones after it are sent again on
    // their own, unless the connection is gone.
    std::vector<Run> run_together(const std::vector<Sql>& statements) {
        std::vector<Run> out;
        if (statements.empty()) return out;
        QByteArray joined;
        for (const Sql& st : statements) {
            QString bad;
            auto sql = encode_gbk(st.text(), &bad);
            const Marks marks = marks_of(st.text());
            if (!sql || marks.separator || marks.placeholders) {
                Run r;
                r.error = sql ? QStringLiteral("statements sent together must be single and without values")
                              : refusal(bad);
                out.push_back(r);
                std::vector<Sql> rest(statements.begin() + qsizetype(out.size()), statements.end());
                for (Run& later : run_together(rest)) out.push_back(std::move(later));
                return out;
            }
            if (!joined.isEmpty()) joined += ";\n";
            joined += *sql;
        }
        Run first;
        if (!usable(first) || !fits(quint64(joined.size()) + kPacketOverhead, first)) {
            out.assign(statements.size(), first);
            return out;
        }
        if (statements.size() == 1) {
            Run r = run_text(joined);
            note(r);
            out.push_back(std::move(r));
            return out;
        }
        if (!multi_statements) {
            if (mysql_set_server_option(m, MYSQL_OPTION_MULTI_STATEMENTS_ON) != 0) {
                Run r = text_failure(m);
                note(r);
                out.assign(statements.size(), r);
                return out;
            }
            multi_statements = true;
        }
        int status = mysql_real_query(m, joined.constData(), (unsigned long)joined.size());
        for (;;) {
            if (status > 0) {
                Run r = text_failure(m);
                note(r);
                out.push_back(std::move(r));
                break;
            }
            out.push_back(read_text_result(m));
            note(out.back());
            if (out.size() == statements.size()) break;
            status = mysql_next_result(m);
            if (status < 0) break;
        }
        // Drain anything left, so the connection is ready for the next request.
        while (!lost && mysql_more_results(m) && mysql_next_result(m) == 0)
            if (MYSQL_RES* res = mysql_store_result(m)) mysql_free_result(res);
        if (out.size() < statements.size()) {
            if (lost) {
                Run gone = out.back();
                out.resize(statements.size(), gone);
            } else {
                std::vector<Sql> rest(statements.begin() + qsizetype(out.size()), statements.end());
                for (Run& later : run_together(rest)) out.push_back(std::move(later));
            }
        }
        return out;
    }
};

Session::Session() : d_(std::make_unique<Impl>()) {
    std::call_once(library_once, [] { mysql_library_init(0, nullptr, nullptr); });
}

Session::~Session() { close(); }

bool Session::connect(const ConnectionSettings& s) {
    std::lock_guard lock(mutex_);
    close();
    d_->settings = s;
    d_->wanted = true;
    d_->lost = false;
    d_->in_transaction = false;
    d_->next_attempt = {};
    return d_->attempt();
}

bool Session::is_connected() const {
    std::lock_guard lock(mutex_);
    return d_->m != nullptr && !d_->lost;
}

QString Session::connect_error() const {
    std::lock_guard lock(mutex_);
    return d_->connect_error;
}

void Session::close() {
    std::lock_guard lock(mutex_);
    d_->shut();
    d_->wanted = false;
    d_->in_transaction = false;
}

quint64 Session::max_packet() const {
    std::lock_guard lock(mutex_);
    Run r;
    if (!d_->usable(r) || !d_->packet_limit(r)) return 0;
    return d_->max_packet;
}

Rows Session::query(const Statement& statement) {
    std::lock_guard lock(mutex_);
    ++statements_;
    Run r = d_->run_statement(statement);
    d_->note(r);
    if (!r.ok) return Rows::failed(r.error, r.connection_lost);
    return Rows::make(std::move(r.columns), std::move(r.cells));
}

Outcome Session::execute(const Statement& statement) {
    std::lock_guard lock(mutex_);
    ++statements_;
    Run r = d_->run_statement(statement);
    d_->note(r);
    return Outcome{r.ok, r.affected, r.error, r.connection_lost};
}

std::vector<Rows> Session::query_together(const std::vector<Sql>& statements) {
    std::lock_guard lock(mutex_);
    statements_ += statements.size();
    // The packet limit, while it is unknown, rides along: the session's own
    // statement, not counted among the program's.
    std::vector<Sql> sent = statements;
    const bool learn = !statements.empty() && d_->max_packet == 0;
    if (learn) sent.push_back(Sql::trusted(QString::fromLatin1(Impl::kPacketLimitRead)));
    std::vector<Run> runs = d_->run_together(sent);
    if (learn) {
        d_->learn_packet_limit(runs.back());
        runs.pop_back();
    }
    std::vector<Rows> out;
    for (Run& r : runs)
        out.push_back(r.ok ? Rows::make(std::move(r.columns), std::move(r.cells))
                           : Rows::failed(r.error, r.connection_lost));
    return out;
}

Outcome Session::execute_each(const Sql& statement, const std::vector<Values>& rows) {
    std::lock_guard lock(mutex_);
    if (!d_->arrays || marks_of(statement.text()).placeholders > kArrayPlaceholderLimit) {
        Outcome all{true, 0, {}, false};
        for (const Values& row : rows) {
            Outcome one = execute(Statement(statement, row));
            if (!one) return one;
            all.affected_rows += one.affected_rows;
        }
        return all;
    }
    quint64 requests = 0;
    Run r = d_->run_each(statement, rows, requests);
    statements_ += requests;
    d_->note(r);
    return Outcome{r.ok, r.affected, r.error, r.connection_lost};
}

bool Session::takes_value_arrays() const {
    std::lock_guard lock(mutex_);
    return d_->m && d_->arrays;
}

Transaction::Transaction(Session& session) : session_(session), guard_(session.lock(), std::defer_lock) {}

Transaction::~Transaction() {
    if (active_) rollback();
}

bool Transaction::begin() {
    if (active_) return true;
    guard_.lock();
    if (!session_.execute("start transaction").ok) {
        guard_.unlock();
        return false;
    }
    session_.d_->in_transaction = true;
    active_ = true;
    return true;
}

bool Transaction::commit() {
    if (!active_) return false;
    Outcome done = session_.execute("commit");
    if (!done.ok && !done.connection_lost) session_.execute("rollback");
    session_.d_->in_transaction = false;
    active_ = false;
    guard_.unlock();
    return done.ok;
}

void Transaction::rollback() {
    if (!active_) return;
    session_.execute("rollback");
    session_.d_->in_transaction = false;
    active_ = false;
    guard_.unlock();
}

}  // namespace db
