// Times the session on a seeded table: inserting rows one statement at a
// time (the prepared statement is reused), reading them back in one result,
// and a keyed lookup per row. Usage: bench_db_session <socket> [rows]
#include "platform/db/session.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

// Connects straight to the socket without a relay, so the times contain no added delay.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <socket> [rows]\n", argv[0]);
        return 2;
    }
    int n = argc > 2 ? std::atoi(argv[2]) : 20000;
    db::ConnectionSettings s;
    s.host = "localhost";
    s.user = "root";
    s.socket = QString::fromLocal8Bit(argv[1]);
    db::Session session;
    if (!session.connect(s)) {
        std::fprintf(stderr, "connect: %s\n", qPrintable(session.connect_error()));
        return 1;
    }
    session.execute("create database if not exists bench default charset gbk");
    session.execute("use bench");
    // A table left by an interrupted run would make the inserts fail on duplicate sfzh keys.
    session.execute("drop table if exists entries");
    session.execute("create table entries (sfzh varchar(20) primary key, xsxm varchar(40), zb int, cj1 double)");

    // The session's statement counter keeps running, so each phase passes the value it started
    // from and the difference is printed.
    auto report = [&](const char* what, QElapsedTimer& t, quint64 before, int rows) {
        std::printf("%-28s %7d rows %8.1f ms %7llu statements\n", what, rows, double(t.nsecsElapsed()) / 1e6,
                    (unsigned long long)(session.statement_count() - before));
    };

    QElapsedTimer t;
    quint64 before = session.statement_count();
    t.start();
    {
        // One transaction spans all the inserts, so the server need not commit after each row.
        db::Transaction tx(session);
        tx.begin();
        // The keys are consecutive 18-digit numbers, which need a 64-bit literal. For i = 3 the
        // key ends in 003 and cj1 is 1.5.
        for (int i = 0; i < n; ++i)
            session.execute(db::Statement("insert into entries values (?,?,?,?)",
                                          {QString::number(100000000000000000LL + i), QString::fromUtf8("张三"), 1, i * 0.5}));
        tx.commit();
    }
    report("insert one by one", t, before, n);

    before = session.statement_count();
    t.restart();
    // Every row was inserted with zb 1, so the condition matches the whole table.
    db::Rows rows = session.query(db::Statement("select * from entries where zb=? order by sfzh", {1}));
    double sum = 0;
    // Reading cj1 from each row puts the cost of decoding the result into the time. The exit code
    // uses the sum, so the loop has a visible effect.
    for (const db::Row& r : rows) sum += r.real("cj1");
    report("read all in one result", t, before, rows.row_count());

    before = session.statement_count();
    t.restart();
    // At most 2,000 keys are looked up: 20,000 rows give 2,000 lookups, 500 rows give 500.
    int lookups = std::min(n, 2000);
    for (int i = 0; i < lookups; ++i)
        session.query(db::Statement("select xsxm from entries where sfzh=?", {QString::number(100000000000000000LL + i)}));
    report("keyed lookups", t, before, lookups);
    session.execute("drop database bench");
    return sum >= 0 ? 0 : 1;
}
