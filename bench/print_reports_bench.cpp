// Times the print-reports page on the large data set (300 schools, 10,000
// participants, 30,000 entries), with half of the schools moved to another
// unit so that the check-in sheet's item holds about 3,000 entries at the
// benchmark user's unit: the item choice, the custom order's save, the
// custom sort, the print of the whole list until the preview shows every
// page, its export, and the order booklet of all schools. Each action prints
// the statements it ran and its wall time.
// Usage: bench_print_reports <socket>
#include "bench/answering_seams.h"
#include "bench/lists.h"
#include "bench/seed.h"
#include "model/code_tables.h"
#include "model/login_state.h"
#include "platform/print/preview.h"
#include "printing/print_reports_page.h"

#include <QApplication>
#include <QComboBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>
#include <functional>

namespace {

constexpr int kListedEntries = 3000;

void measure(const char* what, const std::function<int()>& action) {
    bench::Measurement m(g_db);
    const int rows = action();
    std::printf("%-44s %6llu statements %9.1f ms  %d rows\n", what, m.statements(), m.ms(), rows);
}

void wait_while(const std::function<bool()>& running) {
    while (running()) QApplication::processEvents(QEventLoop::AllEvents, 10);
    QApplication::processEvents();
}

// Keeps the first schools (by account) at the unit until their entries of
// the item reach the wanted number; the others move to another unit.
int narrow_to(const QString& unit, const QString& item, int wanted) {
    const db::Rows counts = g_db.query(db::Statement(
        "select wq_xsbm.yhm, count(*) n from wq_xsbm join wq_bmxxb on wq_bmxxb.yhm=wq_xsbm.yhm"
        " and wq_bmxxb.mxlb=wq_xsbm.lbdm where wq_bmxxb.dddw=? and wq_xsbm.mxxm=? group by wq_xsbm.yhm"
        " order by wq_xsbm.yhm",
        {unit, item}));
    int kept = 0;
    QString last;
    for (const db::Row& r : counts) {
        if (kept >= wanted) break;
        kept += int(r.integer("n"));
        last = r.text("yhm");
    }
    g_db.execute(db::Statement("update wq_bmxxb set dddw=? where dddw=? and yhm>?",
                               {QStringLiteral("别的定点单位"), unit, last}));
    return kept;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <socket>\n", argv[0]);
        return 2;
    }
    bench::SeedResult seeded = bench::open_seeded_database(g_db, QString::fromLocal8Bit(argv[1]), "bench_print_reports");
    if (!seeded.ok) return 1;
    g_user_designated_unit = g_db.query("select dddw from wq_mxjsdw order by dddw").text("dddw");
    g_user_name = "admin";
    g_user_type = "3";
    const int listed = narrow_to(g_user_designated_unit, "A1", kListedEntries);
    std::printf("seeded %d entries; %d of item A1 at the unit\n", seeded.entries, listed);

    bench::AnsweringSeams seams;
    ui::install_seams(&seams);
    PrintReportsPage page;
    page.enter_page();
    page.inner_tab->setCurrentIndex(2);
    printing::EntrySheetList& sheet = *page.checkin_sheet;
    bench::pick(sheet.category_list, "A");

    measure("check-in sheet: item choice", [&] {
        bench::pick(sheet.item_list, "A1");
        return page.checkin_grid->rowCount() - 1;
    });
    measure("check-in sheet: generate the custom order", [&] {
        page.on_generate_custom_order_button_clicked();
        return page.checkin_grid->rowCount() - 1;
    });
    measure("check-in sheet: save the custom order", [&] {
        page.on_save_custom_order_button_clicked();
        return page.checkin_grid->rowCount() - 1;
    });
    measure("check-in sheet: custom sort (count, list)", [&] {
        sheet.on_sort_selected(model::entry_sort_order::kCustomPosition);
        return page.checkin_grid->rowCount() - 1;
    });

    int preview_pages = 0;
    print::DialogPreviewer previewer;
    previewer.on_shown = [&](QPrintPreviewDialog& dialog) {
        if (auto* view = dialog.findChild<QPrintPreviewWidget*>()) preview_pages = view->pageCount();
        dialog.reject();
    };
    print::install_previewer(&previewer);
    measure("check-in sheet: print until the preview shows", [&] {
        page.on_print_checkin_sheet_button_clicked();
        return preview_pages;
    });
    print::install_previewer(nullptr);

    QTemporaryDir dir;
    measure("check-in sheet: export (click to the last row)", [&] {
        // The save dialog answers with a file in the benchmark's folder.
        seams.save_path = dir.filePath("checkin.xls");
        page.on_checkin_export_button_clicked();
        page.checkin_export().wait_until_finished(-1);
        seams.save_path.clear();
        return page.checkin_grid->rowCount() - 1;
    });

    page.inner_tab->setCurrentIndex(0);
    bench::pick(page.booklet_category_list, "A");
    bench::pick(page.booklet_school_list, "0", 1);
    measure("order booklet: athletes of all schools", [&] {
        page.on_booklet_add_athletes_button_clicked();
        wait_while([&] { return page.booklet_worker_running(); });
        return page.booklet_school_list->topLevelItemCount() - 1;
    });

    g_db.execute("drop database bench_print_reports");
    return 0;
}
