// Times the score-statistics page on the large data set, over a connection
// that adds a delay to every round trip (bench::Relay). The item of the run
// holds 2,000 saved records (or the number given). For every action it
// prints the statements run, the round trips and the wall time with no delay
// and with the delay, grid fill included.
// Usage: bench_score_statistics <socket> [delay_ms] [participants saved_records]
#include "bench/answering_seams.h"
#include "bench/lists.h"
#include "bench/seed.h"
#include "bench/timing.h"
#include "model/login_state.h"
#include "platform/ui/seams.h"
#include "ranking/score_statistics_page.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <cstdio>
#include <functional>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    const std::optional<bench::RelayArguments> args = bench::relay_arguments(argc, argv, " [participants saved_records]");
    if (!args) return 2;
    const QString socket = args->socket;
    const int delay_ms = args->delay_ms;
    // A larger run: more participants, and the item of the run with more
    // saved records (100,000 and 20,000 give an item of 20,000 records).
    bench::DataSetSize size;
    if (argc > 3) size.participants = std::atoi(argv[3]);
    const int kSavedRecords = argc > 4 ? std::atoi(argv[4]) : 2000;
    constexpr int kRankedRecords = 2000;

    db::ConnectionSettings settings;
    {
        db::Session seeding;
        bench::SeedResult seeded = bench::open_seeded_database(seeding, socket, "bench_score_statistics", size);
        if (!seeded.ok) return 1;
        settings = seeded.settings;
        // The item of the run: exactly kSavedRecords saved records (as far as
        // it has them), the rest left unsaved.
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

    bench::Relay relay(socket, 0);
    if (!bench::connect_through(g_db, relay, settings)) return 1;

    bench::AnsweringSeams seams;
    ui::install_seams(&seams);
    ScoreStatisticsPage page;
    page.resize(1024, 630);
    page.show();

    // Each action runs with no delay, then with the delay, each time on a
    // new connection; the targets hold for the delayed run. `reset` undoes
    // a choice before each run, so that both runs make it.
    bool all_fast = true;
    auto time = [&](const char* what, int max_statements, const std::function<void()>& action, double max_ms = 500,
                    const std::function<void()>& reset = {}) {
        double ms[2] = {0, 0};
        unsigned long long statements = 0, trips = 0;
        for (const int run : {0, 1}) {
            if (reset) reset();
            QApplication::processEvents();
            if (!bench::connect_through(g_db, relay, settings)) return;
            relay.set_delay_ms(run ? delay_ms : 0);
            bench::Measurement m(g_db, &relay);
            action();
            QApplication::processEvents();
            ms[run] = m.ms();
            statements = m.statements();
            trips = m.round_trips();
            relay.set_delay_ms(0);
        }
        const bool ok = ms[1] < max_ms && int(statements) <= max_statements;
        all_fast = all_fast && ok;
        std::printf("%-34s %5llu statements (at most %d) %5llu round trips %8.1f ms %8.1f ms%s\n", what, statements,
                    max_statements, trips, ms[0], ms[1], ok ? "" : "  TOO SLOW");
    };
    std::printf("times with no delay, then with %d ms added per round trip\n", delay_ms);
    time("page entry", 1, [&] { page.enter_page(); });
    time("category choice", 1, [&] { page.category_list->setCurrentItem(bench::row_of(page.category_list, "A")); },
         500, [&] { page.category_list->clearSelection(); });
    const QByteArray item_choice = QStringLiteral("item choice (%L1 rows)").arg(kSavedRecords).toUtf8();
    time(item_choice.constData(), 5, [&] { page.item_list->setCurrentItem(bench::row_of(page.item_list, "A1")); },
         500, [&] { page.item_list->clearSelection(); });
    std::printf("  grid rows: %d\n", page.individual_grid->rowCount() - 1);
    time("group choice", 2, [&] { page.group_list->setCurrentItem(page.group_list->topLevelItem(1)); }, 500,
         [&] { page.group_list->setCurrentItem(page.group_list->topLevelItem(0)); });
    time("group back to all", 2, [&] { page.group_list->setCurrentItem(page.group_list->topLevelItem(0)); }, 500,
         [&] { page.group_list->setCurrentItem(page.group_list->topLevelItem(1)); });
    time("team page", 1, [&] { page.results_tab->setCurrentIndex(1); }, 500, [&] { page.results_tab->setCurrentIndex(0); });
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
    ui::install_seams(nullptr);
    std::printf(all_fast ? "every action within its target\n" : "SOME ACTIONS MISSED THEIR TARGET\n");
    return 0;
}
