// Times the award list, the score ranking list and the team award list of a
// 3,000-row statistics grid (100 pages; 2,800 team rows, 100 pages) from the
// click until the preview shows every page, and the team results export of
// the 3,000 rows with its statements, on the large data set.
// Usage: bench_award_lists <socket> [delay_ms]
#include "awards/score_statistics_outputs.h"
#include "bench/answering_seams.h"
#include "bench/lists.h"
#include "bench/seed.h"
#include "bench/timing.h"
#include "export/excel_export.h"
#include "model/login_state.h"
#include "platform/print/preview.h"
#include "ranking/score_statistics_page.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>

namespace {

constexpr int kRows = 3000;
constexpr int kTeamRows = 2800;

}  // namespace

// Returns 2 for bad arguments, 1 when the set-up fails or an action misses its target, and 0
// otherwise, so a script can rely on the exit code.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Line buffering makes each result appear as soon as it is printed, even when the output goes
    // to a pipe or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    const std::optional<bench::RelayArguments> args = bench::relay_arguments(argc, argv);
    if (!args) return 2;
    const QString socket = args->socket;
    db::ConnectionSettings settings;
    {
        // The seeding session lives only in this block and bypasses the relay, so preparing the
        // data costs no added delay and is not counted on g_db. Only the settings outlive it.
        db::Session seeding;
        bench::SeedResult seeded = bench::open_seeded_database(seeding, socket, "bench_award_lists");
        if (!seeded.ok) return 1;
        settings = seeded.settings;
        // The item of the run: 3,000 saved records, every one with an award,
        // 2,800 of them in teams (one a school).
        const char* const steps[] = {
            "update wq_cjb set sfyx='N' where lbdm='A' and mxxm='A1'",
            "update wq_cjb set sfyx='Y',pm=1,jjh=1,jjm='一等奖',ttmch=0 where lbdm='A' and mxxm='A1' "
            "order by sfzh limit 3000",
            "update wq_cjb set ttpm=1,ttcj1=12.35,ttcj2=36,ttmch=1+crc32(yhm)%500,ttmc=1,ttjj='一等奖' "
            "where lbdm='A' and mxxm='A1' and sfyx='Y' order by sfzh limit 2800",
        };
        // The order matters: the first step clears the saved flag on the whole item, the second
        // sets it on 3,000 rows, and the third picks its 2,800 team rows among those. The team
        // number 1+crc32(yhm)%500 lies between 1 and 500 and is the same for all rows of one
        // account.
        for (const char* step : steps)
            if (!seeding.execute(db::Statement(db::Sql::trusted(QString::fromUtf8(step)))).ok) {
                std::fprintf(stderr, "preparing the item failed\n");
                return 1;
            }
    }
    bench::Relay relay(socket, args->delay_ms);
    if (!bench::connect_through(g_db, relay, settings)) return 1;
    std::printf("%d ms added per round trip\n", args->delay_ms);

    bench::AnsweringSeams seams;
    ui::install_seams(&seams);
    ScoreStatisticsPage page;
    auto* outputs = new awards::ScoreStatisticsOutputs(&page);
    page.resize(1024, 630);
    page.show();
    page.enter_page();
    page.category_list->setCurrentItem(bench::row_of(page.category_list, "A"));
    page.item_list->setCurrentItem(bench::row_of(page.item_list, "A1"));
    // One grid row is not a record, so a full grid of 3,001 rows prints as 3,000.
    std::printf("individual grid: %d rows\n", page.individual_grid->rowCount() - 1);
    // The team tab is opened only to print its row count. The first tab is put back so that the
    // lists are timed from there.
    page.results_tab->setCurrentIndex(1);
    std::printf("team grid: %d rows\n", page.team_grid->rowCount() - 1);
    page.results_tab->setCurrentIndex(0);

    bool all_fast = true;
    print::DialogPreviewer previewer;
    print::install_previewer(&previewer);
    // Clicks the button and lets the previewer's callback take the time and page count once the
    // preview is shown. The callback then rejects the dialog, so nothing waits for a user. If no
    // preview appears, pages stays 0 and the check below fails.
    auto time_list = [&](const char* what, QPushButton* button) {
        double shown_ms = 0;
        int pages = 0;
        bench::Measurement m(g_db, &relay);
        previewer.on_shown = [&](QPrintPreviewDialog& dialog) {
            shown_ms = m.ms();
            if (auto* view = dialog.findChild<QPrintPreviewWidget*>()) pages = view->pageCount();
            dialog.reject();
        };
        // The measurement has to exist before the callback that captures it, so it is restarted
        // here to leave the set-up out.
        m.restart();
        button->click();
        const auto statements = m.statements();
        // All three conditions must hold. With 100 pages expected, the 3,000 rows come to 30 a
        // page and the 2,800 team rows to 28. A list shown in 500 ms with two statements still
        // counts as missed.
        const bool ok = shown_ms < 3000 && statements == 1 && pages == 100;
        all_fast = all_fast && ok;
        std::printf("%-22s %4llu statement(s) %4llu round trips %8.1f ms to the preview, %d pages%s\n", what,
                    statements, m.round_trips(), shown_ms, pages, ok ? "" : "  MISSED");
    };
    time_list("award list", page.print_award_list_button);
    time_list("score ranking list", page.print_ranking_list_button);
    time_list("team award list", page.print_team_award_list_button);
    // The callback still refers to locals of the last time_list call, which are gone, so the
    // previewer is removed before anything else could open a preview.
    print::install_previewer(nullptr);

    QTemporaryDir dir;
    seams.save_path = dir.filePath("team_scores.xls");
    bench::Measurement m(g_db, &relay);
    page.export_team_scores_button->click();
    // Taken right after the click, before waiting for the export to finish, so it holds the
    // statements sent by the click itself. The time printed below also includes the wait.
    const auto read_statements = m.statements();
    outputs->team_scores_export.wait_until_finished();
    std::printf("team results export    %4llu statement(s) %4llu round trips %8.1f ms for %d rows: %s\n",
                (unsigned long long)read_statements, m.round_trips(), m.ms(), page.individual_grid->rowCount() - 1,
                qPrintable(seams.last_message));
    // The export is judged by its two statements alone; its time is printed but has no limit.
    all_fast = all_fast && read_statements == 2;

    g_db.close();
    ui::install_seams(nullptr);
    std::printf(all_fast ? "every action within its target\n" : "SOME ACTIONS MISSED THEIR TARGET\n");
    return all_fast ? 0 : 1;
}
