/*
 * Runs the designated-unit box of the personal page as a logged-in school against a database.
 * SetUp lays down one unit and four categories; each test adds venues, registration forms and
 * entries, then opens the page with or without a unit name, which decides whether the school sees
 * the unit's own page or the participant page alone. Choosing a category loads its venue, dates
 * and schools, and the save button writes the unit and the venue. Results are read back over the
 * admin connection, apart from the one the page uses.
 */
#include "app/app_fixture.h"

#include "app/personal_info_page.h"
#include "catalogue/own_unit_settings.h"
#include "platform/ui/nullable_date_time_edit.h"
#include "platform/ui/stored_text_edit.h"
#include "support/rival_client.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

using namespace app_testing;
using testing_support::waits_for_rival;

class OwnUnitSettingsTest : public AppFixture {
protected:
    static void SetUpTestSuite() { make_database("catalogue_own_unit_settings"); }
    static void TearDownTestSuite() { drop_database(); }

    void SetUp() override {
        AppFixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // connection.
        ASSERT_TRUE(g_db.connect(*settings_));
        // The page takes the logged-in user from these globals. The name has to match the yhm of
        // the forms that are meant to be the school's own.
        g_user_name = "host";
        g_user_type = "1";
        g_user_work_unit = u("主办校");
        insert_row(admin, "wq_dddw", {{"dwmc", kUnit}, {"dwdz", u("路1号")}, {"szqy", u("东区")}, {"xxfz", "f"},
                                      {"xxdh", "1"}, {"jsfz", "j"}, {"jsdh", "2"}, {"xxjj", u("甲\r\n乙")},
                                      {"user2", u("主办校|host")}});
        // Inserted out of order on purpose: a list that starts with A has been sorted and does not
        // just follow the insertion.
        for (const char* code : {"B", "A", "C"})
            insert_row(admin, "wq_mxlb", {{"lbdm", code}, {"lbmc", QString(code) + u("类")}, {"sfqy", "Y"}});
        // A disabled category. A form may still exist for it, but the page must not list it.
        insert_row(admin, "wq_mxlb", {{"lbdm", "Z"}, {"lbmc", u("停用")}, {"sfqy", "N"}});
    }

    // The unit name goes into the global before the page is built and entered. The box pointer is
    // taken from the page, so it has to be fetched anew whenever the page is replaced.
    void open_page(const QString& unit) {
        g_user_designated_unit = unit;
        page = std::make_unique<PersonalInfoPage>();
        box = page->own_unit_settings;
        page->enter_page();
    }

    // The deadline starts as NULL and xxcjlr as "old". A save empties xxcjlr, so "old" afterwards
    // shows that the venue row was not written.
    void venue(const char* code, const char* compulsory, const QVariant& takes_part, const QString& notice,
               const QDateTime& date) {
        insert_row(admin, "wq_mxjsdw", {{"mxlb", code}, {"dddw", kUnit}, {"qzcs", compulsory},
                                        {"sfcy", takes_part.toString()}, {"jsgg", notice}, {"jsrq", date},
                                        {"jsbmjz", db::Null{}}, {"xxcjlr", "old"}});
    }
    // A school's registration for one category and group; an empty unit means that it has not
    // chosen a place yet.
    void form(const char* user, const char* code, const QString& school, int group, int count, const QString& unit) {
        insert_row(admin, "wq_bmxxb", {{"yhm", user}, {"mxlb", code}, {"xx", school}, {"zb", group}, {"csrs", count},
                                       {"dddw", unit}});
    }
    void entry(const char* user, const char* code, const char* number, const char* item, int group) {
        insert_row(admin, "wq_xsbm", {{"yhm", user}, {"lbdm", code}, {"sfzh", number}, {"mxxm", item}, {"zb", group}});
    }

    // Makes the row with this code current, as a user's choice would. A code that is not in the
    // list changes nothing, so the earlier choice would stay.
    void choose_own(const char* code) {
        for (int i = 0; i < box->own.categories->topLevelItemCount(); ++i)
            if (box->own.categories->topLevelItem(i)->text(0) == code)
                box->own.categories->setCurrentItem(box->own.categories->topLevelItem(i));
    }
    db::Rows venue_row(const char* code) {
        return admin.query(db::Statement("select * from wq_mxjsdw where mxlb=? and dddw=?", {code, kUnit}));
    }

    // Holds a quote and a comment sign, so every statement that looks a unit up by name has to
    // treat the name as plain data.
    const QString kUnit = u("主办' or 1=1 #");
    std::unique_ptr<PersonalInfoPage> page;
    OwnDesignatedUnitSettings* box = nullptr;
};

// With an empty unit name the school is a participant only. It sees its own forms in enabled
// categories: A and B, but neither the disabled Z nor the form of the other school.
TEST_F(OwnUnitSettingsTest, SchoolRunningNoUnitSeesOnlyItsParticipantPage) {
    insert_row(admin, "wq_mxjsdw", {{"mxlb", "A"}, {"dddw", kUnit}, {"qzcs", "Y"}, {"jsgg", u("请8点到")},
                                    {"jsrq", QDateTime(QDate(2026, 5, 1), QTime(8, 30))}});
    form("host", "A", u("主办校"), 1, 2, kUnit);
    form("host", "B", u("主办校"), 1, 0, "");
    form("host", "Z", u("主办校"), 1, 0, "");
    form("other", "C", u("别校"), 1, 0, kUnit);
    // Three entries by two people, p1 having two items: the total row must show 2 people and 3
    // entries.
    entry("host", "A", "p1", "A1", 1);
    entry("host", "A", "p1", "A2", 1);
    entry("host", "A", "p2", "A1", 1);
    open_page("");
    EXPECT_EQ(box->title(), u("定点单位设置（你校为参赛单位）"));
    // The unit's page is not in the tab control at all, and opening the page
    // again changes nothing.
    ASSERT_EQ(box->tabs->count(), 1);
    EXPECT_EQ(box->tabs->currentWidget(), box->participant_page);
    box->load_own_designated_unit_settings();
    EXPECT_EQ(box->tabs->count(), 1);
    EXPECT_FALSE(box->unit_page->isEnabled());
    // Before a category is chosen the date box holds this fixed reset date, which is not the same
    // as null; null appears once a category without a date is chosen.
    EXPECT_EQ(box->chosen.contest_date->dateTime(), QDateTime(QDate(1900, 12, 31), QTime(0, 0)));
    ASSERT_EQ(box->chosen.categories->topLevelItemCount(), 2);  // the forms of enabled categories
    EXPECT_EQ(box->chosen.categories->topLevelItem(0)->text(0), "A");

    box->chosen.categories->setCurrentItem(box->chosen.categories->topLevelItem(0));
    EXPECT_EQ(box->chosen.name->text(), kUnit);
    EXPECT_EQ(box->chosen.region->text(), u("东区"));
    EXPECT_EQ(box->chosen.notice->toPlainText(), u("请8点到"));
    EXPECT_EQ(box->chosen.contest_date->dateTime(), QDateTime(QDate(2026, 5, 1), QTime(8, 30)));
    // A heading row, the one school and the total.
    ASSERT_EQ(box->chosen.schools->rowCount(), 3);
    EXPECT_EQ(cell_text(box->chosen.schools, 1, 1), u("主办校"));
    EXPECT_EQ(cell_text(box->chosen.schools, 1, 9), "3");
    EXPECT_EQ(cell_text(box->chosen.schools, 2, 0), u("合计"));
    EXPECT_EQ(cell_text(box->chosen.schools, 2, 8), "2");
    EXPECT_EQ(cell_text(box->chosen.schools, 2, 9), "3");

    // No unit chosen for B: empty boxes, null dates, no entries: only the total.
    box->chosen.categories->setCurrentItem(box->chosen.categories->topLevelItem(1));
    EXPECT_EQ(box->chosen.name->text(), "");
    EXPECT_TRUE(box->chosen.contest_date->is_null());
    ASSERT_EQ(box->chosen.schools->rowCount(), 2);
    EXPECT_EQ(cell_text(box->chosen.schools, 1, 0), u("合计"));
    EXPECT_EQ(cell_text(box->chosen.schools, 1, 9), "0");
}

// Three venues cover the states: compulsory, optional without an answer, and optional and taking
// part. First each is loaded and compared, then saves are tried that must be refused, accepted or
// cancelled.
TEST_F(OwnUnitSettingsTest, VenueStatesDecideWhatTheUnitMayChange) {
    // The odd 30 seconds are there to show that a save returns the time in full and does not cut
    // it to what a date box may display.
    const QDateTime at(QDate(2026, 6, 1), QTime(9, 15, 30));
    // Stored as not taking part but compulsory: the page has to show it as taking part, and the
    // save further down turns the stored "N" into "Y".
    venue("A", "Y", "N", u("强制\r\n公告"), at);
    venue("B", "N", "", u("可选"), at);
    venue("C", "N", "Y", u("有人报"), at);
    form("s1", "C", u("一校"), 1, 2, kUnit);
    form("s2", "C", u("二校"), 2, 1, kUnit);
    form("s3", "C", u("无项校"), 1, 0, kUnit);  // no entries of its group: no row
    entry("s1", "C", "p1", "C1", 1);
    entry("s1", "C", "p2", "C1", 1);
    entry("s2", "C", "p3", "C1", 2);
    entry("s3", "C", "p4", "C1", 2);  // another group than its form
    open_page(kUnit);
    EXPECT_EQ(box->title(), u("定点单位设置（你校为定点单位）"));
    EXPECT_TRUE(box->tabs->isTabVisible(0));
    EXPECT_EQ(box->own.categories->topLevelItemCount(), 3);
    EXPECT_EQ(box->own.name->text(), kUnit);
    EXPECT_EQ(box->own.address->text(), u("路1号"));

    struct Case {
        const char* code;
        const char* state;
        bool radios_enabled;
        bool takes_part;
        int grid_rows;
    } cases[] = {
        {"A", "你校被强制为定点单位，不可作取消！", false, true, 2},
        {"B", "你校为定点单位，请设置参与（请填写竞赛公告）或不参与竞赛！", true, false, 2},
        {"C", "你校为定点单位，请设置参与（请填写竞赛公告）或不参与竞赛！", true, true, 4},
    };
    for (const Case& c : cases) {
        choose_own(c.code);
        EXPECT_EQ(box->venue_state_label->text(), u(c.state)) << c.code;
        EXPECT_EQ(box->takes_part_radio->isEnabled(), c.radios_enabled) << c.code;
        EXPECT_EQ(box->takes_part_radio->isChecked(), c.takes_part) << c.code;
        EXPECT_EQ(box->stays_out_radio->isChecked(), !c.takes_part) << c.code;
        EXPECT_TRUE(box->own.notice->isEnabled()) << c.code;
        EXPECT_EQ(box->own.contest_date->dateTime(), at) << c.code;
        EXPECT_TRUE(box->own.deadline->is_null()) << c.code;
        // C has 4 rows: heading, two schools and the total. The third school is left out because
        // its only entry belongs to another group than its form.
        EXPECT_EQ(box->own.schools->rowCount(), c.grid_rows) << c.code;
    }
    EXPECT_EQ(cell_text(box->own.schools, 1, 1), u("一校"));
    EXPECT_EQ(cell_text(box->own.schools, 2, 2), u("初中"));
    EXPECT_EQ(cell_text(box->own.schools, 3, 8), "3");
    // 2 from the first school and 1 from the second; the entry of the school without a row is not
    // counted in the total either.
    EXPECT_EQ(cell_text(box->own.schools, 3, 9), "3");

    // Closing a category that a school chose is refused; nothing is written.
    box->stays_out_radio->setChecked(true);
    click(box->save_button);
    EXPECT_EQ(seams.questions.back(), u("是否要修改定点单位信息？"));
    EXPECT_EQ(seams.last_message(), u("该竞赛类别已有单位在你处报名，不得关闭报名！！！"));
    // After the refusal the radio goes back to what is stored, so the page does not go on showing
    // a closing that never happened.
    EXPECT_TRUE(box->takes_part_radio->isChecked());
    EXPECT_EQ(venue_row("C").text("xxcjlr"), "old");

    // The compulsory venue: saved as taking part, the notice and dates exactly
    // as loaded (NULL stays NULL, the time of day stays), xxcjlr emptied.
    choose_own("A");
    box->own.head->setText(u("新负责人"));
    // The region can be changed in the box but is not part of what the unit may save; the stored
    // one is checked below.
    box->own.region->setText(u("改了也不存"));
    click(box->save_button);
    EXPECT_EQ(seams.last_message(), u("成功"));
    db::Rows a = venue_row("A");
    EXPECT_EQ(a.text("sfcy"), "Y");
    // A text box holds line breaks as a bare \n, so an untouched notice keeps its \r\n only if the
    // save takes care of it.
    EXPECT_EQ(a.text("jsgg"), u("强制\r\n公告"));
    EXPECT_EQ(a.date_time("jsrq"), at);
    EXPECT_TRUE(a.is_null("jsbmjz"));
    EXPECT_EQ(a.text("xxcjlr"), "");
    db::Rows unit = admin.query(db::Statement("select * from wq_dddw where dwmc=?", {kUnit}));
    EXPECT_EQ(unit.text("xxfz"), u("新负责人"));
    EXPECT_EQ(unit.text("szqy"), u("东区"));
    EXPECT_EQ(unit.text("xxjj"), u("甲\r\n乙"));

    // An optional venue nobody chose may be closed; a new notice and date are stored.
    choose_own("B");
    box->own.notice->clear();
    // Typed with \n and stored with \r\n, like the notices already in the table.
    box->own.notice->insertPlainText(u("一行\n二行"));
    box->own.deadline->set_value(QDateTime(QDate(2026, 5, 20), QTime(17, 0)));
    box->stays_out_radio->setChecked(true);
    click(box->save_button);
    EXPECT_EQ(seams.last_message(), u("成功"));
    db::Rows b = venue_row("B");
    EXPECT_EQ(b.text("sfcy"), "N");
    EXPECT_EQ(b.text("jsgg"), u("一行\r\n二行"));
    EXPECT_EQ(b.date_time("jsbmjz"), QDateTime(QDate(2026, 5, 20), QTime(17, 0)));

    // Cancel at the question and a missing contact save nothing.
    seams.answers = {false};
    box->own.head->setText(u("不存"));
    click(box->save_button);
    // The contact data must be complete: with the address empty the save stops, although nobody
    // cancels it this time.
    box->own.address->clear();
    click(box->save_button);
    // One read for both attempts: had either of them saved, the name would be the one typed before
    // the cancel.
    EXPECT_EQ(admin.query(db::Statement("select xxfz from wq_dddw where dwmc=?", {kUnit})).text("xxfz"), u("新负责人"));
}

// A school's form naming the unit, saved by another client but not yet
// committed while the unit closes the category: the close waits for it, then
// refuses and saves nothing.
TEST_F(OwnUnitSettingsTest, ClosingWaitsForAFormAnotherClientIsSaving) {
    venue("B", "N", "Y", u("可选"), QDateTime(QDate(2026, 6, 1), QTime(9, 0)));
    form("s2", "B", u("二校"), 1, 0, "");
    // The two ways a school can come to the unit: a row that does not exist yet when the closing
    // starts, and an existing row whose unit changes. The closing has to wait for both.
    struct Case {
        const char* what;
        db::Statement rival;
    } cases[] = {
        {"a new form", db::Statement("insert into wq_bmxxb (yhm,mxlb,xx,zb,dddw) values ('s1','B',?,1,?)",
                                     {u("一校"), kUnit})},
        {"a form turned to the unit", db::Statement("update wq_bmxxb set dddw=? where yhm='s2' and mxlb='B'", {kUnit})},
    };
    open_page(kUnit);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes back what the rival of the previous case left behind, so that each case starts
        // with no form naming the unit.
        admin.execute("delete from wq_bmxxb where yhm='s1'");
        admin.execute("update wq_bmxxb set dddw='' where yhm='s2'");
        choose_own("B");
        box->own.head->setText(u("不存"));
        box->stays_out_radio->setChecked(true);
        EXPECT_TRUE(waits_for_rival(*settings_, g_db, {c.rival}, [&] { click(box->save_button); }));
        EXPECT_EQ(seams.last_message(), u("该竞赛类别已有单位在你处报名，不得关闭报名！！！"));
        EXPECT_TRUE(box->takes_part_radio->isChecked());
        EXPECT_EQ(venue_row("B").text("sfcy"), "Y");
        EXPECT_EQ(venue_row("B").text("xxcjlr"), "old");
        // The unit's new contact must not be stored either: unit and venue are saved together or
        // not at all.
        EXPECT_EQ(admin.query(db::Statement("select xxfz from wq_dddw where dwmc=?", {kUnit})).text("xxfz"), "f");
    }
}

// The unit's own data can be saved even where there is no venue to change. A missing venue row and
// one that could not be read are treated alike: the venue controls are disabled and the save
// leaves the venue table alone.
TEST_F(OwnUnitSettingsTest, WithoutAVenueRowOrAReadableOneOnlyTheUnitIsSaved) {
    venue("A", "N", "Y", u("保留的公告"), QDateTime(QDate(2026, 6, 1), QTime(9, 0)));
    form("s1", "B", u("一校"), 1, 2, kUnit);
    open_page(kUnit);

    // B has no venue row at the unit.
    choose_own("B");
    EXPECT_EQ(box->venue_state_label->text(), u("你校不是定点参赛单位，不可作修改！"));
    EXPECT_FALSE(box->own.notice->isEnabled());
    EXPECT_FALSE(box->takes_part_radio->isEnabled());
    EXPECT_TRUE(box->stays_out_radio->isChecked());
    EXPECT_EQ(box->own.contest_date->dateTime(), QDateTime(QDate(1900, 12, 31), QTime(0, 0)));
    // Just the heading, not even a total, although a school's form names the unit for B: without a
    // venue row no schools are listed.
    EXPECT_EQ(box->own.schools->rowCount(), 1);
    box->own.head->setText(u("甲"));
    click(box->save_button);
    EXPECT_EQ(seams.last_message(), u("成功"));

    // A venue read that fails disables the venue controls and its update.
    admin.execute("rename table wq_mxjsdw to wq_mxjsdw_away");
    // The table is away only while A is being read. It is back before the save, so an update of
    // the venue could succeed if it were tried, and the unchanged row shows that it was not.
    choose_own("A");
    admin.execute("rename table wq_mxjsdw_away to wq_mxjsdw");
    EXPECT_FALSE(box->own.notice->isEnabled());
    EXPECT_FALSE(box->own.contest_date->isEnabled());
    // Another name than in the save before, so that this save can be told apart from it.
    box->own.head->setText(u("乙"));
    click(box->save_button);
    EXPECT_EQ(seams.last_message(), u("成功"));
    db::Rows a = venue_row("A");
    EXPECT_EQ(a.text("jsgg"), u("保留的公告"));
    EXPECT_EQ(a.date_time("jsrq"), QDateTime(QDate(2026, 6, 1), QTime(9, 0)));
    EXPECT_EQ(a.text("xxcjlr"), "old");
    EXPECT_EQ(admin.query(db::Statement("select xxfz from wq_dddw where dwmc=?", {kUnit})).text("xxfz"), u("乙"));

    // No category chosen.
    box->load_own_designated_unit_settings();
    click(box->save_button);
    EXPECT_EQ(seams.last_message(), u("请选择需要修改的竞赛类别！"));
}

// Choosing on the unit's own page and then turning to the participant page
// leaves that page reset until a category is chosen there: turning the page
// and the focus it moves choose nothing.
TEST_F(OwnUnitSettingsTest, TurningToTheParticipantPageChoosesNoCategoryThere) {
    venue("A", "N", "Y", u("A的公告"), QDateTime(QDate(2026, 5, 1), QTime(8, 30)));
    form("host", "A", u("主办校"), 1, 2, kUnit);
    open_page(kUnit);
    page->resize(1016, 700);
    // The page is really shown, because the row clicks and the moving focus under test need a
    // window on the screen.
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    box->tabs->setCurrentIndex(0);
    ASSERT_TRUE(click_row_with(box->own.categories, "A"));
    EXPECT_EQ(box->own.notice->toPlainText(), u("A的公告"));

    box->tabs->setCurrentIndex(1);
    // A Qt item view that gets the focus without a current item makes its first item current. The
    // page must not take that for a choice of the user.
    box->chosen.categories->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(box->chosen.categories->currentItem(), nullptr);
    EXPECT_EQ(box->chosen.name->text(), "");
    EXPECT_EQ(box->chosen.notice->toPlainText(), "");
    EXPECT_EQ(box->chosen.contest_date->dateTime(), QDateTime(QDate(1900, 12, 31), QTime(0, 0)));
    EXPECT_EQ(box->chosen.schools->rowCount(), 1);

    // the user's choice there, and a click on it again
    ASSERT_TRUE(click_row_with(box->chosen.categories, "A"));
    EXPECT_EQ(box->chosen.name->text(), kUnit);
    // The name is wiped by hand so that the second click has something to restore. The row is
    // current already, so a page that reacts only to a change of the current item would leave the
    // box empty.
    box->chosen.name->clear();
    ASSERT_TRUE(click_row_with(box->chosen.categories, "A"));
    EXPECT_EQ(box->chosen.name->text(), kUnit);
}
