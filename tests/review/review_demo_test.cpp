// The demo data set shows the review page filled: the demo unit reviews
// 育才中学, checked in, with two pages of participants.
#include "model/login_state.h"
#include "model/registration_context.h"
#include "review/checkin_review_page.h"
#include "support/test_db.h"
#include "support/widgets.h"

#include <QComboBox>
#include <QPixmap>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

using testing_support::cell_text;
using testing_support::choose;

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// One database serves the whole suite: it is created and filled from the demo script once, while
// each test opens and closes its own connection. Rows a test changes would stay for the next one;
// the globals are put back in TearDown.
class ReviewDemoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        settings_ = new db::ConnectionSettings(testing_support::fresh_database("review_demo"));
        QFile demo(QStringLiteral(QELVANT_SOURCE_DIR "/schema/demo.sql"));
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
        testing_support::run_sql_script(*settings_, demo.readAll());
    }
    static void TearDownTestSuite() {
        delete settings_;
        settings_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(g_db.connect(*settings_)); }
    void TearDown() override {
        g_db.close();
        // These globals outlive the page, so without the reset one test's login and choices would
        // reach the next.
        model::login_state = {};
        CheckInReviewPage::state = {};
        g_registration_context = {};
    }

    static db::ConnectionSettings* settings_;
};

db::ConnectionSettings* ReviewDemoTest::settings_ = nullptr;

TEST_F(ReviewDemoTest, TheDemoUnitAndTheSuperUserReviewYucaiOverTwoPages) {
    // Both passes run inside one test, so TearDown does not reset the globals between them; each
    // pass sets the user before it builds a new page.
    for (const char* type : {"1", "3"}) {
        SCOPED_TRACE(type);
        g_user_type = type;
        g_user_designated_unit = u("第一实验小学");
        CheckInReviewPage page;
        page.enter_page();
        ASSERT_EQ(page.hosted_category_combo->count(), 1);
        choose(page.hosted_category_combo, 0);
        const int yucai = page.school_combo->findText(u("育才中学"));
        // findText gives -1 for a missing school, and the test must stop before choosing that
        // position.
        ASSERT_GE(yucai, 0);
        choose(page.school_combo, yucai);
        page.category_list->setCurrentItem(page.category_list->topLevelItem(0));
        EXPECT_EQ(page.school_edit->text(), u("育才中学"));
        EXPECT_EQ(page.page_count_box->text(), "2");
        // Row 0 holds the captions, so 21 rows are 20 participants; the second page's 6 rows are
        // the other 5, and its row 5 shows 20 + 5 = 25.
        EXPECT_EQ(page.entry_grid->rowCount(), 21);
        EXPECT_TRUE(page.print_button->isEnabled());
        EXPECT_EQ(page.unit_combo->currentText(), u("第一实验小学"));
        if (qEnvironmentVariableIsSet("REVIEW_PAGE_IMAGE")) {
            page.resize(1024, 632);
            page.grab().save(qEnvironmentVariable("REVIEW_PAGE_IMAGE"));
        }
        page.next_page_button->click();
        EXPECT_EQ(page.entry_grid->rowCount(), 6);
        EXPECT_EQ(cell_text(page.entry_grid, 5, 0), "25");
    }
}

}  // namespace
