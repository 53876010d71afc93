// Times the print-reports page on the large data set (300 schools, 10,000
// participants, 30,000 entries; or ten times as many), with schools moved to
// another unit so that the check-in sheet's item holds about 3,000 entries
// (or 30,000) at the benchmark user's unit: the item choice, the custom
// order's save, the custom sort, the print of the whole list until the
// preview shows every page, its export, and the order booklet of all
// schools. Each action prints the statements and round trips it took
// through the relay and its time with no delay and with the delay.
// Usage: bench_print_reports <socket> [delay_ms participants listed]
#include "bench/answering_seams.h"
#include "bench/lists.h"
#include "bench/seed.h"
#include "bench/timing.h"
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

QString rows_text(int rows) { return QStringLiteral("%1 rows").arg(rows); }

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
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    const std::optional<bench::RelayArguments> args = bench::relay_arguments(argc, argv, " participants listed");
    if (!args) return 2;
    const QString socket = args->socket;
    const int delay_ms = args->delay_ms;
    const int participants = argc > 3 ? std::atoi(argv[3]) : 10000;
    const int wanted_entries = argc > 4 ? std::atoi(argv[4]) : 3000;
    bench::SeedResult seeded =
        bench::open_seeded_database(g_db, socket, "bench_print_reports", {300, participants, 3, 50});
    if (!seeded.ok) return 1;
    g_user_designated_unit = g_db.query("select dddw from wq_mxjsdw order by dddw").text("dddw");
    g_user_name = "admin";
    g_user_type = "3";
    const int listed = narrow_to(g_user_designated_unit, "A1", wanted_entries);
    std::printf("seeded %d entries; %d of item A1 at the unit\n", seeded.entries, listed);
    bench::Relay relay(socket, 0);
    bench::Timing timing(g_db, relay, seeded.settings, delay_ms);

    bench::AnsweringSeams seams;
    ui::install_seams(&seams);
    PrintReportsPage page;
    page.enter_page();
    page.inner_tab->setCurrentIndex(2);
    printing::EntrySheetList& sheet = *page.checkin_sheet;
    bench::pick(sheet.category_list, "A");

    timing.measure("check-in sheet: item choice", [&] {
        bench::pick(sheet.item_list, "A1");
        return rows_text(page.checkin_grid->rowCount() - 1);
    }, [&] { sheet.item_list->clearSelection(); });
    timing.measure("check-in sheet: generate the custom order", [&] {
        page.on_generate_custom_order_button_clicked();
        return rows_text(page.checkin_grid->rowCount() - 1);
    });
    timing.measure("check-in sheet: save the custom order", [&] {
        page.on_save_custom_order_button_clicked();
        return rows_text(page.checkin_grid->rowCount() - 1) + " " + seams.last_message;
    }, [&] { seams.last_message.clear(); });
    timing.measure("check-in sheet: custom sort (count, list)", [&] {
        sheet.on_sort_selected(model::entry_sort_order::kCustomPosition);
        return rows_text(page.checkin_grid->rowCount() - 1);
    });

    int preview_pages = 0;
    print::DialogPreviewer previewer;
    previewer.on_shown = [&](QPrintPreviewDialog& dialog) {
        if (auto* view = dialog.findChild<QPrintPreviewWidget*>()) preview_pages = view->pageCount();
        dialog.reject();
    };
    print::install_previewer(&previewer);
    timing.measure("check-in sheet: print until the preview shows", [&] {
        page.on_print_checkin_sheet_button_clicked();
        return QStringLiteral("%1 pages").arg(preview_pages);
    });
    print::install_previewer(nullptr);

    QTemporaryDir dir;
    timing.measure("check-in sheet: export (click to the last row)", [&] {
        // The save dialog answers with a file in the benchmark's folder.
        seams.save_path = dir.filePath("checkin.xls");
        page.on_checkin_export_button_clicked();
        page.checkin_export().wait_until_finished(-1);
        seams.save_path.clear();
        return rows_text(page.checkin_grid->rowCount() - 1);
    });

    page.inner_tab->setCurrentIndex(0);
    bench::pick(page.booklet_category_list, "A");
    bench::pick(page.booklet_school_list, "0", 1);
    timing.measure("order booklet: athletes of all schools", [&] {
        page.on_booklet_add_athletes_button_clicked();
        wait_while([&] { return page.booklet_worker_running(); });
        return QStringLiteral("%1 schools, %2 characters")
            .arg(page.booklet_school_list->topLevelItemCount() - 1)
            .arg(page.booklet_text->toPlainText().size());
    }, [&] { page.on_booklet_clear_button_clicked(); });

    g_db.execute("drop database bench_print_reports");
    return 0;
}
