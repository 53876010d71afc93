// The demo data set shows the demo unit's record sheet, entry cards and
// credentials.
#include "model/login_state.h"
#include "platform/print/preview.h"
#include "printing/credentials.h"
#include "printing/entry_cards.h"
#include "printing/print_reports_page.h"
#include "printing/score_record_sheet.h"
#include "support/program_state.h"
#include "support/test_db.h"
#include "support/widgets.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using namespace testing_support;

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

bool pick(QTreeWidget* list, const QString& text, int column = 0) {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(column) == text) {
            list->setCurrentItem(list->topLevelItem(i));
            return true;
        }
    return false;
}

class PrintDemoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        settings_ = new db::ConnectionSettings(fresh_database("print_demo"));
        QFile demo(QStringLiteral(QELVANT_SOURCE_DIR "/schema/demo.sql"));
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
        run_sql_script(*settings_, demo.readAll());
    }
    static void TearDownTestSuite() {
        delete settings_;
        settings_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(g_db.connect(*settings_));
        g_user_name = "xuexiao1";
        g_user_type = "1";
        g_user_designated_unit = u("第一实验小学");
        g_server_now = QDateTime(QDate(2026, 6, 1), QTime(10, 0));
        page.enter_page();
    }
    void TearDown() override { reset_program_state(); }

    static db::ConnectionSettings* settings_;
    QTemporaryDir dir;
    print::PdfPreviewer previewer{dir.path()};
    PrintReportsPage page;
};

db::ConnectionSettings* PrintDemoTest::settings_ = nullptr;

TEST_F(PrintDemoTest, TheDemoUnitPrintsASheetCardsAndCredentials) {
    page.inner_tab->setCurrentIndex(3);
    ASSERT_TRUE(pick(page.score_record_sheet->category_list, "A"));
    ASSERT_TRUE(pick(page.score_record_sheet->item_list, "A3"));
    EXPECT_GT(page.score_record_grid->rowCount(), 1);
    EXPECT_EQ(cell_text(page.score_record_grid, 0, 6), u("第一轮"));
    click(page.score_record_output->print_button);
    ASSERT_EQ(previewer.shown.size(), 1u);
    EXPECT_GT(previewer.last().pages, 0);

    page.inner_tab->setCurrentIndex(1);
    ASSERT_TRUE(pick(page.entry_card_category_list, "A"));
    ASSERT_TRUE(pick(page.entry_card_school_list, "xuexiao2", 1));
    EXPECT_EQ(page.entry_card_grid->rowCount(), 26);  // 育才中学's 25 participants
    click(page.entry_cards->print_button);
    ASSERT_EQ(previewer.shown.size(), 2u);
    EXPECT_EQ(previewer.last().pages, 4);  // 13 bands, four a page

    page.inner_tab->setCurrentIndex(4);
    page.credentials_category_combo->setCurrentIndex(0);
    click(page.credentials->generate_button);
    EXPECT_EQ(page.leader_coach_list->topLevelItemCount(), 2);
    click(page.credentials->print_button);
    ASSERT_EQ(previewer.shown.size(), 3u);
    EXPECT_GT(previewer.last().layout.row_count(), 0);
}

}  // namespace
