// Times the export to a local Access file on a large data set: 300 school
// accounts with one registration form each, 10,000 participants and 30,000
// entries in one enabled category, seeded by a small loop here. The export
// must read each source table with one statement, whatever the data size.
// Usage: bench_access_export <socket> <database with the schema loaded>
#include "catalogue/access_export.h"
#include "catalogue/local_database_template.h"
#include "model/password.h"
#include "model/program_settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kSchools = 300;
constexpr int kParticipants = 10000;
constexpr int kItemsPerParticipant = 3;
constexpr int kItems = 12;

bool seed(db::Session& s) {
    db::Transaction tx(s);
    if (!tx.begin()) return false;
    // One hash serves every account: hashing is not what is measured.
    const QString hash = model::hash_password("bench");
    bool ok = true;
    auto run = [&](const db::Statement& st) {
        const db::Outcome o = s.execute(st);
        if (!o && ok) std::fprintf(stderr, "seed: %s\n", qPrintable(o.error));
        ok = ok && o.ok;
    };
    const QDateTime applied(QDate(2026, 3, 1), QTime(9, 0));
    run(db::Statement("insert into wq_yhb (yhm, mm, yhlx, sqrq) values ('admin', ?, '3', ?)", {hash, applied}));
    run(db::Statement("insert into wq_yhb (yhm, mm, yhlx, sqrq) values ('caipan1', ?, '2', ?)", {hash, applied}));
    run(db::Statement("insert into wq_mxlb (lbdm, lbmc, sfqy, qsrq, jsrq, zdxzxm, scrq) values "
                      "('A', ?, 'Y', ?, ?, 3, ?)",
                      {QString::fromUtf8("少儿科技模型竞赛"), applied, applied.addDays(60), applied}));
    const QString rules = QString::fromUtf8("比赛规则：每人两轮，取最好成绩。").repeated(10);
    for (int i = 0; i < kItems; ++i)
        run(db::Statement("insert into wq_mxxm (lbdm, lbmc, mxxm, xmmc, xmdyzb, bz, cjs, jjbl1, jjbl2, jjbl3) "
                          "values ('A', ?, ?, ?, 31, ?, 2, 10, 12.5, 0.1)",
                          {QString::fromUtf8("少儿科技模型竞赛"), QString("A%1").arg(i + 1),
                           QString::fromUtf8("项目%1").arg(i + 1), rules}));
    for (int i = 0; i < kSchools; ++i) {
        const QString school = QString("school%1").arg(i, 3, 10, QChar('0'));
        const QString name = QString::fromUtf8("第%1小学").arg(i + 1);
        run(db::Statement("insert into wq_yhb (yhm, mm, yhlx, gzdw, sfsh, sqrq) values (?, ?, '1', ?, 'Y', ?)",
                          {school, hash, name, applied}));
        run(db::Statement("insert into wq_bmxxb (yhm, xx, mxlb, zb, csrs, ldxm, dddw) values (?, ?, 'A', 1, ?, ?, ?)",
                          {school, name, kParticipants / kSchools, QString::fromUtf8("王老师"),
                           QString::fromUtf8("定点一")}));
    }
    for (int p = 0; p < kParticipants && ok; ++p) {
        const QString school = QString("school%1").arg(p % kSchools, 3, 10, QChar('0'));
        const QString number = QString("110101201501%1").arg(p, 6, 10, QChar('0'));
        for (int k = 0; k < kItemsPerParticipant; ++k)
            run(db::Statement("insert into wq_xsbm (yhm, xsxm, xb, sfzh, zb, csny, nl, lbdm, mxxm, fdy, user3) "
                              "values (?, ?, ?, ?, 1, '2015-01-01', 11, 'A', ?, ?, ?)",
                              {school, QString::fromUtf8("学生%1").arg(p), p % 2 ? QString::fromUtf8("男") : QString::fromUtf8("女"),
                               number, QString("A%1").arg((p + k) % kItems + 1), QString::fromUtf8("辅导员"),
                               p / kSchools}));
    }
    return ok && tx.commit();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <socket> <database>\n", argv[0]);
        return 2;
    }
    db::ConnectionSettings settings;
    settings.host = "localhost";
    settings.user = "root";
    settings.socket = QString::fromLocal8Bit(argv[1]);
    settings.database = QString::fromLocal8Bit(argv[2]);
    db::Session session;
    if (!session.connect(settings)) {
        std::fprintf(stderr, "connect: %s\n", qPrintable(session.connect_error()));
        return 1;
    }

    QElapsedTimer timer;
    timer.start();
    if (!seed(session)) return 1;
    std::printf("seeded %d schools, %d participants, %d entries: %lld ms\n", kSchools, kParticipants,
                kParticipants * kItemsPerParticipant, timer.elapsed());

    QTemporaryDir dir;
    const QString path = dir.filePath("export.mdb");
    const quint64 before = session.statement_count();
    timer.restart();
    const catalogue::AccessExportResult result = catalogue::export_to_local_database(
        session, path, model::program_data_path(catalogue::LocalDatabaseTemplate::file_name),
        model::local_database_password());
    const qint64 ms = timer.elapsed();
    const quint64 statements = session.statement_count() - before;
    std::printf("access export: %d rows in %lld ms, %llu statements: %s\n", result.total_written(), ms,
                (unsigned long long)statements, qPrintable(result.message()));
    // One statement per source table, never one per row.
    if (statements != 5 || !result.succeeded()) {
        std::fprintf(stderr, "access export: expected 5 statements and success\n");
        return 1;
    }
    return 0;
}
