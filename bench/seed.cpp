/*
 * Builds a throwaway database from the schema scripts and fills it with accounts, registrations,
 * entries and scores. The scripts run over a raw client connection; the seeding then goes through
 * the caller's db::Session. The rows follow from the requested size, the catalogue and the current
 * date, with no random numbers. They pass through one BatchInsert per table inside one
 * transaction, and the counts written in a registration are computed ahead to match the entries
 * added later. The script helpers throw, while the seeding reports through SeedResult.
 */
#include "bench/seed.h"

#include <QDate>
#include <QFile>
#include <QStringList>

#include <mysql.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace bench {

namespace {

// The demo accounts' hash of kSeededPassword; hashing 300 or 3,000 times
// would cost minutes for nothing.
constexpr const char* kSeededPasswordHash =
    "$argon2id$v=19$m=65536,t=2,p=1$lcQ44ex00IgMtzSl0IqKDA$0mDsAhOoLOWEYIRoPashWLpeZT/4T+yYDScrQeugs6k";

// Rows gathered into "insert ... values (?,..),(?,..)" statements of a fixed
// number of rows, so that one prepared statement serves all full batches.
class BatchInsert {
public:
    // The column list must not be empty, as its size is a divisor. Up to 30 columns a batch is
    // 1,000 rows, so the widest table here, with 20 columns, binds 20,000 values; 40 columns would
    // bring it down to 750 rows.
    BatchInsert(db::Session& session, const char* table, const QStringList& columns)
        : session_(session), table_(QString::fromLatin1(table)), columns_(columns) {
        // Well below the server's 65,535 placeholders per statement.
        rows_per_statement_ = std::max(1, std::min(1000, 30000 / int(columns.size())));
    }

    // The row must hold one value per column, in column order, since the values are kept in one
    // flat list. False means that a full batch failed, and the cause may be a row added well
    // before this one.
    bool add(db::Values row, QString* error) {
        for (auto& v : row) pending_.push_back(std::move(v));
        ++pending_rows_;
        ++total_;
        return pending_rows_ < rows_per_statement_ || flush(error);
    }

    // Sends what is pending, whatever its size, and has to be called after the last add, or the
    // rows of an unfilled batch are never sent. With nothing pending it succeeds without a
    // statement.
    bool flush(QString* error) {
        if (pending_rows_ == 0) return true;
        QString one = "(" + QStringList(columns_.size(), QStringLiteral("?")).join(',') + ")";
        QString sql = "insert into " + table_ + " (" + columns_.join(',') + ") values " +
                      QStringList(pending_rows_, one).join(',');
        // table and column names are the seeder's own fixed ones; the values are bound
        db::Outcome o = session_.execute(db::Statement(db::Sql::trusted(sql), std::move(pending_)));
        pending_ = {};
        pending_rows_ = 0;
        if (!o.ok && error) *error = table_ + ": " + o.error;
        return o.ok;
    }

    // Rows are counted when added, so this equals the rows sent only after the final flush.
    int total() const { return total_; }

private:
    db::Session& session_;
    QString table_;
    QStringList columns_;
    int rows_per_statement_;
    db::Values pending_;
    int pending_rows_ = 0;
    int total_ = 0;
};

struct Item {
    QString code;
    // How many of the columns cj1 to cj10 a score row fills; the rest are null.
    int score_count;
};

// Logs in as root without a password over the socket; the caller closes the handle. Multiple
// statements per call are switched on because run_script sends a whole file at once.
MYSQL* root_connect(const QByteArray& socket, const char* database) {
    MYSQL* m = mysql_init(nullptr);
    mysql_optionsv(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(m, nullptr, "root", nullptr, database, 0, socket.constData(), CLIENT_MULTI_STATEMENTS)) {
        std::string err = mysql_error(m);
        mysql_close(m);
        throw std::runtime_error("cannot reach the server: " + err);
    }
    return m;
}

// Each result is fetched in turn, since the connection takes no new query while some are pending
// and an error in a later statement shows only when its turn comes. On failure it closes m before
// throwing, so the caller must not; on success m stays open.
void run_script(MYSQL* m, const QByteArray& script) {
    bool ok = mysql_real_query(m, script.constData(), script.size()) == 0;
    while (ok) {
        if (MYSQL_RES* r = mysql_store_result(m)) mysql_free_result(r);
        int next = mysql_next_result(m);
        // Zero means another result follows, -1 the normal end, and a positive number an error.
        if (next != 0) ok = next == -1;
        if (next == -1) break;
    }
    if (!ok) {
        std::string err = mysql_error(m);
        mysql_close(m);
        throw std::runtime_error("script failed: " + err);
    }
}

QByteArray read_schema(const char* file) {
    QFile f(QStringLiteral(QELVANT_SOURCE_DIR "/schema/") + QLatin1String(file));
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(std::string("cannot read schema/") + file);
    return f.readAll();
}

}  // namespace

// Counts from 1, which gives bench0001. Above 9999 the number simply grows wider.
QString seeded_account(int i) { return QStringLiteral("bench%1").arg(i, 4, 10, QLatin1Char('0')); }

// Destroys any existing database of that name. The first connection names no database, as it may
// not exist yet; the second makes it the default for the scripts. Failures throw
// std::runtime_error, and no session is opened.
db::ConnectionSettings fresh_demo_database(const QString& socket, const QString& name) {
    QByteArray sock = socket.toLocal8Bit();
    QByteArray quoted = "`" + name.toUtf8().replace('`', "") + "`";
    MYSQL* m = root_connect(sock, nullptr);
    run_script(m, "drop database if exists " + quoted + "; create database " + quoted + " default charset gbk");
    mysql_close(m);
    m = root_connect(sock, name.toUtf8().constData());
    run_script(m, read_schema("wq.sql"));
    run_script(m, read_schema("demo.sql"));
    mysql_close(m);
    db::ConnectionSettings s;
    s.host = "localhost";
    s.user = "root";
    s.socket = socket;
    s.database = name;
    return s;
}

// Needs a connected session and a catalogue with at least one category. With zero participants it
// adds accounts only.
SeedResult seed_data_set(db::Session& session, const DataSetSize& size) {
    SeedResult result;
    db::Rows category = session.query("select lbdm from wq_mxlb order by lbdm");
    if (!category.ok() || category.row_count() == 0) {
        result.error = "no category in the catalogue";
        return result;
    }
    const QString lbdm = category.text("lbdm");
    std::vector<Item> items;
    db::Rows item_rows = session.query(db::Statement("select mxxm, cjs from wq_mxxm where lbdm=? order by mxxm", {lbdm}));
    // wq_cjb is filled through ten score columns, so a larger count is cut to ten.
    for (const db::Row& r : item_rows) items.push_back({r.text("mxxm"), std::clamp(int(r.integer("cjs")), 0, 10)});
    db::Rows venue = session.query(db::Statement("select dddw from wq_mxjsdw where mxlb=? order by dddw", {lbdm}));
    const QString dddw = venue.row_count() > 0 ? venue.text("dddw") : QString();
    // Capped at the number of items, so that no participant gets the same item twice.
    const int per_participant = std::min<int>(size.items_per_participant, int(items.size()));
    if (per_participant <= 0 && size.participants > 0) {
        result.error = "the category has no items";
        return result;
    }
    if (size.schools <= 0 && size.participants > 0) {
        result.error = "participants need a school";
        return result;
    }

    const QDateTime now = QDateTime::currentDateTime();
    const QDate today = now.date();
    BatchInsert accounts(session, "wq_yhb",
                         {"yhm", "mm", "yhlx", "xm", "xb", "lxdh", "gzdw", "dwdz", "dwdh", "dzyj", "sfsh", "sqrq"});
    BatchInsert registrations(session, "wq_bmxxb",
                              {"yhm", "xx", "xxdz", "yb", "lxdh", "mxlb", "zb", "yjcsrs", "csrs", "ldxm", "lddh",
                               "jlxm", "jldh", "byyxm", "byydh", "dddw", "user6"});
    BatchInsert entries(session, "wq_xsbm",
                        {"yhm", "xsxm", "xb", "sfzh", "zb", "csny", "nl", "lbdm", "mxxm", "fdy", "user3"});
    QStringList score_columns{"yhm", "xsxm", "xb", "sfzh", "zb", "lbdm", "mxxm"};
    for (int k = 1; k <= 10; ++k) score_columns << QStringLiteral("cj%1").arg(k);
    score_columns << "scrq" << "scyh" << "sfyx";
    BatchInsert scores(session, "wq_cjb", score_columns);

    db::Transaction tx(session);
    if (!tx.begin()) {
        result.error = "begin failed";
        return result;
    }
    auto school_group = [](int school) { return school % 2 == 0 ? 1 : 2; };  // 小学, 初中
    auto school_name = [](int school) { return QStringLiteral("第%1实验学校").arg(school + 1); };
    // Participants go to the schools in turn; a school's counts follow from that.
    auto persons_of = [&](int school) {
        // For 10,000 participants over 300 schools this gives 33 each, and the remainder of 100
        // gives the first 100 schools one more. It must agree with p % size.schools in the
        // participant loop.
        return size.participants / size.schools + (school < size.participants % size.schools ? 1 : 0);
    };
    QString* error = &result.error;
    for (int s = 0; s < size.schools; ++s) {
        QString yhm = seeded_account(s + 1), name = school_name(s), phone = QStringLiteral("010-6%1").arg(s, 7, 10, QLatin1Char('0'));
        if (!accounts.add({yhm, kSeededPasswordHash, "1", QStringLiteral("联系人%1").arg(s + 1), s % 2 ? "女" : "男",
                           phone, name, QStringLiteral("学府路%1号").arg(s + 1), phone, yhm + "@example.org", "Y", now},
                          error))
            return result;
        if (size.participants == 0) continue;
        int persons = persons_of(s);
        if (!registrations.add({yhm, name, QStringLiteral("学府路%1号").arg(s + 1), "100000", phone, lbdm,
                                school_group(s), persons, persons, "领队", phone, "教练", phone, "保育员", phone, dddw,
                                persons * per_participant},
                               error))
            return result;
    }
    int entry_index = 0;
    std::vector<int> order(size_t(std::max(size.schools, 0)), 0);
    for (int p = 0; p < size.participants; ++p) {
        int s = p % size.schools;
        QString yhm = seeded_account(s + 1);
        // Birth dates repeat after 3,650 participants, and p / 3650 then tells the ID numbers
        // apart: participants 0 and 3650 share 2008-01-01 but end in 0000 and 0001.
        QDate birth = QDate(2008, 1, 1).addDays(p % 3650);
        // An ID number: region, birth date, then a sequence that keeps it unique.
        QString sfzh = "110101" + birth.toString("yyyyMMdd") + QStringLiteral("%1").arg(p / 3650, 4, 10, QLatin1Char('0'));
        QString name = QStringLiteral("学生%1").arg(p + 1), sex = p % 2 ? "女" : "男";
        int age = today.year() - birth.year() - (today.dayOfYear() < birth.dayOfYear() ? 1 : 0);
        int zb = school_group(s);
        // The registration order is the participant's, equal on all its rows.
        const int position = order[size_t(s)]++;
        for (int j = 0; j < per_participant; ++j, ++entry_index) {
            // The first item moves on by one per participant, which spreads the entries evenly:
            // with five items and three each, participant 4 gets items 4, 0 and 1.
            const Item& item = items[size_t((p + j) % int(items.size()))];
            if (!entries.add({yhm, name, sex, sfzh, zb, birth, age, lbdm, item.code, QStringLiteral("辅导员%1").arg(s + 1),
                              position},
                             error))
                return result;
            // Spread evenly: at 50 percent every second entry is scored.
            if ((qint64(entry_index) * size.scored_percent) % 100 >= size.scored_percent) continue;
            db::Values row{yhm, name, sex, sfzh, zb, lbdm, item.code};
            // Ten values are added whatever the item's count, to fit the fixed column list. Scores
            // lie between 0.0 and 99.9: participant 10 with k = 2 gives 96 / 10 = 9.6.
            for (int k = 0; k < 10; ++k) {
                if (k < item.score_count)
                    row.emplace_back(double((p * 7 + k * 13) % 1000) / 10);
                else
                    row.emplace_back(db::Null{});
            }
            row.push_back(now);
            row.push_back("caipan1");
            row.push_back("Y");
            if (!scores.add(std::move(row), error)) return result;
        }
    }
    // Unfilled batches go out here, before the commit; 300 accounts, for one, never fill a batch
    // of 1,000.
    for (BatchInsert* b : {&accounts, &registrations, &entries, &scores})
        if (!b->flush(error)) return result;
    if (!tx.commit()) {
        result.error = "commit failed";
        return result;
    }
    result.ok = true;
    result.accounts = accounts.total();
    result.registrations = registrations.total();
    result.participants = size.participants;
    result.entries = entries.total();
    result.scores = scores.total();
    return result;
}

// Prints each failure to stderr, so callers need only test ok. On success the session stays
// connected to the new database, and the returned settings let the caller open further connections
// to it.
SeedResult open_seeded_database(db::Session& session, const QString& socket, const QString& name,
                                const DataSetSize& size) {
    SeedResult failed;
    db::ConnectionSettings settings;
    try {
        settings = fresh_demo_database(socket, name);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return failed;
    }
    if (!session.connect(settings)) {
        std::fprintf(stderr, "connect: %s\n", qPrintable(session.connect_error()));
        return failed;
    }
    SeedResult seeded = seed_data_set(session, size);
    if (!seeded.ok) std::fprintf(stderr, "seeding failed: %s\n", qPrintable(seeded.error));
    seeded.settings = settings;
    return seeded;
}

}  // namespace bench
