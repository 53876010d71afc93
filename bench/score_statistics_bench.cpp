// Times the score-statistics page on the large data set, over a connection
// that adds a delay to every round trip (a relay between the program and the
// server's socket holds each chunk for half the delay in each direction).
// The item of the run holds 2,000 saved records. For every action it prints
// the statements run and the wall time, grid fill included.
// Usage: bench_score_statistics <socket> [delay_ms]
#include "bench/answering_seams.h"
#include "bench/lists.h"
#include "bench/seed.h"
#include "model/login_state.h"
#include "platform/ui/seams.h"
#include "ranking/score_statistics_page.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <deque>
#include <functional>

namespace {

// Relays one client connection to the server, each chunk held back for
// `hold_ms` in each direction, in order.
class DelayedPipe : public QObject {
public:
    DelayedPipe(QObject* parent, QLocalSocket* client, const QString& server_socket, int hold_ms)
        : QObject(parent), client_(client), server_(new QLocalSocket(this)), hold_ms_(hold_ms) {
        client_->setParent(this);
        auto* tick = new QTimer(this);
        tick->setInterval(1);
        connect(tick, &QTimer::timeout, this, [this] { flush(); });
        tick->start();
        connect(client_, &QLocalSocket::readyRead, this, [this] { queue(to_server_, client_->readAll()); });
        connect(server_, &QLocalSocket::readyRead, this, [this] { queue(to_client_, server_->readAll()); });
        connect(client_, &QLocalSocket::disconnected, this, [this] { server_->disconnectFromServer(); });
        connect(server_, &QLocalSocket::disconnected, this, [this] { client_->disconnectFromServer(); });
        server_->connectToServer(server_socket);
        server_->waitForConnected(5000);
    }

private:
    struct Chunk {
        QDeadlineTimer due;
        QByteArray bytes;
    };
    void queue(std::deque<Chunk>& q, QByteArray bytes) { q.push_back({QDeadlineTimer(hold_ms_), std::move(bytes)}); }
    void flush() {
        auto send = [](std::deque<Chunk>& q, QLocalSocket* to) {
            while (!q.empty() && q.front().due.hasExpired()) {
                to->write(q.front().bytes);
                q.pop_front();
            }
        };
        send(to_server_, server_);
        send(to_client_, client_);
    }

    QLocalSocket* client_;
    QLocalSocket* server_;
    int hold_ms_;
    std::deque<Chunk> to_server_, to_client_;
};

class DelayedRelay : public QObject {
public:
    DelayedRelay(const QString& listen_path, const QString& server_socket, int hold_ms) {
        QLocalServer::removeServer(listen_path);
        server_.listen(listen_path);
        connect(&server_, &QLocalServer::newConnection, this, [=, this] {
            while (QLocalSocket* c = server_.nextPendingConnection()) new DelayedPipe(this, c, server_socket, hold_ms);
        });
    }

private:
    QLocalServer server_;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <socket> [delay_ms]\n", argv[0]);
        return 2;
    }
    const QString socket = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const int delay_ms = argc > 2 ? std::atoi(argv[2]) : 20;
    constexpr int kSavedRecords = 2000;
    constexpr int kRankedRecords = 2000;

    db::ConnectionSettings settings;
    {
        db::Session seeding;
        bench::SeedResult seeded = bench::open_seeded_database(seeding, socket, "bench_score_statistics");
        if (!seeded.ok) return 1;
        settings = seeded.settings;
        // The item of the run: exactly 2,000 saved records, the rest left unsaved.
        qint64 saved = seeding.query("select count(*) as n from wq_cjb where lbdm='A' and mxxm='A1' and sfyx='Y'")
                           .integer("n");
        seeding.execute(db::Statement("update wq_cjb set sfyx='N' where lbdm='A' and mxxm='A1' and sfyx='Y' "
                                      "order by sfzh desc limit ?",
                                      {std::max<qint64>(saved - kSavedRecords, 0)}));
        std::printf("seeded %d entries, %d score records; A1: %d saved records\n", seeded.entries, seeded.scores,
                    int(seeding.query("select count(*) as n from wq_cjb where lbdm='A' and mxxm='A1' and sfyx='Y'")
                            .integer("n")));
        // The item ranked: A3 with exactly 2,000 records, teams of three.
        qint64 ranked = seeding.query("select count(*) as n from wq_cjb where lbdm='A' and mxxm='A3'").integer("n");
        seeding.execute(db::Statement("delete from wq_cjb where lbdm='A' and mxxm='A3' order by sfzh desc limit ?",
                                      {std::max<qint64>(ranked - kRankedRecords, 0)}));
        seeding.execute("update wq_mxxm set sftt='Y',hhtt=3 where lbdm='A' and mxxm='A3'");
        std::printf("A3: %d records\n",
                    int(seeding.query("select count(*) as n from wq_cjb where lbdm='A' and mxxm='A3'").integer("n")));
    }
    // Changes the item's settings between runs, on a connection of its own.
    db::Session settings_session;
    if (!settings_session.connect(settings)) return 1;

    QThread relay_thread;
    relay_thread.start();
    const QString relay_path = socket + ".delayed";
    DelayedRelay* relay = nullptr;
    QObject holder;
    holder.moveToThread(&relay_thread);
    QMetaObject::invokeMethod(&holder, [&] { relay = new DelayedRelay(relay_path, socket, delay_ms / 2); },
                              Qt::BlockingQueuedConnection);
    settings.socket = relay_path;
    if (!g_db.connect(settings)) {
        std::fprintf(stderr, "connect: %s\n", qPrintable(g_db.connect_error()));
        QMetaObject::invokeMethod(&holder, [&] { delete relay; }, Qt::BlockingQueuedConnection);
        relay_thread.quit();
        relay_thread.wait();
        return 1;
    }

    bench::AnsweringSeams seams;
    ui::install_seams(&seams);
    ScoreStatisticsPage page;
    page.resize(1024, 630);
    page.show();

    bool all_fast = true;
    auto time = [&](const char* what, int max_statements, const std::function<void()>& action, double max_ms = 500) {
        bench::Measurement m(g_db);
        action();
        QApplication::processEvents();
        const double ms = m.ms();
        const auto statements = m.statements();
        const bool ok = ms < max_ms && int(statements) <= max_statements;
        all_fast = all_fast && ok;
        std::printf("%-34s %5llu statements (at most %d) %8.1f ms%s\n", what, statements,
                    max_statements, ms, ok ? "" : "  TOO SLOW");
    };
    std::printf("%d ms added per round trip\n", delay_ms);
    time("page entry", 1, [&] { page.enter_page(); });
    time("category choice", 1, [&] { page.category_list->setCurrentItem(bench::row_of(page.category_list, "A")); });
    time("item choice (2,000 rows)", 5, [&] { page.item_list->setCurrentItem(bench::row_of(page.item_list, "A1")); });
    std::printf("  grid rows: %d\n", page.individual_grid->rowCount() - 1);
    time("group choice", 2, [&] { page.group_list->setCurrentItem(page.group_list->topLevelItem(1)); });
    time("group back to all", 2, [&] { page.group_list->setCurrentItem(page.group_list->topLevelItem(0)); });
    time("team page", 1, [&] { page.results_tab->setCurrentIndex(1); });
    time("composite scores + reload", 7, [&] { page.on_compute_composite_scores_clicked(); });
    std::printf("  message: %s\n", qPrintable(seams.last_message));

    // Ranking, teams and places of A3 (2,000 records): settings, begin,
    // read, write(s), commit; the ranking also reloads the grid (2).
    page.item_list->setCurrentItem(bench::row_of(page.item_list, "A3"));
    page.on_compute_composite_scores_clicked();
    for (int scope = 1; scope <= 3; ++scope) {
        settings_session.execute(db::Statement("update wq_mxxm set pmfs1=? where lbdm='A' and mxxm='A3'", {scope}));
        const QByteArray what = QStringLiteral("ranking, scope %1 (2,000 records)").arg(scope).toUtf8();
        time(what.constData(), 8, [&] { page.on_rank_results_button_clicked(); }, 1000);
        std::printf("  message: %s\n", qPrintable(seams.last_message));
    }
    time("team results (teams of three)", 7, [&] { page.on_team_results_button_clicked(); }, 1000);
    std::printf("  message: %s\n", qPrintable(seams.last_message));
    time("team places", 4, [&] { page.on_team_places_button_clicked(); }, 1000);
    std::printf("  message: %s\n", qPrintable(seams.last_message));
    page.item_list->setCurrentItem(bench::row_of(page.item_list, "A1"));

    time("clear composite scores + reload", 3, [&] { page.on_clear_composite_scores_clicked(); });
    time("clear ranking + reload", 3, [&] { page.on_clear_ranking_clicked(); });
    time("clear team results", 1, [&] { page.on_clear_team_results_clicked(); });
    time("delete the shown scores", 1, [&] { page.on_delete_all_shown_scores_clicked(); });

    g_db.close();
    QMetaObject::invokeMethod(&holder, [&] { delete relay; }, Qt::BlockingQueuedConnection);
    relay_thread.quit();
    relay_thread.wait();
    ui::install_seams(nullptr);
    std::printf(all_fast ? "every action within its target\n" : "SOME ACTIONS MISSED THEIR TARGET\n");
    return 0;
}
