// The demo data set shows the print pages filled for the account that runs
// the demo unit: plates in the booklet, entries on both sheets.
#include "model/login_state.h"
#include "platform/print/preview.h"
#include "printing/credentials.h"
#include "printing/entry_cards.h"
#include "printing/score_record_sheet.h"
#include "printing/print_reports_page.h"
#include "support/program_state.h"
#include "support/test_db.h"
#include "support/widgets.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

using testing_support::cell_text;
using testing_support::pick;

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// settings_ is static, so the demo database is created and filled once for the suite, while each
// test opens its own connection and sets the login globals. Rows changed by one test would still
// be changed for the next.
class PrintDemoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        settings_ = new db::ConnectionSettings(testing_support::fresh_database("print_demo"));
        testing_support::load_demo_data(*settings_);
    }
    static void TearDownTestSuite() {
        delete settings_;
        settings_ = nullptr;
    }
    void SetUp() override {
        // A failed assertion here ends SetUp, and the framework then skips the test body, so no
        // page is built without a connection.
        ASSERT_TRUE(g_db.connect(*settings_));
        g_user_name = "xuexiao1";
        g_user_type = "1";
        // The unit decides which forms the page offers, and the plate query in the first test
        // compares the same name with the dddw column.
        g_user_designated_unit = u("第一实验小学");
    }
    void TearDown() override { testing_support::reset_program_state(); }

    static db::ConnectionSettings* settings_;
};

db::ConnectionSettings* PrintDemoTest::settings_ = nullptr;

TEST_F(PrintDemoTest, TheDemoUnitsEntriesShowWithPlatesOnTheBookletAndBothSheets) {
    PrintReportsPage page;
    page.enter_page();
    ASSERT_TRUE(pick(page.booklet_category_list, "A"));
    EXPECT_GE(page.booklet_school_list->topLevelItemCount(), 3);  // 全部 and two schools
    // Column 1 of the school list is searched here; "0" in it marks the 全部 row, so the booklet
    // covers every school of the unit.
    ASSERT_TRUE(pick(page.booklet_school_list, "0", 1));
    testing_support::click(page.booklet_add_athletes_button);
    QElapsedTimer t;
    // A worker builds the booklet text and hands it over through the event loop, so events are
    // processed until it stops. The limit of 10 seconds turns a hang into failed expectations
    // instead of an endless run.
    t.start();
    while (page.booklet_worker_running() && t.elapsed() < 10000) testing_support::process_events();
    // One more round takes in what was posted while the worker was ending.
    testing_support::process_events();
    const QString text = page.booklet_text->text();
    EXPECT_TRUE(text.contains(u("第一实验小学(3)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(u("保育员：陈阿姨")));
    EXPECT_TRUE(text.contains(u("队  员：0001  王小刚(男)    12   0002  张小明(男)    11   "))) << text.toStdString();

    for (int inner : {2, 3}) {
        SCOPED_TRACE(inner);
        page.inner_tab->setCurrentIndex(inner);
        // Both pages are driven through the same list type, so the same choices serve either one;
        // only the check-in grid has its rows checked.
        printing::EntrySheetList& sheet = inner == 2 ? *page.checkin_sheet : *page.score_record_sheet;
        ASSERT_TRUE(pick(sheet.category_list, "A"));
        ASSERT_TRUE(pick(sheet.item_list, "A1"));
        EXPECT_GE(sheet.school_combo->count(), 3);
        if (inner == 2) {
            // At least 28 rows: the heading row, then 3 and 24 entries.
            EXPECT_GE(page.checkin_grid->rowCount(), 1 + 3 + 24);  // 第一实验小学 and 育才中学
            EXPECT_EQ(cell_text(page.checkin_grid, 1, 6), u("A1、") + page.checkin_sheet->item_list->currentItem()->text(1));
        }
    }
    // count(user1) skips nulls, so count(*) minus it is the number of entries without a plate: 27
    // entries with 27 plates give 0. The check that n is above 0 keeps an empty result from
    // passing as "none missing".
    const db::Rows plates = g_db.query(db::Statement(
        "select count(*) as n, count(*) - count(wq_xsbm.user1) as missing from wq_xsbm join wq_bmxxb on wq_bmxxb.yhm=wq_xsbm.yhm "
        "and wq_bmxxb.mxlb=wq_xsbm.lbdm where wq_bmxxb.dddw=?",
        {u("第一实验小学")}));
    ASSERT_TRUE(plates) << plates.error().toStdString();
    EXPECT_GT(plates.integer("n"), 0);
    EXPECT_EQ(plates.integer("missing"), 0);
}

TEST_F(PrintDemoTest, TheDemoUnitPrintsARecordSheetCardsAndCredentials) {
    g_server_now = QDateTime(QDate(2026, 6, 1), QTime(10, 0));
    QTemporaryDir dir;
    // The directory is declared first so that it outlives the previewer that was given its path.
    // Each print adds one to shown, so the counts 1, 2 and 3 below prove that last() is the print
    // just asked for.
    print::PdfPreviewer previewer(dir.path());
    PrintReportsPage page;
    page.enter_page();

    page.inner_tab->setCurrentIndex(3);
    ASSERT_TRUE(pick(page.score_record_sheet->category_list, "A"));
    ASSERT_TRUE(pick(page.score_record_sheet->item_list, "A3"));
    EXPECT_GT(page.score_record_grid->rowCount(), 1);
    EXPECT_EQ(cell_text(page.score_record_grid, 0, 6), u("第一轮"));
    testing_support::click(page.score_record_output->print_button);
    ASSERT_EQ(previewer.shown.size(), 1u);
    EXPECT_GT(previewer.last().pages, 0);

    page.inner_tab->setCurrentIndex(1);
    ASSERT_TRUE(pick(page.entry_card_category_list, "A"));
    ASSERT_TRUE(pick(page.entry_card_school_list, "xuexiao2", 1));
    EXPECT_EQ(page.entry_card_grid->rowCount(), 26);  // 育才中学's 25 participants
    testing_support::click(page.entry_cards->print_button);
    ASSERT_EQ(previewer.shown.size(), 2u);
    // Twelve bands fill three pages and the thirteenth needs a fourth.
    EXPECT_EQ(previewer.last().pages, 4);  // 13 bands, four a page

    page.inner_tab->setCurrentIndex(4);
    page.credentials_category_combo->setCurrentIndex(0);
    testing_support::click(page.credentials->generate_button);
    EXPECT_EQ(page.leader_coach_list->topLevelItemCount(), 2);
    testing_support::click(page.credentials->print_button);
    ASSERT_EQ(previewer.shown.size(), 3u);
    EXPECT_GT(previewer.last().layout.row_count(), 0);
}

}  // namespace
