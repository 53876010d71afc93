// The demo data set shows the catalogue's pages filled: the demo unit's
// compulsory venue to its school, the schools registered at it and the
// settings row to the super user.
#include "app/personal_info_page.h"
#include "app/rights_management_page.h"
#include "catalogue/designated_units_page.h"
#include "catalogue/own_unit_settings.h"
#include "catalogue/system_settings_group.h"
#include "model/login_state.h"
#include "platform/ui/stored_text_edit.h"
#include "support/program_state.h"
#include "support/test_db.h"
#include "support/widgets.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

using testing_support::cell_text;

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

class DemoPagesTest : public ::testing::Test {
protected:
    // The data is loaded once and both tests read the same rows, so a test that stored something
    // here would change what the other one sees.
    static void SetUpTestSuite() {
        settings_ = new db::ConnectionSettings(testing_support::fresh_database("catalogue_demo_pages"));
        testing_support::load_demo_data(*settings_);
    }
    static void TearDownTestSuite() {
        delete settings_;
        settings_ = nullptr;
    }
    // The pages take no connection from the test, so the global one must be open before a page is
    // entered. A failed ASSERT in SetUp also keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(g_db.connect(*settings_)); }
    void TearDown() override { testing_support::reset_program_state(); }

    // Writes the login straight into the globals instead of going through a login page. Both tests
    // call it before they build a page, so that the page finds the user in place.
    void log_in_as(const char* name, const char* type, const QString& work_unit, const QString& unit) {
        g_user_name = name;
        g_user_type = type;
        g_user_work_unit = work_unit;
        g_user_designated_unit = unit;
    }

    static db::ConnectionSettings* settings_;
};

db::ConnectionSettings* DemoPagesTest::settings_ = nullptr;

// The grid row whose school column holds the name; -1 when none does.
int row_of(QTableWidget* grid, const QString& school) {
    // Row 0 holds the column headings, so the search starts at 1 and a hit is always above 0.
    // Callers assert that before they read a cell.
    for (int r = 1; r < grid->rowCount(); ++r)
        if (cell_text(grid, r, 1) == school) return r;
    return -1;
}

TEST_F(DemoPagesTest, TheDemoSchoolSeesItsCompulsoryVenue) {
    log_in_as("xuexiao1", "1", u("第一实验小学"), u("第一实验小学"));
    PersonalInfoPage page;
    page.enter_page();
    OwnDesignatedUnitSettings* box = page.own_unit_settings;
    EXPECT_EQ(box->title(), u("定点单位设置（你校为定点单位）"));
    ASSERT_EQ(box->own.categories->topLevelItemCount(), 1);
    // The checks below depend on this choice of category. The ASSERT before it guarantees that
    // item 0 exists.
    box->own.categories->setCurrentItem(box->own.categories->topLevelItem(0));
    EXPECT_EQ(box->venue_state_label->text(), u("你校被强制为定点单位，不可作取消！"));
    EXPECT_TRUE(box->own.notice->toPlainText().startsWith(u("竞赛当天")));
    EXPECT_TRUE(box->takes_part_radio->isChecked());
    const int yucai = row_of(box->own.schools, u("育才中学"));
    ASSERT_GT(yucai, 0);
    EXPECT_EQ(cell_text(box->own.schools, yucai, 9), "41");
}

TEST_F(DemoPagesTest, TheSuperUserSeesTheUnitsSchoolsAndTheSettings) {
    log_in_as("admin", "3", u("少儿科技竞赛协会"), "");
    DesignatedUnitsPage units;
    units.enter_page();
    // The demo unit and the second unit, which no account runs.
    ASSERT_EQ(units.unit_list->count(), 2);
    const auto demo_unit = units.unit_list->findItems(u("第一实验小学"), Qt::MatchExactly);
    ASSERT_EQ(demo_unit.size(), 1);
    // The order matters: the unit is chosen first, then one of its categories, and only then is
    // the grid read.
    units.unit_list->setCurrentItem(demo_unit.front());
    EXPECT_EQ(units.link_combo->currentText(), u("第一实验小学|xuexiao1"));
    ASSERT_EQ(units.category_list->topLevelItemCount(), 1);
    units.category_list->setCurrentItem(units.category_list->topLevelItem(0));
    // 第一实验小学 and 育才中学 registered at the unit, then the totals row
    ASSERT_EQ(units.schools_grid->rowCount(), 4);
    const int yucai = row_of(units.schools_grid, u("育才中学"));
    ASSERT_GT(yucai, 0);
    EXPECT_EQ(cell_text(units.schools_grid, yucai, 2), u("初中"));
    EXPECT_EQ(cell_text(units.schools_grid, yucai, 8), "25");
    // Row 3 is the totals row, after the headings and two schools. It shows 28, of which 25 belong
    // to 育才中学, leaving 3 for the demo school.
    EXPECT_EQ(cell_text(units.schools_grid, 3, 8), "28");

    RightsManagementPage rights;
    rights.enter_page();
    EXPECT_EQ(rights.system_settings->title_edit->text(), u("少儿"));
    EXPECT_TRUE(rights.system_settings->signup_on->isChecked());
}

}  // namespace
