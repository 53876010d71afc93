// The registration page on the large data set (300 schools, 10,000
// participants, 30,000 entries) with one school of 400 more participants:
// statements and time of a category choice, a page fill and a page turn, the
// form saves and deletes, the print of a full page, the participant saves
// (five items), a participant's deletion, the registration info window and
// the entered-participants export of the big school.
// Usage: bench_registration <socket> [delay_ms]
#include "bench/answering_seams.h"
#include "bench/seed.h"
#include "bench/timing.h"
#include "model/login_state.h"
#include "model/registration_context.h"
#include "platform/print/preview.h"
#include "platform/ui/gbk_line_edit.h"
#include "platform/ui/seams.h"
#include "export/excel_export.h"
#include "registration/entered_students_export.h"
#include "registration/participant_dialog.h"
#include "registration/registration_info_window.h"
#include "registration/registration_page.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTableWidget>
#include <QTreeWidget>

#include <cstdio>
#include <functional>

namespace {

// Null until main points it at its own relay, which has to happen before the first measure, as
// each Measurement is given this pointer.
const bench::Relay* relay = nullptr;

// Runs the action repeats times within one Measurement and prints averages per run: 40 statements
// over 20 runs show as 2.0. All that the action does is counted, so preparation belongs outside
// it. repeats must be at least 1, since it is the divisor.
void measure(const char* what, const std::function<void()>& action, int repeats = 1) {
    bench::Measurement m(g_db, relay);
    for (int i = 0; i < repeats; ++i) action();
    std::printf("%-40s %8.2f ms %5.1f statements %5.1f round trips\n", what, m.ms() / repeats,
                double(m.statements()) / repeats, double(m.round_trips()) / repeats);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::optional<bench::RelayArguments> args = bench::relay_arguments(argc, argv);
    if (!args) return 2;
    bench::SeedResult seeded = bench::open_seeded_database(g_db, args->socket, "bench_registration");
    if (!seeded.ok) return 1;
    // The relay starts after the seeding, so the delay does not slow the creation of the large
    // data set.
    bench::Relay through(args->socket, args->delay_ms);
    relay = &through;
    if (!bench::connect_through(g_db, through, seeded.settings)) return 1;
    std::printf("%d ms added per round trip\n", args->delay_ms);
    // The big school: 400 more participants of the first seeded account, three
    // entries each, registered after its own.
    const QString big = bench::seeded_account(1);
    // The recursion yields n from 1 to 400, and the join with items A1, A2 and A3 makes three rows
    // of each n, 1,200 for a school with one form. The numbers are B and 17 digits, which keeps
    // them distinct, and user3 starts at 1001.
    db::Outcome added = g_db.execute(db::Statement(
        "insert into wq_xsbm (yhm,xsxm,xb,sfzh,zb,csny,nl,lbdm,mxxm,fdy,user3) "
        "with recursive seq (n) as (select 1 union all select n + 1 from seq where n < 400) "
        "select b.yhm, concat('大校', n), if(mod(n, 2) = 1, '男', '女'), concat('B', lpad(n, 17, '0')), b.zb, "
        "'2012-01-01', 14, b.mxlb, m.mxxm, '', 1000 + n "
        "from seq, wq_bmxxb b, (select mxxm from wq_mxxm where lbdm='A' and mxxm in ('A1','A2','A3')) m "
        "where b.yhm=?",
        {big}));
    // The insert writes the entries directly, so the form's totals are counted again here: csrs
    // takes the distinct participants and user6 the entries. It has to follow the insert, or the
    // new rows would be left out.
    g_db.execute(db::Statement(
        "update wq_bmxxb set csrs=(select count(distinct sfzh) from wq_xsbm where yhm=wq_bmxxb.yhm and "
        "lbdm=wq_bmxxb.mxlb), user6=(select count(*) from wq_xsbm where yhm=wq_bmxxb.yhm and lbdm=wq_bmxxb.mxlb) "
        "where yhm=?",
        {big}));
    if (!added) {
        std::fprintf(stderr, "adding the big school failed: %s\n", qPrintable(added.error));
        return 1;
    }
    // Three rows were inserted for each participant, so 1,200 affected rows print as 400.
    std::printf("data set: %d schools, %d participants, %d entries; %s with %lld more participants\n",
                seeded.registrations, seeded.participants, seeded.entries, qPrintable(big),
                (long long)added.affected_rows / 3);

    bench::AnsweringSeams seams;
    ui::install_seams(&seams);
    QTemporaryDir dir;
    print::PdfPreviewer previewer(dir.path());
    // The clock is the database's, and registration opens a day before it and closes a day after,
    // so the saves and deletes below fall within the open period whatever the date of the run.
    g_server_now = g_db.query("select now() as t").date_time("t");
    g_reg_open_time = g_server_now.addDays(-1);
    g_reg_close_time = g_server_now.addDays(1);
    g_user_name = big;

    RegistrationPage page;
    page.enter_page();
    // Qt reports no selection change when the chosen row is already selected, so the selection is
    // cleared first to make each repeat a new choice.
    auto choose = [&page] {
        page.category_list->clearSelection();
        page.category_list->setCurrentItem(page.category_list->topLevelItem(0));
    };
    measure("category choice (big school)", choose, 20);
    std::printf("  page count %d\n", g_registration_context.g_participant_list_page_count);
    measure("page fill", [&page] { page.load_entered_students_page(); }, 50);
    // Each run ends on the page it began with, so all 25 do the same work. The printed figures
    // cover both turns together.
    measure("page turn (next, then previous)", [&page] {
        page.on_registration_next_page_clicked();
        page.on_registration_prev_page_clicked();
    }, 25);
    measure("print of a full page", [&page] { page.print_button->click(); }, 5);
    page.page_box->setText(page.page_count_box->text());
    measure("print of the last page", [&page] { page.print_button->click(); }, 5);
    measure("form update", [&page] { page.confirm_button->click(); }, 20);
    // A refused deletion leaves the form in place, so it can be repeated, and the participant
    // saves below still have their form.
    measure("form delete refused (entries exist)", [&page] { page.delete_form_button->click(); }, 20);

    // Participant saves of five items each: five more items open to every
    // school group, counted toward a maximum that allows them.
    g_db.execute("insert into wq_mxxm (lbdm,mxxm,xmmc,xmdyzb,ljxzxm) values ('A','B1','b1',31,'Y'),"
                 "('A','B2','b2',31,'Y'),('A','B3','b3',31,'Y'),('A','B4','b4',31,'Y'),('A','B5','b5',31,'Y'),('A','B6','b6',31,'N')");
    // Chooses the category again now that the item table has changed.
    choose();
    // Set after the choice, so that nothing the choice loads can replace it, and before inputs()
    // hands the context to a dialog.
    g_registration_context.g_category_max_items = 10;
    // Reads the page and the globals at the moment of the call, so changes to them must come
    // before a dialog is opened. Add mode gets an empty participant number.
    auto inputs = [&](registration::ParticipantMode mode, const QString& number) {
        registration::ParticipantDialogInputs in;
        in.mode = mode;
        in.category = QStringLiteral("A");
        in.category_name = page.chosen_category_name();
        in.school = big;
        in.participant_number = number;
        in.context = g_registration_context;
        in.server_now = g_server_now;
        return in;
    };
    // The dialogs are kept so that opening, filling in and saving are separate steps, and the
    // filling in stays out of the measurements. All 20 are open before the first is saved.
    std::vector<std::unique_ptr<registration::ParticipantDialog>> dialogs;
    const int saves = 20;
    measure("participant dialog opening (add)", [&] {
        dialogs.push_back(std::make_unique<registration::ParticipantDialog>(
            inputs(registration::ParticipantMode::Add, {})));
    }, saves);
    for (int i = 0; i < saves; ++i) {
        registration::ParticipantDialog& d = *dialogs[size_t(i)];
        // S and 17 digits, so i = 3 gives sixteen zeros and a 3. The modify step builds the same
        // numbers again to find these participants, so both formats must match.
        d.number_edit->setText(QStringLiteral("S%1").arg(i, 17, 10, QChar('0')));
        d.name_edit->setText(QStringLiteral("五项%1").arg(i));
        // Ticks the codes that start with B except B6, which is left for the later change to add.
        for (int r = 1; r < d.item_grid->rowCount(); ++r)
            if (d.item_grid->item(r, 0)->text().startsWith('B') && d.item_grid->item(r, 0)->text() != "B6")
                d.item_grid->item(r, registration::ParticipantDialog::kChosenColumn)->setCheckState(Qt::Checked);
    }
    // Each run saves the next dialog. The number of runs must not exceed the number of dialogs, or
    // the index would pass the end of the vector.
    int index = 0;
    measure("five-item save (add)", [&] { dialogs[size_t(index++)]->save_button->click(); }, saves);
    dialogs.clear();
    // Starts again at 0, so that the modify dialogs open the participants just added, in the same
    // order.
    index = 0;
    measure("participant dialog opening (modify)", [&] {
        dialogs.push_back(std::make_unique<registration::ParticipantDialog>(
            inputs(registration::ParticipantMode::Modify, QStringLiteral("S%1").arg(index++, 17, 10, QChar('0')))));
    }, saves);
    for (int i = 0; i < saves; ++i) {
        registration::ParticipantDialog& d = *dialogs[size_t(i)];
        // The new number turns the save into a renumbering. With B1 and B2 unticked and B6 ticked,
        // the items go from B1 to B5 to B3 to B6, four in place of five.
        d.number_edit->setText(QStringLiteral("T%1").arg(i, 17, 10, QChar('0')));
        for (int r = 1; r < d.item_grid->rowCount(); ++r) {
            const QString code = d.item_grid->item(r, 0)->text();
            auto* chosen = d.item_grid->item(r, registration::ParticipantDialog::kChosenColumn);
            if (code == "B1" || code == "B2") chosen->setCheckState(Qt::Unchecked);
            if (code == "B6") chosen->setCheckState(Qt::Checked);
        }
    }
    index = 0;
    measure("five-item change (renumber, 2 dropped, 1 new)", [&] { dialogs[size_t(index++)]->save_button->click(); },
            saves);
    dialogs.clear();

    // The big school's last page: participants without scores.
    g_registration_context.g_participant_list_page = g_registration_context.g_participant_list_page_count;
    page.load_entered_students_page();
    // The row is set again before each click because a deletion refills the grid; row 1 then holds
    // another participant, and 20 runs delete 20 of them.
    measure("participant deletion (with recount and refill)", [&page] {
        page.state.g_registration_grid_row = 1;
        page.delete_button->click();
    }, 20);
    // The window is local to the action, so the time covers both building and destroying it.
    measure("registration info window (big school)", [&] {
        RegistrationInfoWindow w(QStringLiteral("A"), page.chosen_category_name(), big);
    }, 20);
    // This read only supplies the row count and is outside the measurement that follows.
    std::printf("  export rows %zu\n", registration::entered_students_rows(big, QStringLiteral("A"))->size());
    measure("export rows read (big school)", [&] { registration::entered_students_rows(big, QStringLiteral("A")); },
            20);
    seams.save_path = dir.filePath(QStringLiteral("entries.xls"));
    // Waits inside the action, so the time runs to the end of the export and not just of the
    // click, and no run starts while the one before is still writing. The three runs write to the
    // same path.
    measure("entered-participants export (big school)", [&page] {
        page.export_button->click();
        page.entered_students_export->wait_until_finished();
    }, 3);

    // A school without a form: the insert, then the delete of the new form.
    g_user_name = QStringLiteral("xuexiao3");
    // The user name has to change before this choice, so that the page loads the category for the
    // new school and not for the big one.
    choose();
    page.school_edit->setText(QStringLiteral("光明小学"));
    for (QLineEdit* e : {page.address_edit, page.postcode_edit, page.phone_edit, page.expected_count_edit,
                         page.leaders_edit, page.leader_phone_edit, page.coaches_edit, page.coach_phone_edit})
        e->setText(QStringLiteral("1"));
    page.radios[0]->click();
    page.unit_combo->setCurrentIndex(0);
    // Insert and delete run once each, as their order matters: a second confirm would meet an
    // existing form, and a second delete would find none. This form has no entries, so its
    // deletion is not refused like the one above.
    measure("form insert", [&page] { page.confirm_button->click(); });
    measure("form delete", [&page] { page.delete_form_button->click(); });

    // The seams object is a local of main, so it is uninstalled before it goes out of scope.
    ui::install_seams(nullptr);
    g_db.execute("drop database bench_registration");
    return 0;
}
