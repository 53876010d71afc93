#include "platform/db/session.h"

#include <QHash>
#include <QStringDecoder>

#include <mysql.h>

#include <algorithm>
#include <charconv>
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

template <typename T>
QString shortest(T v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

QString time_text(const MYSQL_TIME& t, enum_field_types type) {
    auto two = [](unsigned v) { return QString::number(v).rightJustified(2, '0'); };
    QString date = QString::number(t.year).rightJustified(4, '0') + "-" + two(t.month) + "-" + two(t.day);
    QString clock = two(t.hour) + ":" + two(t.minute) + ":" + two(t.second);
    if (t.second_part) clock += "." + QString::number(t.second_part).rightJustified(6, '0');
    if (type == MYSQL_TYPE_DATE || type == MYSQL_TYPE_NEWDATE) return date;
    if (type == MYSQL_TYPE_TIME) return (t.neg ? "-" : "") + clock;
    return date + " " + clock;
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

struct Session::Impl {
    MYSQL* m = nullptr;
    struct Cached {
        MYSQL_STMT* stmt = nullptr;
        quint64 used = 0;
    };
    QHash<QByteArray, Cached> cache;
    quint64 clock = 0;
    quint64 max_packet = 0;  // the largest packet the server and the client take

    void drop_cache() {
        for (auto& c : cache) mysql_stmt_close(c.stmt);
        cache.clear();
    }

    MYSQL_STMT* prepared(const QByteArray& sql, QString* error) {
        auto it = cache.find(sql);
        if (it != cache.end()) {
            it->used = ++clock;
            return it->stmt;
        }
        MYSQL_STMT* stmt = mysql_stmt_init(m);
        if (!stmt) {
            *error = server_text(mysql_error(m));
            return nullptr;
        }
        if (mysql_stmt_prepare(stmt, sql.constData(), (unsigned long)sql.size()) != 0) {
            *error = server_text(mysql_stmt_error(stmt));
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
};

namespace {

// The outcome of one round trip: rows (when the statement returns any) or the
// number of rows it matched.
struct Run {
    bool ok = false;
    QString error;
    bool has_rows = false;
    QStringList columns;
    RowCells cells;
    qint64 affected = 0;
};

Run run_text(MYSQL* m, const QByteArray& sql) {
    Run r;
    if (mysql_real_query(m, sql.constData(), (unsigned long)sql.size()) != 0) {
        r.error = server_text(mysql_error(m));
        return r;
    }
    MYSQL_RES* res = mysql_store_result(m);
    if (!res) {
        if (mysql_field_count(m) != 0) {
            r.error = server_text(mysql_error(m));
            return r;
        }
        r.ok = true;
        r.affected = qint64(mysql_affected_rows(m));
        return r;
    }
    r.ok = r.has_rows = true;
    unsigned n = mysql_num_fields(res);
    MYSQL_FIELD* fields = mysql_fetch_fields(res);
    for (unsigned i = 0; i < n; ++i) r.columns << server_text(fields[i].name);
    r.cells.reserve(size_t(mysql_num_rows(res)));
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        unsigned long* lengths = mysql_fetch_lengths(res);
        std::vector<std::optional<QString>> out(n);
        for (unsigned i = 0; i < n; ++i)
            if (row[i]) out[i] = decode_gbk(QByteArray(row[i], qsizetype(lengths[i])));
        r.cells.push_back(std::move(out));
    }
    mysql_free_result(res);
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

Run fetch_prepared(MYSQL_STMT* stmt, MYSQL_RES* meta) {
    Run r;
    if (mysql_stmt_store_result(stmt) != 0) {
        r.error = server_text(mysql_stmt_error(stmt));
        mysql_free_result(meta);
        return r;
    }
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
        r.error = server_text(mysql_stmt_error(stmt));
        mysql_stmt_free_result(stmt);
        mysql_free_result(meta);
        return r;
    }
    r.ok = r.has_rows = true;
    r.cells.reserve(size_t(mysql_stmt_num_rows(stmt)));
    for (;;) {
        int rc = mysql_stmt_fetch(stmt);
        if (rc == MYSQL_NO_DATA) break;
        if (rc == 1) {
            r.ok = false;
            r.error = server_text(mysql_stmt_error(stmt));
            break;
        }
        std::vector<std::optional<QString>> row(n);
        for (unsigned i = 0; i < n; ++i) {
            if (nulls[i]) continue;
            enum_field_types t = fields[i].type;
            if (is_integer_type(t))
                row[i] = out[i].is_unsigned ? QString::number((unsigned long long)ints[i]) : QString::number(ints[i]);
            else if (t == MYSQL_TYPE_FLOAT)
                row[i] = shortest(floats[i]);
            else if (t == MYSQL_TYPE_DOUBLE)
                row[i] = shortest(doubles[i]);
            else if (is_time_type(t))
                row[i] = time_text(times[i], t);
            else
                row[i] = decode_gbk(QByteArray(strings[i].constData(),
                                               qsizetype(std::min<unsigned long>(lengths[i], out[i].buffer_length))));
        }
        r.cells.push_back(std::move(row));
    }
    mysql_stmt_free_result(stmt);
    mysql_free_result(meta);
    return r;
}

}  // namespace

Session::Session() : d_(std::make_unique<Impl>()) {
    std::call_once(library_once, [] { mysql_library_init(0, nullptr, nullptr); });
}

Session::~Session() { close(); }

bool Session::connect(const ConnectionSettings& s) {
    std::lock_guard lock(mutex_);
    close();
    connect_error_.clear();
    d_->m = mysql_init(nullptr);
    if (!d_->m) {
        connect_error_ = QStringLiteral("out of memory");
        return false;
    }
    mysql_optionsv(d_->m, MYSQL_SET_CHARSET_NAME, "gbk");
    my_bool reconnect = 0;
    mysql_optionsv(d_->m, MYSQL_OPT_RECONNECT, &reconnect);
    unsigned timeout = 10;
    mysql_optionsv(d_->m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    unsigned io_timeout = s.io_timeout_seconds;
    mysql_optionsv(d_->m, MYSQL_OPT_READ_TIMEOUT, &io_timeout);
    mysql_optionsv(d_->m, MYSQL_OPT_WRITE_TIMEOUT, &io_timeout);
    unsigned no_local_files = 0;
    mysql_optionsv(d_->m, MYSQL_OPT_LOCAL_INFILE, &no_local_files);
    QByteArray host = s.host.toUtf8(), user = s.user.toUtf8(), password = s.password.toUtf8(),
               database = s.database.toUtf8(), socket = s.socket.toUtf8();
    if (!mysql_real_connect(d_->m, host.isEmpty() ? nullptr : host.constData(), user.constData(),
                            password.constData(), database.isEmpty() ? nullptr : database.constData(), s.port,
                            socket.isEmpty() ? nullptr : socket.constData(), CLIENT_FOUND_ROWS)) {
        connect_error_ = server_text(mysql_error(d_->m));
        mysql_close(d_->m);
        d_->m = nullptr;
        return false;
    }
    // A packet over this size makes the server drop the connection, so the
    // session refuses such a statement itself. The client library has a limit
    // of its own; the smaller one counts.
    Run limit = run_text(d_->m, "select @@max_allowed_packet");
    unsigned long client_limit = 0;
    mysql_get_optionv(d_->m, MYSQL_OPT_MAX_ALLOWED_PACKET, &client_limit);
    if (!limit.ok || limit.cells.empty() || !limit.cells[0][0]) {
        connect_error_ = limit.error;
        close();
        return false;
    }
    d_->max_packet = limit.cells[0][0]->toULongLong();
    if (client_limit) d_->max_packet = std::min<quint64>(d_->max_packet, client_limit);
    return true;
}

quint64 Session::max_packet() const {
    std::lock_guard lock(mutex_);
    return d_->m ? d_->max_packet : 0;
}

bool Session::is_connected() const {
    std::lock_guard lock(mutex_);
    return d_->m != nullptr;
}

void Session::close() {
    std::lock_guard lock(mutex_);
    if (!d_->m) return;
    d_->drop_cache();
    mysql_close(d_->m);
    d_->m = nullptr;
}

namespace {

Run run_statement(Session::Impl* d, const Statement& st) {
    Run r;
    if (!d->m) {
        r.error = QStringLiteral("没有连接到数据库服务器");
        return r;
    }
    QString bad;
    auto sql = encode_gbk(st.sql(), &bad);
    if (!sql) {
        r.error = refusal(bad);
        return r;
    }
    if (quint64(sql->size()) + kPacketOverhead > d->max_packet) {
        r.error = too_large(quint64(sql->size()), d->max_packet);
        return r;
    }
    if (st.binds().empty()) return run_text(d->m, *sql);

    ParamBuffers params;
    if (!params.build(st.binds(), &r.error)) return r;
    // All values travel in the one packet that executes the statement: each
    // at most 9 bytes of length and 8 of type and null flags besides its data.
    quint64 packet = kPacketOverhead;
    for (size_t i = 0; i < params.binds.size(); ++i) packet += 17 + params.lengths[i];
    if (packet > d->max_packet) {
        r.error = too_large(packet, d->max_packet);
        return r;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        MYSQL_STMT* stmt = d->prepared(*sql, &r.error);
        if (!stmt) return r;
        if (mysql_stmt_param_count(stmt) != params.binds.size()) {
            r.error = QStringLiteral("statement expects %1 values, %2 given")
                          .arg(mysql_stmt_param_count(stmt))
                          .arg(params.binds.size());
            return r;
        }
        if (mysql_stmt_bind_param(stmt, params.binds.data()) != 0 || mysql_stmt_execute(stmt) != 0) {
            unsigned err = mysql_stmt_errno(stmt);
            r.error = server_text(mysql_stmt_error(stmt));
            d->forget(*sql);
            // ER_NEED_REPREPARE: the tables changed under the cached statement.
            if (err == 1615 && attempt == 0) continue;
            return r;
        }
        MYSQL_RES* meta = mysql_stmt_result_metadata(stmt);
        if (!meta) {
            r.ok = true;
            r.affected = qint64(mysql_stmt_affected_rows(stmt));
            return r;
        }
        return fetch_prepared(stmt, meta);
    }
    return r;
}

}  // namespace

Rows Session::query(const Statement& statement) {
    std::lock_guard lock(mutex_);
    ++statements_;
    Run r = run_statement(d_.get(), statement);
    if (!r.ok) return Rows::failed(r.error);
    return Rows::make(std::move(r.columns), std::move(r.cells));
}

Outcome Session::execute(const Statement& statement) {
    std::lock_guard lock(mutex_);
    ++statements_;
    Run r = run_statement(d_.get(), statement);
    return Outcome{r.ok, r.affected, r.error};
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
    active_ = true;
    return true;
}

bool Transaction::commit() {
    if (!active_) return false;
    bool ok = session_.execute("commit").ok;
    if (!ok) session_.execute("rollback");
    active_ = false;
    guard_.unlock();
    return ok;
}

void Transaction::rollback() {
    if (!active_) return;
    session_.execute("rollback");
    active_ = false;
    guard_.unlock();
}

}  // namespace db
