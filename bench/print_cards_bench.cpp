// Times the score record sheet, the entry cards and the credentials of the
// print-reports page on the large data set (300 schools, 10,000
// participants, 30,000 entries, all at the demo unit): the list choices with
// their statement counts, and each print from the click until the preview
// dialog has laid out every page.
// Usage: bench_print_cards <socket> [delay_ms]
#include "bench/answering_seams.h"
#include "bench/lists.h"
#include "bench/seed.h"
#include "bench/timing.h"
#include "model/login_state.h"
#include "platform/print/preview.h"
#include "platform/ui/seams.h"
#include "printing/credentials.h"
#include "printing/entry_cards.h"
#include "printing/print_reports_page.h"
#include "printing/score_record_sheet.h"

#include <QApplication>
#include <QComboBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <cstdio>
#include <functional>

namespace {

const bench::Relay* relay = nullptr;

void report(const char* what, const bench::Measurement& m, const QString& extra = {}) {
    std::printf("%-46s %5llu statements %5llu round trips %9.1f ms  %s\n", what, m.statements(), m.round_trips(),
                m.ms(), qPrintable(extra));
}

void measure(const char* what, const std::function<void()>& action) {
    bench::Measurement m(g_db, relay);
    action();
    report(what, m);
}

// A print from the click until the preview shows all its pages.
void measure_print(const char* what, QPushButton* button) {
    int pages = 0;
    bench::Measurement m(g_db, relay);
    double shown_ms = 0;
    print::DialogPreviewer previewer;
    previewer.on_shown = [&](QPrintPreviewDialog& dialog) {
        if (auto* view = dialog.findChild<QPrintPreviewWidget*>()) pages = view->pageCount();
        shown_ms = m.ms();
        dialog.reject();
    };
    print::Previewer* before = print::install_previewer(&previewer);
    button->click();
    print::install_previewer(before);
    std::printf("%-46s %5llu statements %5llu round trips %9.1f ms  %d pages\n", what, m.statements(),
                m.round_trips(), shown_ms, pages);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    const std::optional<bench::RelayArguments> args = bench::relay_arguments(argc, argv);
    if (!args) return 2;
    const bench::SeedResult seeded = bench::open_seeded_database(g_db, args->socket, "bench_print_cards");
    if (!seeded.ok) return 1;
    bench::Relay through(args->socket, args->delay_ms);
    relay = &through;
    if (!bench::connect_through(g_db, through, seeded.settings)) return 1;
    std::printf("%d ms added per round trip\n", args->delay_ms);
    bench::AnsweringSeams seams;
    ui::install_seams(&seams);
    g_user_type = "1";
    g_user_name = "xuexiao1";
    g_server_now = QDateTime::currentDateTime();
    g_user_designated_unit = g_db.query("select dddw from wq_mxjsdw order by dddw").text("dddw");
    // One school of 800 participants: the first 800 seeded participants move
    // to the first seeded account.
    const QString big = bench::seeded_account(1);
    g_db.execute(db::Statement("update wq_xsbm join (select distinct sfzh from wq_xsbm where yhm like 'bench%' "
                               "order by sfzh limit 800) p on p.sfzh=wq_xsbm.sfzh set wq_xsbm.yhm=?",
                               {big}));

    PrintReportsPage page;
    page.enter_page();

    // Record sheet: item and group choices until about 3,000 entries list.
    page.inner_tab->setCurrentIndex(3);
    printing::EntrySheetList& sheet = *page.score_record_sheet;
    measure("record sheet: choose the category", [&] { bench::pick(sheet.category_list, "A"); });
    measure("record sheet: choose the item", [&] { sheet.item_list->setCurrentItem(sheet.item_list->topLevelItem(0)); });
    std::printf("%46s %d entries\n", "", page.score_record_grid->rowCount() - 1);
    if (sheet.group_list->topLevelItemCount() > 1)
        measure("record sheet: choose a group", [&] { sheet.group_list->setCurrentItem(sheet.group_list->topLevelItem(1)); });
    std::printf("%46s %d entries\n", "", page.score_record_grid->rowCount() - 1);
    measure("record sheet: choose the sex 男", [&] { sheet.male_radio->click(); });
    measure("record sheet: sort 2", [&] {
        sheet.sort_combo->setCurrentIndex(1);
        sheet.on_sort_selected(1);
    });
    // The print of about 3,000 entries: the item's entries of the group.
    sheet.all_sexes_radio->click();
    std::printf("%46s %d entries printed\n", "", page.score_record_grid->rowCount() - 1);
    measure_print("record sheet: print", page.score_record_output->print_button);

    // Entry cards of the school of 800 participants.
    page.inner_tab->setCurrentIndex(1);
    measure("entry cards: choose the category", [&] { bench::pick(page.entry_card_category_list, "A"); });
    measure("entry cards: choose the school of 800", [&] { bench::pick(page.entry_card_school_list, big, 1); });
    std::printf("%46s %d participants\n", "", page.entry_card_grid->rowCount() - 1);
    measure_print("entry cards: print", page.entry_cards->print_button);

    // Credentials: 200 schools at the unit, a leader and a coach each.
    g_db.execute(db::Statement("update wq_bmxxb set dddw='' where yhm like 'bench%' and yhm>?",
                               {bench::seeded_account(200)}));
    page.inner_tab->setCurrentIndex(4);
    page.credentials_category_combo->setCurrentIndex(0);
    measure("credentials: list leaders and coaches", [&] { page.credentials->generate_button->click(); });
    std::printf("%46s %zu cards\n", "", page.credentials->credential_cards().size());
    measure_print("credentials: print", page.credentials->print_button);

    ui::install_seams(nullptr);
    g_db.execute(db::Statement("drop database bench_print_cards"));
    return 0;
}
