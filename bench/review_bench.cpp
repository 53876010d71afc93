// The review page on the large data set (300 schools, 10,000 participants,
// 30,000 entries, half of them scored), as the super user, with one school
// brought to 60 participants: statements and time of the page entry, the
// three choices, a page turn, the form save, the deletes and the print.
// Usage: bench_review <socket> [delay_ms]
#include "bench/answering_seams.h"
#include "bench/seed.h"
#include "bench/timing.h"
#include "model/code_tables.h"
#include "model/login_state.h"
#include "model/registration_context.h"
#include "platform/print/preview.h"
#include "review/checkin_review_page.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>
#include <exception>
#include <functional>

namespace {

const bench::Relay* relay = nullptr;

// Runs the action `repeats` times inside one measurement and prints averages: 20 runs with 40
// statements in all show as 2.0. Whatever the action does is counted, so preparation belongs
// before the call.
void measure(const char* what, const std::function<void()>& action, int repeats = 1) {
    bench::Measurement m(g_db, relay);
    for (int i = 0; i < repeats; ++i) action();
    std::printf("%-44s %8.2f ms %5.1f statements %5.1f round trips\n", what, m.ms() / repeats,
                double(m.statements()) / repeats, double(m.round_trips()) / repeats);
}

}  // namespace

int main(int argc, char** argv) {
    // Set before the application object exists, because Qt picks its platform plugin in that
    // constructor.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::optional<bench::RelayArguments> args = bench::relay_arguments(argc, argv);
    if (!args) return 2;
    db::ConnectionSettings settings;
    try {
        settings = bench::fresh_demo_database(args->socket, "bench_review");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    // Seeding goes straight to the server; the session moves to the relay later, so the delay does
    // not slow the seeding.
    if (!g_db.connect(settings)) {
        std::fprintf(stderr, "connect: %s\n", qPrintable(g_db.connect_error()));
        return 1;
    }
    bench::SeedResult seeded = bench::seed_data_set(g_db);
    if (!seeded.ok) {
        std::fprintf(stderr, "seeding failed: %s\n", qPrintable(seeded.error));
        return 1;
    }
    // The reviewed school: the first seeded account, brought to 60
    // participants with unscored ones registered after its own.
    const QString school = bench::seeded_account(1);
    const qint64 own = g_db.query(db::Statement("select count(distinct sfzh) as n from wq_xsbm where yhm=?", {school}))
                           .integer("n");
    // With 10,000 participants over 300 schools this one has 34, so seq runs from 1 to 26 and the
    // join with three items adds 78 entries. The made-up sfzh starts with R and cannot equal a
    // seeded one, which starts with a digit; user3 from 1001 up lies above the seeded positions 0
    // to 33.
    db::Outcome added = g_db.execute(db::Statement(
        "insert into wq_xsbm (yhm,xsxm,xb,sfzh,zb,csny,nl,lbdm,mxxm,fdy,user3) "
        "with recursive seq (n) as (select 1 union all select n + 1 from seq where n < ?) "
        "select b.yhm, concat('审核', n), if(mod(n, 2) = 1, '男', '女'), concat('R', lpad(n, 17, '0')), b.zb, "
        "'2012-01-01', 14, b.mxlb, m.mxxm, '', 1000 + n "
        "from seq, wq_bmxxb b, (select mxxm from wq_mxxm where lbdm='A' and mxxm in ('A1','A2','A3')) m "
        "where b.yhm=?",
        {std::max<qint64>(0, 60 - own), school}));
    // Recounts from the entries once the new ones are in: 60 persons, and 34 * 3 + 78 = 180
    // entries. Without this the registration would still carry the seeded counts.
    g_db.execute(db::Statement(
        "update wq_bmxxb set csrs=(select count(distinct sfzh) from wq_xsbm where yhm=wq_bmxxb.yhm and "
        "lbdm=wq_bmxxb.mxlb), user6=(select count(*) from wq_xsbm where yhm=wq_bmxxb.yhm and lbdm=wq_bmxxb.mxlb), "
        "user5='Y' where yhm=?",
        {school}));
    if (!added) {
        std::fprintf(stderr, "adding participants failed: %s\n", qPrintable(added.error));
        return 1;
    }
    std::printf("data set: %d schools, %d participants, %d entries, %d scores; %s with 60 participants\n",
                seeded.registrations, seeded.participants, seeded.entries, seeded.scores, qPrintable(school));
    bench::Relay through(args->socket, args->delay_ms);
    relay = &through;
    if (!bench::connect_through(g_db, through, settings)) return 1;
    std::printf("%d ms added per round trip\n", args->delay_ms);

    bench::AnsweringSeams seams;
    ui::install_seams(&seams);
    QTemporaryDir dir;
    print::PdfPreviewer previewer(dir.path());
    g_server_now = g_db.query("select now() as t").date_time("t");
    g_user_type = model::user_type::kSuper;
    g_user_name = QStringLiteral("admin");
    g_max_participants = 1000;

    CheckInReviewPage page;
    // An untimed first pass fills the page's list of schools. The reviewed school's index in that
    // list serves below as its index in the school box, so the two must keep the same order.
    const int school_position = [&] {
        page.load_checkin_page();
        page.hosted_category_combo->setCurrentIndex(0);
        page.on_hosted_category_selected();
        return int(CheckInReviewPage::state.g_school_user_names.indexOf(school));
    }();
    measure("page entry", [&page] { page.load_checkin_page(); }, 20);
    page.hosted_category_combo->setCurrentIndex(0);
    // The handler is called directly, since setting the box to the index it already has would
    // signal no change and the repeats would do nothing.
    measure("hosted category choice (300 schools)", [&page] { page.on_hosted_category_selected(); }, 20);
    page.school_combo->setCurrentIndex(school_position);
    measure("school choice", [&page] { page.on_review_school_selected(); }, 20);
    auto choose = [&page] {
        // Choosing the item that is already current signals no change, so the choice is cleared
        // first to make each repeat a real one.
        page.category_list->setCurrentItem(nullptr);
        page.category_list->setCurrentItem(page.category_list->topLevelItem(0));
    };
    measure("category choice (60 participants, page 1)", choose, 20);
    std::printf("  page count %d, rows %d\n", g_registration_context.g_participant_list_page_count,
                page.entry_grid->rowCount() - 1);
    // Next and then previous ends on the starting page, so each repeat does the same work.
    measure("page turn (next, then previous: per turn)", [&page] {
        page.on_review_next_page_clicked();
        page.on_review_previous_page_clicked();
    }, 25);
    std::printf("  (the line above counts two turns)\n");
    measure("form save", [&page] { page.on_review_form_save_clicked(); }, 20);
    measure("print of a full page", [&page] { page.on_checkin_review_print_clicked(); }, 5);
    page.page_box->setText(page.page_count_box->text());
    measure("print of the last page", [&page] { page.on_checkin_review_print_clicked(); }, 5);

    page.on_review_next_page_clicked();
    page.on_review_next_page_clicked();
    page.entry_grid->setCurrentCell(page.entry_grid->rowCount() - 1, 1);
    // A delete changes the data, so it runs once instead of being averaged.
    measure("participant delete with the refill", [&page] { page.on_review_delete_participant_clicked(); });
    page.entry_grid->setCurrentCell(1, 1);
    choose();
    page.entry_grid->setCurrentCell(1, 1);
    // The refusal needs a participant with scores. Each seeded one has some: with three entries
    // each and every second entry scored, entries 3p to 3p + 2 include at least one even number.
    measure("participant delete refused (scored)", [&page] { page.on_review_delete_participant_clicked(); });
    measure("delete all refused (scores exist)", [&page] { page.on_review_delete_all_entries_clicked(); });
    measure("form delete refused (entries exist)", [&page] { page.on_review_delete_form_clicked(); });

    // The pointer is dropped before seams goes out of scope.
    ui::install_seams(nullptr);
    // A run that stops earlier leaves its database behind; the next run drops it before creating
    // it again.
    g_db.execute("drop database bench_review");
    return 0;
}
