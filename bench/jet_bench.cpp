// Times the Access file writer: the local database template written, then
// rows inserted one call at a time into a copy of it (each insert reaches the
// file before the call returns), then appending after a reconnect.
// Usage: bench_jet [rows]
#include "catalogue/local_database_template.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

// The template is written with this password and both connects use it, so they have to agree.
const QString kPassword = QStringLiteral("bench-password");

// Inserts rows numbered from `from` up to from + rows - 1 and stops at the first failure. The
// number is part of sfzh, so a later call that continues the numbering adds new values: i = 10000
// gives 110101199000010000.
bool insert_entries(jet::Database& db, int from, int rows) {
    for (int i = from; i < from + rows; ++i) {
        // Values are matched to column names by position, 14 of each, so a column added to one
        // list needs its value at the same place in the other.
        const bool ok = db.insert("bd_xsbm",
                                  {"yhm", "xsxm", "xb", "sfzh", "zb", "lbdm", "mxxm", "xmpl", "tzbz", "fdy", "user1",
                                   "user2", "user3", "user4"},
                                  {QString("school%1").arg(i % 300), QString::fromUtf8("学生%1").arg(i),
                                   i % 2 ? QString::fromUtf8("男") : QString::fromUtf8("女"),
                                   QString("1101011990%1").arg(i, 8, 10, QChar('0')), i % 4 + 1, "A",
                                   QString("%1").arg(i % 20, 2, 10, QChar('0')), QString::fromUtf8("备注"), "",
                                   QString::fromUtf8("辅导员"), jet::Value(), jet::Value(), i / 3, 0});
        if (!ok) {
            std::fprintf(stderr, "insert %d: %s\n", i, qPrintable(db.error()));
            return false;
        }
    }
    return true;
}

// Fills bd_mxxm with rows that differ only in mxxm and xmmc, so the time reflects writing the long
// text again and again.
bool insert_items(jet::Database& db, int rows) {
    // The 16-character sentence repeated 20 times gives 320 characters. It is built once, outside
    // the loop.
    const QString rules = QString::fromUtf8("比赛规则：每人两轮，取最好成绩。").repeated(20);
    for (int i = 0; i < rows; ++i) {
        const bool ok = db.insert("bd_mxxm", {"lbdm", "lbmc", "mxxm", "xmmc", "bz", "cjs", "jjbl1", "jjbl2", "jjbl3"},
                                  {"A", QString::fromUtf8("航模"), QString::number(i),
                                   QString::fromUtf8("项目%1").arg(i), rules, 3, 10.0, 20.0, 30.0});
        if (!ok) {
            std::fprintf(stderr, "insert item %d: %s\n", i, qPrintable(db.error()));
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int rows = argc > 1 ? std::atoi(argv[1]) : 10000;
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.mdb");
    QElapsedTimer timer;

    timer.start();
    QString error;
    // The template must be complete before the connect below, which opens the file at the same
    // path.
    if (!catalogue::LocalDatabaseTemplate::write(path, kPassword, &error)) {
        std::fprintf(stderr, "template: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("template written: %lld ms\n", timer.elapsed());

    jet::Database db;
    timer.restart();
    if (!db.connect(path, kPassword)) {
        std::fprintf(stderr, "connect: %s\n", qPrintable(db.error()));
        return 1;
    }
    std::printf("connect: %lld ms\n", timer.elapsed());

    timer.restart();
    if (!insert_entries(db, 0, rows)) return 1;
    const qint64 entries_ms = timer.elapsed();
    // The timer gives whole milliseconds. The factor 1000.0 turns them into microseconds and keeps
    // the division in floating point: 850 ms for 10,000 rows prints 85.0 us a row.
    std::printf("%d entry rows (bd_xsbm): %lld ms, %.1f us a row\n", rows, entries_ms, 1000.0 * entries_ms / rows);

    timer.restart();
    if (!insert_items(db, rows)) return 1;
    const qint64 items_ms = timer.elapsed();
    std::printf("%d item rows with a long memo (bd_mxxm): %lld ms\n", rows, items_ms);
    // Closed so that the next connect has to open the file afresh, which is what the last timing
    // is about.
    db.close();

    timer.restart();
    // Starts at `rows`, where the first batch ended, and adds a tenth as many; fewer than 10 rows
    // add none. The time printed covers the connect, the inserts and the close.
    if (!db.connect(path, kPassword) || !insert_entries(db, rows, rows / 10)) return 1;
    db.close();
    std::printf("reconnect and %d more rows: %lld ms\n", rows / 10, timer.elapsed());
    // The size is read after the close and divided by 1024 * 1024.
    std::printf("file size: %.1f MB\n", QFile(path).size() / 1048576.0);
    return 0;
}
