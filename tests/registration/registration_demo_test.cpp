// The demo data set as 育才中学 (xuexiao2) sees it on "参赛报名": a
// participant added, changed and deleted, the registration info and the
// export of its entries.
#include "app_fixture.h"

#include "platform/ui/gbk_line_edit.h"
#include "registration/entered_students_export.h"
#include "registration/participant_dialog.h"
#include "registration/registration_info_window.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

using namespace app_testing;
using registration::ParticipantDialog;

namespace {

// The demo data is loaded once for the suite, while the connection, the seams and the globals are
// set again for each test. The account and its work unit are filled in by hand, so no login window
// takes part.
class RegistrationDemoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        settings_ = new db::ConnectionSettings(fresh_database("registration_demo"));
        testing_support::load_demo_data(*settings_);
    }
    static void TearDownTestSuite() {
        delete settings_;
        settings_ = nullptr;
    }
    void SetUp() override {
        // A failed connect ends SetUp here; googletest then skips the test body but still runs
        // TearDown.
        ASSERT_TRUE(g_db.connect(*settings_));
        ui::install_seams(&seams);
        // The opening time, closing time and participant limit come from wq_qxsz, so the page
        // works under the limits of the demo data.
        db::Rows s = g_db.query("select now() as t, bmkqsj, bmgbsj, mxbmrs from wq_qxsz");
        g_server_now = s.date_time("t");
        g_reg_open_time = s.date_time("bmkqsj");
        g_reg_close_time = s.date_time("bmgbsj");
        g_max_participants = s.integer("mxbmrs");
        g_user_name = "xuexiao2";
        g_user_type = "1";
        g_user_work_unit = u("育才中学");
    }
    void TearDown() override {
        g_db.close();
        // These globals outlive the fixture object; without the reset the next test would start
        // from what this one left in them.
        model::login_state = {};
        g_registration_context = {};
        RegistrationPage::state = {};
    }

    static db::ConnectionSettings* settings_;
    RecordingSeams seams;
};

db::ConnectionSettings* RegistrationDemoTest::settings_ = nullptr;

TEST_F(RegistrationDemoTest, TheSchoolAddsChangesAndDeletesAParticipantAndSeesItsInfoAndExport) {
    RegistrationPage page;
    page.enter_page();
    page.category_list->setCurrentItem(page.category_list->topLevelItem(0));
    EXPECT_EQ(page.entry_count_box->text(), u("25人（共41项）"));
    // The header row and the first 20 of the 25 participants.
    ASSERT_EQ(page.entry_grid->rowCount(), 21);

    // Registered before the click, because a modal dialog keeps the click from returning until it
    // is closed.
    when_modal_opens<ParticipantDialog>([](ParticipantDialog& d) {
        enter_text(d.number_edit, "110102201205060077");
        d.on_participant_number_lost_focus();
        enter_text(d.name_edit, u("新同学"));
        // The relay A2 and the painting A4 with its title.
        d.item_grid->item(2, ParticipantDialog::kChosenColumn)->setCheckState(Qt::Checked);
        // Rows of the item grid do not follow the digit in the code: row 3 is A4.
        d.item_grid->item(3, ParticipantDialog::kChosenColumn)->setCheckState(Qt::Checked);
        d.item_grid->item(3, ParticipantDialog::kRemarkColumn)->setText(u("星空"));
        click(d.save_button);
    });
    click(page.add_button);
    EXPECT_EQ(seams.last_message(), u("报名成功"));
    // One participant with two items: 25 + 1 and 41 + 2.
    EXPECT_EQ(page.entry_count_box->text(), u("26人（共43项）"));
    EXPECT_EQ(cell_text(page.entry_grid, 21, 1), "110102201205060077");

    page.entry_grid->setCurrentCell(1, 1);
    when_modal_opens<ParticipantDialog>([](ParticipantDialog& d) {
        EXPECT_EQ(d.name_edit->text(), u("王小明"));
        enter_text(d.instructor_edit, u("钱老师"));
        click(d.save_button);
    });
    click(page.modify_button);
    EXPECT_EQ(seams.last_message(), u("修改成功"));

    // Row 21 still holds the participant added above. The change in between touched no item, so
    // the deletion must lead back to 25 and 41.
    page.entry_grid->setCurrentCell(21, 1);
    click(page.delete_button);
    EXPECT_EQ(seams.last_message(), u("删除成功！"));
    EXPECT_EQ(page.entry_count_box->text(), u("25人（共41项）"));

    RegistrationInfoWindow info("A", page.chosen_category_name(), "xuexiao2");
    // header row, then one row per item of the category (A1 to A6)
    ASSERT_EQ(info.grid->rowCount(), 7);
    EXPECT_EQ(cell_text(info.grid, 1, 2), "24");
    EXPECT_FALSE(cell_text(info.grid, 1, 8).isEmpty());
    // One row per entry and not per participant, so the size equals the second number of the count
    // box.
    EXPECT_EQ(registration::entered_students_rows("xuexiao2", "A")->size(), 41u);
}

}  // namespace
