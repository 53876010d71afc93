// Times making the large data set: a fresh database from the schema and the
// demo data, then the seeding in one transaction.
// Usage: bench_seed <socket> [schools participants items_per_participant scored_percent]
#include "bench/seed.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <socket> [schools participants items_per_participant scored_percent]\n", argv[0]);
        return 2;
    }
    // Arguments are positional: changing a later value means giving those before it. Two numbers,
    // 3000 and 0, make 3,000 schools without participants and keep three items and 50 percent.
    // Text that is no number reads as 0.
    bench::DataSetSize size;
    if (argc > 2) size.schools = std::atoi(argv[2]);
    if (argc > 3) size.participants = std::atoi(argv[3]);
    if (argc > 4) size.items_per_participant = std::atoi(argv[4]);
    if (argc > 5) size.scored_percent = std::atoi(argv[5]);

    // Runs until the demo data is loaded; the reading is taken before the session connects, so
    // connecting counts in neither time.
    QElapsedTimer t;
    t.start();
    db::ConnectionSettings settings;
    try {
        settings = bench::fresh_demo_database(QString::fromLocal8Bit(argv[1]), "bench_seed");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    double schema_ms = double(t.nsecsElapsed()) / 1e6;
    db::Session session;
    if (!session.connect(settings)) {
        std::fprintf(stderr, "connect: %s\n", qPrintable(session.connect_error()));
        return 1;
    }
    // The count and the clock start in this constructor, so it belongs after the connect and
    // directly before the seeding.
    bench::Measurement seeding(session);
    bench::SeedResult r = bench::seed_data_set(session, size);
    const double seed_ms = seeding.ms();
    const unsigned long long seed_statements = seeding.statements();
    if (!r.ok) {
        std::fprintf(stderr, "seeding failed: %s\n", qPrintable(r.error));
        return 1;
    }
    std::printf("%-28s %8.1f ms\n", "schema and demo data", schema_ms);
    std::printf("%-28s %8.1f ms %7llu statements: %d accounts, %d registrations, %d participants, %d entries, %d scores\n",
                "seed the data set", seed_ms, seed_statements, r.accounts,
                r.registrations, r.participants, r.entries, r.scores);
    // Comes last, after the figures are printed. A run that fails earlier leaves the database
    // behind, and the next run makes it anew.
    session.execute("drop database bench_seed");
    return 0;
}
