// Times the score-entry page on the seeded data: an item's grid of about
// 2,000 entries, loaded as the unit account sees it, an upload of 500 typed
// rows, the raw-score workbook of that grid (export and import) and the
// progress window over the 300 schools; each with the statements it ran.
// Usage: bench_score_entry <socket> [participants upload_rows]
#include "bench/answering_seams.h"
#include "bench/lists.h"
#include "bench/seed.h"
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
#include <exception>

namespace {

void report(const char* what, const bench::Measurement& m, int rows) {
    std::printf("%-34s %8.1f ms %5llu statements, %d rows\n", what, m.ms(), m.statements(), rows);
}

// Picks one workbook file for every file dialog.
class WorkbookSeams : public bench::AnsweringSeams {
public:
    explicit WorkbookSeams(QString path) : path_(std::move(path)) {}
    QString open_file_name(QWidget*, const QString&, const QString&) override { return path_; }
    QString save_file_name(QWidget*, const QString&, const QString&, const QString&) override { return path_; }

private:
    QString path_;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <socket> [participants upload_rows]\n", argv[0]);
        return 2;
    }
    // Three entries a participant over the demo's five items: a fifth of the
    // entries each, so 3,334 participants give an item about 2,000 entries.
    bench::DataSetSize size{300, argc > 2 ? std::atoi(argv[2]) : 3334, 3, 50};
    const int upload_rows = argc > 3 ? std::atoi(argv[3]) : 500;
    bench::SeedResult seeded =
        bench::open_seeded_database(g_db, QString::fromLocal8Bit(argv[1]), "bench_score_entry", size);
    if (!seeded.ok) return 1;
    g_user_designated_unit = g_db.query("select dddw from wq_mxjsdw order by dddw").text("dddw");
    g_user_name = "caipan1";
    g_server_now = g_db.query("select now() as t").date_time("t");

    ScoreEntryPage page;
    bench::Measurement m(g_db);
    page.enter_page();
    report("page entry (categories)", m, page.category_list->topLevelItemCount());
    bench::pick(page.category_list, "A");

    m.restart();
    bench::pick(page.item_list, "A1");
    report("item choice (lists and grid)", m, page.grid->rowCount() - 1);

    m.restart();
    page.load_score_entry_grid();
    report("grid reload", m, page.grid->rowCount() - 1);

    int typed = 0;
    const int k = page.grid_score_count();
    for (int r = 1; r < page.grid->rowCount() && typed < upload_rows; ++r) {
        if (page.score_cells_locked(r)) continue;
        for (int c = 0; c < k; ++c)
            controls::cell_at(page.grid, r, ScoreEntryPage::kFirstScoreColumn + c)->setText(QString::number(r % 97 + c));
        ++typed;
    }
    scoring::UploadSnapshot snapshot = page.take_upload_snapshot();
    m.restart();
    scoring::UploadResult result = scoring::upload_scores(g_db, snapshot);
    report("upload (worker's statements)", m, result.stored);
    if (result.stored != typed) std::fprintf(stderr, "stored %d of %d typed rows\n", result.stored, typed);

    // The grid as the upload left it: its stored rows locked, the rest typed.
    page.load_score_entry_grid();
    QTemporaryDir dir;
    WorkbookSeams seams(dir.filePath("scores.xls"));
    ui::install_seams(&seams);
    m.restart();
    page.export_button->click();
    page.scores_export().wait_until_finished(-1);
    report("raw-score export (whole run)", m, page.grid->rowCount() - 1);
    if (seams.last_message != QStringLiteral("恭喜您，导出成功！"))
        std::fprintf(stderr, "export: %s\n", qPrintable(seams.last_message));

    page.load_score_entry_grid();
    m.restart();
    page.import_button->click();
    report("raw-score import", m, page.grid->rowCount() - 1);

    m.restart();
    int schools = 0;
    {
        ScoreEntryProgressWindow window(QStringLiteral("A"), ScoreEntryPage::state.g_score_entry_progress_filter_category,
                                        QString());
        schools = window.grid->rowCount() - 1;
    }
    report("progress window (all schools)", m, schools);
    ui::install_seams(nullptr);

    g_db.execute("drop database bench_score_entry");
    return 0;
}
