/*
 * Calls the handler behind the notice button with a category row and a unit text, then checks the
 * window that it opens. The notice is looked up in wq_mxjsdw by category and unit; when none is
 * found the window still opens, with an empty box. Without a category row a message appears
 * instead.
 */
#include "app/app_fixture.h"

#include "catalogue/unit_notice_window.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTreeWidget>

using namespace app_testing;

class UnitNoticeWindowTest : public AppFixture {
protected:
    static void SetUpTestSuite() { make_database("catalogue_unit_notice"); }
    static void TearDownTestSuite() { drop_database(); }

    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(g_db.connect(*settings_));
        // The stored text has Windows line ends, but QPlainTextEdit returns "\n", which is what
        // the first case expects. Category B has a row with a NULL notice, and C has no row at
        // all.
        insert_row(admin, "wq_mxjsdw", {{"mxlb", "A"}, {"dddw", kUnit}, {"jsgg", u("第一行\r\n第二行")}});
        insert_row(admin, "wq_mxjsdw", {{"mxlb", "B"}, {"dddw", kUnit}, {"jsgg", db::Null{}}});
    }

    struct Shown {
        QString caption, banner, notice;
        // Stays false when no window appears, which tells that apart from a window with empty
        // texts.
        bool opened = false;
    };
    // Clicks "公告" with the category row and the unit text; reads the window, then closes it.
    Shown open(const char* code, const QString& unit) {
        Shown shown;
        // Has to be set up before the handler is called, because a modal window holds up the
        // caller until it is closed. The texts are copied out while the window still exists.
        when_modal_opens<UnitNoticeWindow>([&](UnitNoticeWindow& w) {
            shown = {w.windowTitle(), w.banner_caption->text(), w.notice_box->toPlainText(), true};
            EXPECT_EQ(w.size(), QSize(545, 549));
            click(w.close_button);
            EXPECT_FALSE(w.isVisible());
        });
        QTreeWidgetItem row({QString::fromUtf8(code), u("类别")});
        catalogue::on_unit_notice_clicked(nullptr, &row, unit);
        return shown;
    }

    // The quote and the # show that the unit is compared as plain text and cannot change the
    // query.
    const QString kUnit = u("定点' or 1=1 #");
};

TEST_F(UnitNoticeWindowTest, ShowsTheNoticeOfTheUnitForTheCategory) {
    struct Case {
        const char* what;
        const char* code;
        QString unit;
        QString notice;
    } cases[] = {
        {"a notice", "A", kUnit, u("第一行\n第二行")},
        {"a venue without notice", "B", kUnit, ""},
        {"not a venue of the category", "C", kUnit, ""},
        {"an empty combo", "A", "", ""},
    };
    for (const Case& c : cases) {
        Shown shown = open(c.code, c.unit);
        ASSERT_TRUE(shown.opened) << c.what;
        EXPECT_EQ(shown.caption, c.unit + u("--定点单位公告")) << c.what;
        EXPECT_EQ(shown.banner, c.unit + u("--定点单位公告")) << c.what;
        EXPECT_EQ(shown.notice, c.notice) << c.what;
    }
    // A missing notice is not treated as an error, so none of the four cases may leave a message.
    EXPECT_TRUE(seams.messages.empty());

    // No category chosen: the window does not open.
    catalogue::on_unit_notice_clicked(nullptr, nullptr, kUnit);
    EXPECT_EQ(seams.last_message(), u("请选择模型类别！"));
}
