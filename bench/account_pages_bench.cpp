// Times the account and notice pages on the large data set: the school
// accounts list filled on entry, a header sort, a search, an audit, and a
// notice publish, each with its statement count. Run with 300 and with 3,000
// school accounts.
// Usage: bench_account_pages <socket> [delay_ms]
#include "app/account_management_page.h"
#include "app/notice_edit_dialog.h"
#include "app/notice_management_page.h"
#include "bench/answering_seams.h"
#include "bench/seed.h"
#include "bench/timing.h"
#include "model/login_state.h"
#include "platform/ui/stored_text_edit.h"
#include "platform/ui/seams.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <cstdio>
#include <exception>
#include <functional>

namespace {

// Null until main points it at its Relay, which can only be built once the arguments are parsed.
// measure hands it to each Measurement so that round trips can be counted.
const bench::Relay* relay = nullptr;

// The action runs once and returns the row count to print. The time and both counters are read
// after it returns, so they cover everything the page did before giving control back.
void measure(const char* what, const std::function<int()>& action) {
    bench::Measurement m(g_db, relay);
    int rows = action();
    std::printf("  %-24s %6d rows %8.1f ms %4llu statements %4llu round trips\n", what, rows, m.ms(), m.statements(),
                m.round_trips());
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin when constructed. A value
    // already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::optional<bench::RelayArguments> args = bench::relay_arguments(argc, argv);
    if (!args) return 2;
    bench::Relay through(args->socket, args->delay_ms);
    relay = &through;
    std::printf("%d ms added per round trip\n", args->delay_ms);
    bench::AnsweringSeams seams;
    ui::install_seams(&seams);
    // The second set has ten times the school accounts and no participants, so a time that grows
    // between the two runs grows with the accounts.
    const bench::DataSetSize sizes[] = {{300, 10000, 3, 50}, {3000, 0, 3, 50}};
    for (const bench::DataSetSize& size : sizes) {
        // Seeding goes straight to the socket; only then is g_db connected through the relay, so
        // the added delay never slows the seeding.
        bench::SeedResult seeded =
            bench::open_seeded_database(g_db, args->socket, "bench_accounts", size);
        if (!seeded.ok || !bench::connect_through(g_db, through, seeded.settings)) return 1;
        std::printf("%d school accounts, %d participants, %d entries\n", seeded.accounts, seeded.participants,
                    seeded.entries);

        // Built inside the loop, so each data size starts with a fresh page and no rows or sort
        // order left from the previous one.
        AccountManagementPage page;
        QTreeWidget* list = page.account_list;
        measure("enter the page (fill)", [&] {
            page.enter_page();
            return list->topLevelItemCount();
        });
        measure("sort by name (xm)", [&] {
            // Emitting the header's signal stands in for a mouse click and runs the slots
            // connected to it.
            emit list->header()->sectionClicked(AccountManagementPage::kName);
            return list->topLevelItemCount();
        });
        measure("sort by applied (sqrq)", [&] {
            emit list->header()->sectionClicked(AccountManagementPage::kApplied);
            return list->topLevelItemCount();
        });
        measure("search work unit", [&] {
            page.search_box->setText(QStringLiteral("学"));
            page.search_button->click();
            return list->topLevelItemCount();
        });
        // The audit acts on the current item, so the first row the search left is chosen here,
        // outside the timed part.
        list->setCurrentItem(list->topLevelItem(0));
        measure("audit one account", [&] {
            // The button is enabled by hand and its slot called directly, so the run does not
            // depend on the state the selected account gave the button.
            page.cancel_audit_button->setEnabled(true);
            page.on_cancel_audit_school_account_clicked();
            return list->topLevelItemCount();
        });

        NoticeManagementPage notices;
        notices.enter_page();
        // The dialog is never shown. Its published signal is connected to the list's reload, so
        // the publish time and statement count include refilling the notice list.
        NoticeEditDialog dialog(NoticeEditDialog::kPublish, 0);
        QObject::connect(&dialog, &NoticeEditDialog::published, &notices,
                         &NoticeManagementPage::load_notice_management_list);
        dialog.title_edit->setText(QStringLiteral("通知"));
        dialog.content_edit->set_stored(QStringLiteral("内容"));
        measure("publish a notice", [&] {
            dialog.on_notice_form_confirm_clicked();
            return notices.notice_list->count();
        });
        // Both sizes use the same database name, so it is dropped and the session closed before
        // the next pass seeds again.
        g_db.execute("drop database bench_accounts");
        g_db.close();
    }
    return 0;
}
