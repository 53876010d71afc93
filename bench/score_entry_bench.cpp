// Times the score-entry page on the seeded data, through the relay: an
// item's grid of about 5,000 entries, loaded as the unit account sees it,
// uploads of 500 and of 5,000 typed rows into records not yet made, the
// raw-score workbook of that grid (export and import) and the progress
// window over the 300 schools; each with the statements and round trips it
// took and its time with no delay and with the delay per round trip.
// Usage: bench_score_entry <socket> [delay_ms participants]
#include "bench/answering_seams.h"
#include "bench/lists.h"
#include "bench/seed.h"
#include "bench/timing.h"
#include "export/excel_export.h"
#include "model/login_state.h"
#include "platform/ui/grid_cells.h"
#include "scoring/score_entry_page.h"
#include "scoring/score_entry_progress_window.h"
#include "scoring/score_upload.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTableWidget>
#include <QTreeWidget>

#include <cstdio>

namespace {

// Picks one workbook file for every file dialog.
class WorkbookSeams : public bench::AnsweringSeams {
public:
    explicit WorkbookSeams(QString path) : path_(std::move(path)) {}
    QString open_file_name(QWidget*, const QString&, const QString&) override { return path_; }
    QString save_file_name(QWidget*, const QString&, const QString&, const QString&) override { return path_; }

private:
    QString path_;
};

QString rows_text(int rows) { return QStringLiteral("%1 rows").arg(rows); }

// Scores typed into the first `wanted` open rows of the grid; the rows typed.
int type_scores(ScoreEntryPage& page, int wanted) {
    int typed = 0;
    const int k = page.grid_score_count();
    for (int r = 1; r < page.grid->rowCount() && typed < wanted; ++r) {
        if (page.score_cells_locked(r)) continue;
        for (int c = 0; c < k; ++c)
            controls::cell_at(page.grid, r, ScoreEntryPage::kFirstScoreColumn + c)->setText(QString::number(r % 97 + c));
        ++typed;
    }
    return typed;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    const std::optional<bench::RelayArguments> args = bench::relay_arguments(argc, argv, " participants");
    if (!args) return 2;
    const QString socket = args->socket;
    const int delay_ms = args->delay_ms;
    // Three entries a participant over the demo's five items: a fifth of the
    // entries each, so 10,000 participants give an item about 5,000 entries.
    bench::DataSetSize size{300, argc > 3 ? std::atoi(argv[3]) : 10000, 3, 50};
    bench::SeedResult seeded = bench::open_seeded_database(g_db, socket, "bench_score_entry", size);
    if (!seeded.ok) return 1;
    bench::Relay relay(socket, 0);
    if (!bench::connect_through(g_db, relay, seeded.settings)) return 1;
    g_user_designated_unit = g_db.query("select dddw from wq_mxjsdw order by dddw").text("dddw");
    g_user_name = "caipan1";
    g_server_now = g_db.query("select now() as t").date_time("t");
    bench::Timing timing(g_db, relay, seeded.settings, delay_ms);

    ScoreEntryPage page;
    timing.measure("page entry (categories)", [&] {
        page.enter_page();
        return rows_text(page.category_list->topLevelItemCount());
    });
    bench::pick(page.category_list, "A");
    timing.measure("item choice (lists and grid)", [&] {
        bench::pick(page.item_list, "A1");
        return rows_text(page.grid->rowCount() - 1);
    }, [&] { page.item_list->clearSelection(); });
    timing.measure("grid reload", [&] {
        page.load_score_entry_grid();
        return rows_text(page.grid->rowCount() - 1);
    });

    // Each upload stores new records for typed rows: before each run the
    // item's records are removed and the grid is loaded and typed anew.
    for (const int wanted : {500, 5000}) {
        scoring::UploadSnapshot snapshot;
        int typed = 0;
        auto reset = [&] {
            g_db.execute("delete from wq_cjb where lbdm='A' and mxxm='A1'");
            page.load_score_entry_grid();
            typed = type_scores(page, wanted);
            snapshot = page.take_upload_snapshot();
        };
        const QByteArray what = QStringLiteral("upload of %1 rows (worker's statements)").arg(wanted).toUtf8();
        timing.measure(what.constData(), [&] {
            const scoring::UploadResult result = scoring::upload_scores(g_db, snapshot);
            return QStringLiteral("%1 of %2 typed rows stored").arg(result.stored).arg(typed);
        }, reset);
    }

    // The grid as the last upload left it: its stored rows locked.
    page.load_score_entry_grid();
    QTemporaryDir dir;
    WorkbookSeams seams(dir.filePath("scores.xls"));
    ui::install_seams(&seams);
    timing.measure("raw-score export (whole run)", [&] {
        page.export_button->click();
        page.scores_export().wait_until_finished(-1);
        return rows_text(page.grid->rowCount() - 1) + " " + seams.last_message;
    });
    timing.measure("raw-score import", [&] {
        page.import_button->click();
        return rows_text(page.grid->rowCount() - 1);
    }, [&] { page.load_score_entry_grid(); });
    timing.measure("progress window (all schools)", [&] {
        ScoreEntryProgressWindow window(QStringLiteral("A"), ScoreEntryPage::state.g_score_entry_progress_filter_category,
                                        QString());
        return QStringLiteral("%1 schools").arg(window.grid->rowCount() - 1);
    });
    ui::install_seams(nullptr);

    g_db.execute("drop database bench_score_entry");
    return 0;
}
