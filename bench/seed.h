#pragma once

#include "bench/relay.h"
#include "platform/db/session.h"

#include <QElapsedTimer>
#include <QString>

namespace bench {

// The size of the large data set the benchmarks work on. The standard set:
// 300 school accounts, each with a registration form for the demo category,
// 10,000 participants spread over the schools in turn, three entries each
// (30,000) over the category's items, and score records for half of the
// entries. Other benchmarks change the numbers, for example 3,000 accounts
// without participants, or one school with 400 participants.
struct DataSetSize {
    int schools = 300;
    int participants = 10000;
    int items_per_participant = 3;  // at most the category's item count
    int scored_percent = 50;        // share of entries that get a score record
};

struct SeedResult {
    bool ok = false;
    QString error;
    int accounts = 0;
    int registrations = 0;
    int participants = 0;
    int entries = 0;
    int scores = 0;
    // The seeded database's connection (set by open_seeded_database), for a
    // benchmark that connects another session to it.
    db::ConnectionSettings settings;
};

// Password of every seeded account (stored as its Argon2id hash).
inline constexpr const char* kSeededPassword = "demo123";
// Login name of the i-th seeded school account, counting from 1: "bench0001".
QString seeded_account(int i);

// Makes database `name` anew on the server behind the socket (as root) and
// loads schema/wq.sql and schema/demo.sql into it. Throws std::runtime_error
// when the server refuses.
db::ConnectionSettings fresh_demo_database(const QString& socket, const QString& name);

// Adds the data set over the first category of the catalogue already in the
// database (the demo's) and its venue: one transaction of multi-row inserts
// with bound values, all or nothing.
SeedResult seed_data_set(db::Session& session, const DataSetSize& size = {});

// What a benchmark does first: database `name` anew with the demo data
// (fresh_demo_database), the session connected to it, the data set seeded.
// A step that fails is reported on stderr and the result is not ok.
SeedResult open_seeded_database(db::Session& session, const QString& socket, const QString& name,
                                const DataSetSize& size = {});

// Times work and counts the statements the session runs meanwhile, and the
// round trips when the session talks through a relay: made (or restarted)
// before the work, read after it.
//   bench::Measurement m(g_db, &relay);
//   page.enter_page();
//   std::printf("%.1f ms %llu statements\n", m.ms(), m.statements());
class Measurement {
public:
    explicit Measurement(const db::Session& session, const Relay* relay = nullptr)
        : session_(session), relay_(relay) {
        restart();
    }
    void restart() {
        before_ = session_.statement_count();
        trips_before_ = relay_ ? relay_->round_trips() : 0;
        timer_.start();
    }
    double ms() const { return double(timer_.nsecsElapsed()) / 1e6; }
    unsigned long long statements() const { return session_.statement_count() - before_; }
    unsigned long long round_trips() const { return relay_ ? relay_->round_trips() - trips_before_ : 0; }

private:
    const db::Session& session_;
    const Relay* relay_;
    quint64 before_ = 0;
    unsigned long long trips_before_ = 0;
    QElapsedTimer timer_;
};

}  // namespace bench
