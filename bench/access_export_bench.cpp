// Times the export to a local Access file on the large data set (300 school
// accounts with their forms, 10,000 participants, 30,000 entries over the
// demo data). The export must read each source table with one statement,
// whatever the data size.
// Usage: bench_access_export <socket>
#include "bench/seed.h"
#include "catalogue/access_export.h"
#include "catalogue/local_database_template.h"
#include "model/program_settings.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <socket>\n", argv[0]);
        return 2;
    }
    db::Session session;
    const bench::SeedResult seeded =
        bench::open_seeded_database(session, QString::fromLocal8Bit(argv[1]), "bench_access_export");
    if (!seeded.ok) return 1;

    QTemporaryDir dir;
    bench::Measurement m(session);
    const catalogue::AccessExportResult result = catalogue::export_to_local_database(
        session, dir.filePath("export.mdb"), model::program_data_path(catalogue::LocalDatabaseTemplate::file_name),
        model::local_database_password());
    const double ms = m.ms();
    const unsigned long long statements = m.statements();
    std::printf("%-28s %8.1f ms %7llu statements: %d rows, %s\n", "access export", ms,
                (unsigned long long)statements, result.total_written(), qPrintable(result.message()));
    session.execute("drop database bench_access_export");
    // One statement per source table, never one per row.
    if (statements != 5 || !result.succeeded()) {
        std::fprintf(stderr, "access export: expected 5 statements and success\n");
        return 1;
    }
    return 0;
}
