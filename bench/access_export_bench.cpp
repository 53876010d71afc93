// Times the export to a local Access file on the large data set (300 school
// accounts with their forms, 10,000 participants, 30,000 entries over the
// demo data). The export must read each source table with one statement,
// whatever the data size.
// Usage: bench_access_export <socket> [delay_ms]
#include "bench/seed.h"
#include "bench/timing.h"
#include "catalogue/access_export.h"
#include "catalogue/local_database_template.h"
#include "model/program_settings.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::optional<bench::RelayArguments> args = bench::relay_arguments(argc, argv);
    if (!args) return 2;
    db::Session session;
    const bench::SeedResult seeded = bench::open_seeded_database(session, args->socket, "bench_access_export");
    if (!seeded.ok) return 1;
    bench::Relay relay(args->socket, args->delay_ms);
    if (!bench::connect_through(session, relay, seeded.settings)) return 1;

    QTemporaryDir dir;
    bench::Measurement m(session, &relay);
    const catalogue::AccessExportResult result = catalogue::export_to_local_database(
        session, dir.filePath("export.mdb"), model::program_data_path(catalogue::LocalDatabaseTemplate::file_name),
        model::local_database_password());
    const double ms = m.ms();
    const unsigned long long statements = m.statements();
    std::printf("%-28s %8.1f ms at %d ms a round trip %7llu statements %7llu round trips: %d rows, %s\n",
                "access export", ms, args->delay_ms, statements, m.round_trips(), result.total_written(),
                qPrintable(result.message()));
    session.execute("drop database bench_access_export");
    // One statement per source table, never one per row.
    if (statements != 5 || !result.succeeded()) {
        std::fprintf(stderr, "access export: expected 5 statements and success\n");
        return 1;
    }
    return 0;
}
