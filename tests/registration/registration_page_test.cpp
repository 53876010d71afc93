/*
 * Drives the registration page through its own widgets against a database and checks the outcome
 * in three places: the widgets, the shared g_registration_context and the stored rows. A typical
 * test inserts catalogue rows, opens the page, chooses a category, clicks, and then reads messages
 * and questions back from seams. Answers to questions must be queued in seams before the click
 * that asks them, and messages are cleared when only the next ones matter. Rows changed through
 * the admin connection play the part of another client, since the page learns of them only when it
 * reads again. The column layout and the period rule are also tested directly as functions,
 * without a page.
 */
#include "registration_fixture.h"

#include "platform/ui/field_tip_balloon.h"
#include "registration/entry_grid.h"
#include "registration/registration_period.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTest>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace registration_testing;

namespace {

class RegistrationPageTest : public RegistrationFixture {
protected:
    // The database is made once for the suite and dropped after its last test, so the tests share
    // it.
    static void SetUpTestSuite() { make_database("registration_page"); }
    static void TearDownTestSuite() { drop_database(); }

    // Category M with one item, one offered unit and a form with one
    // participant; the page open on it.
    RegistrationPage* one_participant(const QDateTime& start = QDateTime(QDate(2026, 1, 1), QTime(0, 0))) {
        // The category ends on 1 November 2026 and only its start can be varied. The form's unit
        // is also the one offered, so the form is complete and an update of it can succeed.
        category("M", u("车模"), start, QDateTime(QDate(2026, 11, 1), QTime(0, 0)));
        item("M", "M1", 1);
        unit(u("甲单位"), u("甲校|jia"));
        venue("M", u("甲单位"), "Y", "Y");
        form("M", 1, 1, u("甲单位"));
        entry("M", 1, "M1", 1);
        RegistrationPage* page = open_page();
        choose_category(page);
        return page;
    }

    // Reads through the admin connection, so the result is what the database holds and not what
    // the page believes. It also still works after g_db has been closed.
    db::Rows stored_form(const QString& code = "M") {
        return admin.query(db::Statement("select * from wq_bmxxb where yhm='xuexiao' and mxlb=?", {code}));
    }
    // The order is fixed and the length is six; kAllOn and kAllOff must have the same length for
    // the comparisons to hold.
    static std::vector<bool> entry_buttons(RegistrationPage* p) {
        std::vector<bool> out;
        for (QPushButton* b : {p->add_button, p->delete_button, p->modify_button, p->delete_all_button,
                               p->export_button, p->print_button})
            out.push_back(b->isEnabled());
        return out;
    }
};

const std::vector<bool> kAllOn(6, true), kAllOff(6, false);

TEST_F(RegistrationPageTest, TheLoaderListsEnabledCategoriesAndKeepsTheFormAcrossPageChanges) {
    // B is stored before A but expected at row 1, so the list goes by code and not by insertion. C
    // has sfqy N and must not appear, which leaves two rows.
    category("B", u("航模"), QDateTime(QDate(2026, 3, 1), QTime(0, 0)), QDateTime(QDate(2026, 6, 30), QTime(0, 0)));
    category("A", u("车模"));
    insert_row(admin, "wq_mxlb", {{"lbdm", "C"}, {"lbmc", u("停用")}, {"sfqy", "N"}});
    item("A", "A1", 1);
    form("A", 1);
    RegistrationPage* page = open_page();
    ASSERT_EQ(page->category_list->topLevelItemCount(), 2);
    EXPECT_EQ(page->category_list->topLevelItem(1)->text(0), "B");
    // The period column shows month and day without leading zeros.
    EXPECT_EQ(page->category_list->topLevelItem(1)->text(2), u("2026年3月1日-2026年6月30日"));
    EXPECT_FALSE(page->confirm_button->isEnabled());
    EXPECT_EQ(page->confirm_button->text(), u("确定"));
    EXPECT_EQ(entry_buttons(page), kAllOff);

    // Row 0 is A, the category that has a form; this puts the page into mode 2 before the page
    // change.
    choose_category(page, 0);
    EXPECT_EQ(page->school_edit->text(), u("实验小学"));
    // Leaving the page and returning reloads the list, and the reload drops the selection.
    window->main_tab->setCurrentIndex(MainWindow::kNoticesPage);
    window->main_tab->setCurrentIndex(MainWindow::kRegistrationPage);
    // No category chosen any more, but form, buttons and mode stay.
    EXPECT_EQ(page->chosen_category(), nullptr);
    EXPECT_EQ(page->school_edit->text(), u("实验小学"));
    EXPECT_EQ(page->confirm_button->text(), u("修改"));
    EXPECT_EQ(entry_buttons(page), kAllOn);
    EXPECT_EQ(g_registration_context.g_reg_form_mode, 2);
    // The button still reads 修改, but with no category chosen the click stops at the message
    // instead of asking the update's question.
    click(page->confirm_button);
    EXPECT_EQ(seams.last_message(), u("请选择竞赛类别！"));
}

TEST_F(RegistrationPageTest, RadioLayoutFollowsTheLargestValueAndOffersTheGroupsOfRecognisedValues) {
    // Each case lists the xmdyzb values of a category's items, the captions shown, and the
    // captions enabled whether shown or not.
    struct Case {
        std::vector<qint64> values;
        QStringList visible, enabled;
    };
    const QStringList standard{u("小学"), u("初中"), u("高中"), u("中学"), u("幼儿")};
    const QStringList alternate{u("少年"), u("青年"), u("青少年"), u("教师")};
    // A recognised value offers the groups it is the sum of: 3 is 1+2 and gives 小学 and 初中, 5 is
    // 1+4 and gives 小学 and 高中. The layout depends on the largest value alone: up to 31 the
    // standard captions show, above it the alternate ones. So 33 switches the layout although it
    // offers nothing, and in the last case 511 decides while none of the three values offers a
    // group.
    const Case cases[] = {
        {{3}, standard, {u("小学"), u("初中")}},
        {{5}, standard, {u("小学"), u("高中")}},
        {{31}, standard, standard},
        {{33}, alternate, {}},  // not recognised: nothing offered, yet above 31
        {{192}, alternate, {u("少年"), u("教师")}},
        {{448}, alternate, {u("少年"), u("青年"), u("教师")}},
        // mixed: only the alternates show; the enabled 小学 stays hidden
        {{1, 96}, alternate, {u("小学"), u("青少年"), u("教师")}},
        {{}, standard, {}},
        {{0, 160, 511}, alternate, {}},
    };
    for (const Case& c : cases) {
        // Each case needs an empty catalogue and a new window; items left from the case before
        // would change the largest value.
        start_over();
        category("M");
        int n = 0;
        for (qint64 v : c.values) item("M", QString("M%1").arg(++n), v);
        RegistrationPage* page = open_page();
        choose_category(page);
        // Only the last value names the case in a failure, so {1, 96} is reported as 96.
        SCOPED_TRACE(c.values.empty() ? std::string("none") : std::to_string(c.values.back()));
        EXPECT_EQ(shown_radios(page), c.visible);
        EXPECT_EQ(enabled_radios(page), c.enabled);
        // The item list shows items of unrecognised values too; recognition affects the radios
        // only.
        EXPECT_EQ(page->item_list->topLevelItemCount(), int(c.values.size()));
        EXPECT_EQ(page->hint_label->text(), u("* 当前项目还未进行报名"));
        EXPECT_EQ(g_registration_context.g_reg_form_mode, 1);
    }
}

TEST_F(RegistrationPageTest, OfferedVenuesHaveALinkedAccountAndAreCompulsoryOrTakePart) {
    // The five units cover the combinations of the two flags and the linked account. Only 乙单位 and
    // 甲单位 have both an account and a Y.
    category("M");
    item("M", "M1", 1);
    unit(u("乙单位"), u("乙校|yi"));            // takes part
    unit(u("甲单位"), u("甲校|jia"));            // compulsory
    unit(u("丙单位"), u("丙校|bing"));           // neither
    unit(u("丁单位"), u("无"));                  // compulsory, no account
    unit(u("戊单位"), "");                       // compulsory, no account
    venue("M", u("乙单位"), "N", "Y");
    venue("M", u("甲单位"), "Y", "N");
    venue("M", u("丙单位"), "N", "N");
    venue("M", u("丁单位"), "Y", "Y");
    venue("M", u("戊单位"), "Y", "Y");
    RegistrationPage* page = open_page();
    choose_category(page);
    // This must stop the test on failure, because the next line reads entries 0 and 1.
    ASSERT_EQ(page->unit_combo->count(), 2);
    QStringList offered{page->unit_combo->itemText(0), page->unit_combo->itemText(1)};
    QStringList expected{u("乙单位"), u("甲单位")};
    // Both lists are sorted before they are compared, so the test does not depend on the order in
    // which the server returns the names.
    std::sort(expected.begin(), expected.end());  // the server's order of the names
    QStringList sorted = offered;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, expected);
    EXPECT_EQ(page->unit_combo->currentIndex(), -1);  // two offered: none preselected

    // One offered venue is preselected only while no form exists.
    admin.execute("delete from wq_mxjsdw where dddw<>'甲单位'");
    // Row 0 is still current, and choosing it again would be no change and trigger no reload. Row
    // -1 clears the current item first, so that the next call is a real change.
    choose_category(page, -1);
    choose_category(page);
    EXPECT_EQ(page->unit_combo->currentText(), u("甲单位"));
    // The stored form names a unit that has no venue row, so the combo cannot select it.
    form("M", 1, 0, u("已停用单位"));
    page->category_list->clearSelection();
    EXPECT_EQ(page->unit_combo->count(), 0);
    choose_category(page);
    // 甲单位 is still the only entry, yet it is not preselected: with a form present, the stored unit
    // decides, and a missing one leaves the combo empty.
    EXPECT_EQ(page->unit_combo->count(), 1);
    EXPECT_EQ(page->unit_combo->currentIndex(), -1);  // the stored unit is no longer offered
}

TEST_F(RegistrationPageTest, ColumnRuleGivesHeadersAndMapForEachGroupAndItems) {
    const QStringList cols{"mxxm", "xmdyzb", "xmpl", "tzbz"};
    // Builds query rows in memory, in the column order of cols, so the layout function can be
    // tested without the database.
    auto items = [&](std::vector<std::vector<QString>> rows) {
        std::vector<std::vector<std::optional<QString>>> cells;
        for (auto& r : rows) cells.push_back({r[0], r[1], r[2], r[3]});
        return db::Rows::make(cols, cells);
    };
    const QStringList person{u("序号"), u("参赛(身份)证号"), u("姓名"), u("性别"), u("出生年月"), u("年龄"), u("组别")};
    // columns, remark and partner run in parallel, one entry for each item that gets a column. The
    // numbers are grid columns; the seven person columns take 0 to 6, so the first item stands at
    // 7.
    struct Case {
        qint64 group;
        std::vector<std::vector<QString>> items;
        QStringList headers;
        QList<int> columns;
        QStringList remark, partner;
    };
    const std::vector<std::vector<QString>> mixed{
        {"A1", "5", "Y", "Y"}, {"A2", "2", "N", "N"}, {"A3", "33", "Y", "N"}, {"A4", "1", "N", "Y"},
        {"A5", "0", "N", "N"}, {"A6", "1", "y", "YES"}};
    // Traced for group 1: A1 (5 = 4+1) takes column 7, its remark 8 and its partner 9; A2 is for
    // group 2 and A3's 33 is not recognised, so both are skipped; A4 takes 10 and its partner 11;
    // A6 takes 12. The y and YES of A6 count as N, since only an exact Y adds a column. For group
    // 4 only A1 remains.
    const Case cases[] = {
        {1, mixed, person + QStringList{"A1", u("备注"), u("同组"), "A4", u("同组"), "A6"}, {7, 10, 12},
         {"Y", "N", "N"}, {"Y", "Y", "N"}},
        {4, mixed, person + QStringList{"A1", u("备注"), u("同组")}, {7}, {"Y"}, {"Y"}},
        {2, mixed, person + QStringList{"A2"}, {7}, {"N"}, {"N"}},
        {32, mixed, person, {}, {}, {}},
        {0, mixed, person, {}, {}, {}},  // a form whose group is no group code
        {64, {{"T1", "448", "Y", "N"}, {"T2", "192", "N", "N"}, {"T3", "320", "N", "Y"}},
         person + QStringList{"T1", u("备注"), "T2", "T3", u("同组")}, {7, 9, 10}, {"Y", "N", "N"}, {"N", "N", "Y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        registration::EntryGridLayout layout = registration::entry_grid_layout(items(c.items), c.group);
        QStringList headers;
        for (const auto& col : layout.columns) headers << col.header;
        EXPECT_EQ(headers, c.headers);
        EXPECT_EQ(layout.map.g_grid_item_columns, c.columns);
        EXPECT_EQ(layout.map.g_grid_item_has_remark, c.remark);
        EXPECT_EQ(layout.map.g_grid_item_has_partner, c.partner);
        // The map and the headers are built for joint use: the column recorded for an item must
        // carry that item's code as its header.
        for (int k = 0; k < layout.map.size(); ++k)
            EXPECT_EQ(headers[layout.map.g_grid_item_columns[k]], layout.map.g_grid_item_codes[k]);
    }

    // On the page: items in ascending code whatever their stored order, widths
    // as the layout gives them.
    category("M");
    // Stored out of order on purpose. M2 is for group 2 and gets no column for a form of group 1,
    // which leaves M1 at 7 with its remark at 8, and M3 at 9 with its partner at 10.
    item("M", "M3", 1, "N", "Y");
    item("M", "M1", 3, "Y", "N");
    item("M", "M2", 2);
    form("M", 1);
    RegistrationPage* page = open_page();
    choose_category(page);
    EXPECT_EQ(header(page->entry_grid), (person + QStringList{"M1", u("备注"), "M3", u("同组")}));
    EXPECT_EQ(page->entry_grid->rowCount(), 1);
    // The widths checked are those of the number, an item, a remark and a partner column, in this
    // order.
    EXPECT_EQ(page->entry_grid->columnWidth(1), 120);
    EXPECT_EQ(page->entry_grid->columnWidth(7), 30);
    EXPECT_EQ(page->entry_grid->columnWidth(8), 40);
    EXPECT_EQ(page->entry_grid->columnWidth(10), 60);
    EXPECT_EQ(g_registration_context.item_columns.g_grid_item_codes, (QStringList{"M1", "M3"}));
    EXPECT_EQ(g_registration_context.item_columns.g_grid_item_columns, (QList<int>{7, 9}));
}

TEST_F(RegistrationPageTest, PeriodIsOpenFromStartToEndWithTodayCutToMidnight) {
    // The time of 15:30 must not matter. The rule compares midnight of 10 May with both ends,
    // inclusive: a start of 00:01 that day is later than midnight and closes it, while an end of
    // 00:01 is not yet past and leaves it open.
    const QDateTime now(QDate(2026, 5, 10), QTime(15, 30));
    auto at = [](int month, int day, int h = 0, int m = 0) { return QDateTime(QDate(2026, month, day), QTime(h, m)); };
    struct Case {
        QDateTime start, end;
        bool open;
    } cases[] = {
        {at(5, 10), at(5, 20), true},          // today is the first day
        {at(5, 1), at(5, 10), true},           // today is the last day
        {at(5, 11), at(5, 20), false},         // starts tomorrow
        {at(5, 1), at(5, 9, 23, 59), false},   // ended yesterday evening
        {at(5, 10, 0, 1), at(5, 20), false},   // a start with a time of day keeps its own day closed
        {at(5, 1), at(5, 10, 0, 1), true},     // an end with a time of day keeps its own day open
        {at(5, 20), at(5, 1), false},          // start after end
        {db::null_date_time(), db::null_date_time(), false},
        {db::null_date_time(), QDateTime(), false},  // invalid reads as the null date
        {db::null_date_time(), QDateTime(QDate(9999, 12, 31), QTime(23, 0)), true},
    };
    // The dates are added to the failure text because several cases differ only in a time of day.
    for (const Case& c : cases)
        EXPECT_EQ(registration::period_open(now, c.start, c.end), c.open)
            << c.start.toString().toStdString() << " - " << c.end.toString().toStdString();
}

TEST_F(RegistrationPageTest, EachOperationChecksThePeriodsInItsOwnOrder) {
    // The category is open in March only, inside the settings row's period of the whole of 2026,
    // so a date can violate one period or both.
    category("M", u("车模"), QDateTime(QDate(2026, 3, 1), QTime(0, 0)), QDateTime(QDate(2026, 3, 31), QTime(0, 0)));
    item("M", "M1", 1);
    form("M", 1);
    RegistrationPage* page = open_page();
    const QString system_closed = u("请在2026年1月1日至2026年12月31日间报名或修改！");
    const QString category_closed = u("该竞赛类别报名日期：2026年3月1日—2026年3月31日，请在该时段报名或修改！");
    // The button is a pointer to member, so that one table can serve both the save and the delete
    // button.
    struct Case {
        QDateTime today;
        bool chosen;
        QPushButton* RegistrationPage::*button;
        QString message;
    } cases[] = {
        {QDateTime(QDate(2025, 12, 31), QTime(23, 0)), true, &RegistrationPage::confirm_button, system_closed},
        {QDateTime(QDate(2025, 12, 31), QTime(23, 0)), false, &RegistrationPage::confirm_button, system_closed},
        {QDateTime(QDate(2026, 5, 1), QTime(9, 0)), false, &RegistrationPage::confirm_button, u("请选择竞赛类别！")},
        {QDateTime(QDate(2026, 5, 1), QTime(9, 0)), true, &RegistrationPage::confirm_button, category_closed},
        {QDateTime(QDate(2026, 2, 28), QTime(9, 0)), true, &RegistrationPage::confirm_button, category_closed},
        // an open period reaches the update's question
        {QDateTime(QDate(2026, 3, 31), QTime(23, 0)), true, &RegistrationPage::confirm_button, QString()},
        {QDateTime(QDate(2025, 12, 31), QTime(9, 0)), true, &RegistrationPage::delete_form_button, system_closed},
        {QDateTime(QDate(2026, 5, 1), QTime(9, 0)), false, &RegistrationPage::delete_form_button, u("请选择竞赛类别！")},
    };
    // The cases show the save's order of checks: the settings period, then the choice of a
    // category, then the category's period. On 31 December 2025 the first message comes with or
    // without a choice; on 1 May 2026 the missing choice is reported before the closed category.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.today.toString().toStdString());
        choose_category(page);
        if (!c.chosen) page->category_list->clearSelection();
        // Set after the category is chosen and before the click, because the operation reads the
        // day when it runs.
        g_server_now = c.today;
        seams.messages.clear();
        seams.questions.clear();
        // Answering no keeps the one case that reaches the question from changing the form, which
        // the later cases and the final delete still need.
        seams.answers = {false};
        // buttons stay enabled after a selection is cleared
        page->confirm_button->setEnabled(true);
        (page->*c.button)->click();
        if (c.message.isEmpty()) {
            EXPECT_EQ(seams.questions, QStringList{u("是否要修改当前报名信息表")});
            EXPECT_TRUE(seams.messages.empty());
        } else {
            EXPECT_EQ(seams.message_texts(), QStringList{c.message});
        }
    }
    // The form delete does not test the category's period.
    choose_category(page);
    // 1 May lies outside March but inside 2026. The save was refused on this day above, whereas
    // the delete goes through.
    g_server_now = QDateTime(QDate(2026, 5, 1), QTime(9, 0));
    seams.messages.clear();
    page->delete_form_button->click();
    EXPECT_EQ(seams.message_texts(), QStringList{u("删除报名信息表成功！")});
    EXPECT_EQ(stored_form().row_count(), 0);
}

TEST_F(RegistrationPageTest, InsertStoresEveryColumnAndTurnsThePageIntoAnExistingForm) {
    // M2 is stored before M1, and M3 is for group 2 only; both matter for the grid headers checked
    // after the save.
    category("M");
    item("M", "M2", 1, "Y");
    item("M", "M1", 3);
    item("M", "M3", 2);
    unit(u("甲单位"), u("甲校|jia"));
    venue("M", u("甲单位"), "Y", "Y");
    // No form is stored yet, so the single offered unit is preselected. fill_form() relies on
    // this, as it does not set the unit.
    RegistrationPage* page = open_page();
    choose_category(page);
    EXPECT_EQ(page->confirm_button->text(), u("报名"));
    EXPECT_FALSE(page->delete_form_button->isEnabled());
    EXPECT_EQ(entry_buttons(page), kAllOff);
    // The caretaker boxes stay empty, and the save must accept that.
    fill_form(page);

    // no group chosen yet
    click(page->confirm_button);
    EXPECT_EQ(seams.last_message(), u("各项目都须填写完整!!!"));
    click(page->radios[0]);
    EXPECT_EQ(RegistrationPage::state.g_reg_group_choice, 1);
    // a lodging box emptied
    enter_text(page->lodging_edits[3], "");
    click(page->confirm_button);
    EXPECT_EQ(seams.last_message(), u("各项目都须填写完整!!!"));
    EXPECT_EQ(stored_form().row_count(), 0);
    // whole numbers only, typed or pasted
    enter_text(page->lodging_edits[3], "4x");
    // The x is dropped and 4 remains. This also refills the box emptied above, so the saves that
    // follow are complete.
    EXPECT_EQ(page->lodging_edits[3]->text(), "4");

    // Another client stores this school's form first: the insert fails
    // silently and the page stays without a form.
    form("M", 2);
    // The page still believes there is no form and takes the insert path; the row just stored
    // makes that insert fail.
    seams.messages.clear();
    click(page->confirm_button);
    EXPECT_TRUE(seams.messages.empty());
    EXPECT_EQ(g_registration_context.g_reg_form_mode, 1);
    EXPECT_EQ(page->confirm_button->text(), u("报名"));
    // Removes the other client's row so that the same click can now succeed with the page
    // untouched.
    admin.execute("delete from wq_bmxxb");

    seams.messages.clear();
    click(page->confirm_button);  // caretaker boxes empty: not required
    EXPECT_EQ(seams.message_texts(), QStringList{u("报名信息添加成功")});
    // The list below covers what the boxes supplied and what the insert sets itself: both
    // participant counts start at 0, user5 is an empty text and user3 is null.
    db::Rows row = stored_form();
    ASSERT_EQ(row.row_count(), 1);
    const std::pair<const char*, QString> expected[] = {
        {"xx", u("实验小学")}, {"xxdz", u("学府路8号")}, {"yb", "100001"}, {"lxdh", "010-6000"}, {"zb", "1"},
        {"yjcsrs", "25"},      {"csrs", "0"},            {"ldxm", u("王领队、赵领队")}, {"lddh", "139"},
        {"jlxm", u("李教练")}, {"jldh", "138"},          {"byyxm", ""}, {"byydh", ""}, {"ldbzsrs", "1"},
        {"ldbzsts", "2"},      {"ldgzsrs", "3"},         {"ldgzsts", "4"}, {"xsbzsrs", "5"}, {"xsbzsts", "6"},
        {"xsgzsrs", "7"},      {"xsgzsts", "8"},         {"dddw", u("甲单位")}, {"user6", "0"}, {"user5", ""}};
    for (const auto& [column, value] : expected) EXPECT_EQ(row.text(column), value) << column;
    EXPECT_TRUE(row.is_null("user3"));
    EXPECT_EQ(page->confirm_button->text(), u("修改"));
    EXPECT_TRUE(page->delete_form_button->isEnabled());
    EXPECT_EQ(page->hint_label->text(), "");
    EXPECT_EQ(entry_buttons(page), kAllOn);
    EXPECT_EQ(g_registration_context.g_reg_form_mode, 2);
    EXPECT_EQ(g_registration_context.g_reg_group_code, 1);
    EXPECT_EQ(g_registration_context.g_reg_school_name, u("实验小学"));
    // The grid is laid out at once, without choosing the category again. M1 covers groups 1 and 2
    // and has no remark, so it takes column 7 alone; M2 takes 8 and its remark 9.
    EXPECT_EQ(header(page->entry_grid).mid(7), (QStringList{"M1", "M2", u("备注")}));
    EXPECT_EQ(g_registration_context.item_columns.g_grid_item_columns, (QList<int>{7, 8}));

    // The next click updates, after its question.
    seams.answers = {true};
    // The first click needed no answer; this one asks because the page is now in mode 2.
    click(page->confirm_button);
    EXPECT_EQ(seams.questions.size(), 1);
    EXPECT_EQ(seams.last_message(), u("修改成功"));
}

TEST_F(RegistrationPageTest, UpdateAsksFirstWritesTheFormButNeverTheGroupAndFailsForAVanishedRow) {
    category("M");
    // The item covers groups 1 and 2, so radios 0 and 1 would both be offered if no form existed.
    // With a form stored, all radios are disabled.
    item("M", "M1", 3);
    unit(u("甲单位"), u("甲校|jia"));
    unit(u("乙单位"), u("乙校|yi"));
    venue("M", u("甲单位"), "Y", "Y");
    venue("M", u("乙单位"), "Y", "Y");
    form("M", 1, 1, u("甲单位"));
    entry("M", 1, "M1", 1);
    RegistrationPage* page = open_page();
    choose_category(page);
    EXPECT_TRUE(page->radios[0]->isChecked());
    EXPECT_EQ(enabled_radios(page), QStringList{});
    EXPECT_EQ(page->entry_count_box->text(), u("1人（共1项）"));
    EXPECT_EQ(page->lodging_edits[7]->text(), "8");

    // Cancel with an incomplete form: no further message.
    enter_text(page->postcode_edit, "");
    // The question comes before the check for completeness, so answering no ends the click without
    // a word about the empty postcode.
    seams.answers = {false};
    click(page->confirm_button);
    EXPECT_EQ(seams.questions.size(), 1);
    EXPECT_TRUE(seams.messages.empty());
    seams.answers = {true};
    click(page->confirm_button);
    EXPECT_EQ(seams.last_message(), u("修改中的信息，必须填写完整！"));
    enter_text(page->postcode_edit, "200002");
    // The postcode is filled again first, so the missing unit is the only reason left for the
    // refusal.
    page->unit_combo->setCurrentIndex(-1);
    seams.answers = {true};
    click(page->confirm_button);
    EXPECT_EQ(seams.last_message(), u("修改中的信息，必须填写完整！"));

    choose(page->unit_combo, page->unit_combo->findText(u("乙单位")));
    // The radio is disabled, so the click has no effect; zb is expected to stay 1 below.
    click(page->radios[1]);  // the group is fixed once saved
    enter_text(page->school_edit, u("新名字"));
    enter_text(page->lodging_edits[0], "12");
    seams.messages.clear();
    seams.answers = {true};
    click(page->confirm_button);
    EXPECT_EQ(seams.message_texts(), QStringList{u("修改成功")});
    db::Rows row = stored_form();
    EXPECT_EQ(row.text("yb"), "200002");
    EXPECT_EQ(row.text("xx"), u("新名字"));
    EXPECT_EQ(row.integer("ldbzsrs"), 12);
    EXPECT_EQ(row.text("dddw"), u("乙单位"));
    EXPECT_EQ(row.integer("zb"), 1);
    // The participant count is not a box of the form and must survive an update unchanged.
    EXPECT_EQ(row.integer("csrs"), 1);
    // The shared school name follows the saved text, so other users of the context do not keep the
    // old one.
    EXPECT_EQ(g_registration_context.g_reg_school_name, u("新名字"));
    EXPECT_EQ(cell_text(page->entry_grid, 1, 4), "2012-9-1");  // the rows stay

    // Numbers outside their int columns are refused, naming the box, and
    // nothing is sent.
    const qint64 expected_before = stored_form().integer("yjcsrs");
    // One box outside the lodging numbers and one among them. 99999999999 exceeds the upper limit
    // of 2147483647, so it must be refused on the page.
    for (QLineEdit* box : {page->expected_count_edit, page->lodging_edits[5]}) {
        SCOPED_TRACE(box->accessibleName().toStdString());
        const QString was = box->text();
        enter_text(box, "99999999999");
        seams.messages.clear();
        seams.answers = {true};
        // An unchanged count proves more than an unchanged row: the refusal comes before any
        // statement goes out on g_db.
        const quint64 statements = g_db.statement_count();
        click(page->confirm_button);
        EXPECT_EQ(g_db.statement_count(), statements);
        EXPECT_EQ(seams.message_texts(),
                  QStringList{u("“") + box->accessibleName() + u("”须为-2147483648至2147483647之间的整数！")});
        // Restored so that the second pass has only one box out of range, and the message names
        // that box.
        enter_text(box, was);
    }
    EXPECT_EQ(stored_form().integer("yjcsrs"), expected_before);
    EXPECT_EQ(stored_form().integer("xsbzsts"), 6);

    // Another client deletes the form: the update matches no row.
    admin.execute("delete from wq_bmxxb");
    // The page still shows the form in mode 2 and asks its question, but the update finds no row.
    // It must neither report success nor create the row again.
    seams.messages.clear();
    seams.answers = {true};
    click(page->confirm_button);
    EXPECT_TRUE(seams.messages.empty());
    EXPECT_EQ(stored_form().row_count(), 0);
}

TEST_F(RegistrationPageTest, DeleteRefusesWhileEntriesExistAndOtherwiseResetsTheForm) {
    RegistrationPage* page = one_participant();
    // Typed without saving. The reset after a delete leaves this box alone, which is checked
    // further down.
    enter_text(page->caretakers_edit, u("张阿姨"));
    click(page->delete_form_button);
    EXPECT_EQ(seams.last_message(), u("当前车模报名中，存在学生报名，请删除学生报名后，再删除报名信息表。"));
    EXPECT_EQ(stored_form().row_count(), 1);
    EXPECT_EQ(page->school_edit->text(), u("实验小学"));

    // The entries go away behind the page's back and it is not reloaded. The next click succeeds,
    // so the check relies on the stored entries and not on the count displayed.
    admin.execute("delete from wq_xsbm");
    seams.messages.clear();
    click(page->delete_form_button);
    EXPECT_EQ(seams.message_texts(), QStringList{u("删除报名信息表成功！")});
    EXPECT_EQ(stored_form().row_count(), 0);
    EXPECT_EQ(page->school_edit->text(), "");
    // After a delete the box reads a plain 0, whereas clearing the selection gives 0人（共0项）.
    EXPECT_EQ(page->entry_count_box->text(), "0");
    EXPECT_EQ(page->lodging_edits[0]->text(), "0");
    EXPECT_EQ(page->caretakers_edit->text(), u("张阿姨"));
    EXPECT_FALSE(page->radios[0]->isChecked());
    EXPECT_FALSE(page->delete_form_button->isEnabled());
    EXPECT_EQ(page->confirm_button->text(), u("报名"));
    EXPECT_EQ(entry_buttons(page), kAllOff);
    // The offered unit stays in the list but is not preselected again, so a new form needs an
    // explicit choice here.
    EXPECT_EQ(page->unit_combo->currentIndex(), -1);
    EXPECT_EQ(page->unit_combo->count(), 1);
    EXPECT_EQ(g_registration_context.g_reg_form_mode, 1);

    // The row is gone already (another client): nothing is said.
    g_registration_context.g_reg_form_mode = 2;
    // The delete above left mode 1 and a disabled button. Both are forced back to reach the delete
    // with no row to remove.
    page->delete_form_button->setEnabled(true);
    seams.messages.clear();
    click(page->delete_form_button);
    EXPECT_TRUE(seams.messages.empty());
}

TEST_F(RegistrationPageTest, DefaultButtonsCopyTheAccountsUnitData) {
    category("M");
    RegistrationPage* page = open_page();
    choose_category(page);
    // A different name is typed first, to show that the button overwrites existing text. The
    // expected values are those stored by SetUp().
    enter_text(page->school_edit, u("别的"));
    click(page->school_default_button);
    click(page->address_default_button);
    click(page->phone_default_button);
    EXPECT_EQ(page->school_edit->text(), u("实验小学"));
    EXPECT_EQ(page->address_edit->text(), u("学府路8号"));
    EXPECT_EQ(page->phone_edit->text(), "010-6000");
}

TEST_F(RegistrationPageTest, NameFieldsShowTheSeparatorTip) {
    RegistrationPage* page = open_page();
    // The window must be shown, because isVisible() on the tip is false while its window is
    // hidden.
    window->show();
    for (QLineEdit* e : {page->leaders_edit, page->coaches_edit, page->caretakers_edit}) {
        // Focus events are sent directly, so the test does not depend on the desktop giving the
        // window focus.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(e, &in);
        EXPECT_TRUE(page->name_tips->isVisible()) << e->objectName().toStdString();
        EXPECT_EQ(page->name_tips->text(), u("有多人名字时，请用顿号（、）格开"));
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(e, &out);
        EXPECT_FALSE(page->name_tips->isVisible());
    }
}

TEST_F(RegistrationPageTest, PagesOf20InRegistrationOrderWithTheSharedCounterAndItsBounds) {
    // 45 participants make three pages of 20, 20 and 5. Participant 45 also enters M2 and M3, so
    // the first row shows two marks while the rows after it show one.
    category("M");
    item("M", "M1", 1, "Y", "Y");
    item("M", "M2", 1, "N", "Y");
    item("M", "M3", 2);  // not open to the group: no column, no mark
    form("M", 1, 45);
    entry("M", 45, "M2", 1, "x", u("同伴"));
    entry("M", 45, "M3", 1);
    // Registered in reverse number order, so that registration order shows.
    for (int i = 1; i <= 45; ++i) {
        // Participant 46 - i is registered as the i-th, and user3 is rewritten to i - 1 to match.
        // For i = 1, number 45 gets user3 0 and comes first. The update goes by sfzh, so it also
        // reaches that participant's M2 and M3 rows stored above.
        entry("M", 46 - i, "M1", 1, u("备") + QString::number(i), u("伴") + QString::number(i));
        admin.execute(db::Statement("update wq_xsbm set user3=? where sfzh=?", {i - 1, number(46 - i)}));
    }
    RegistrationPage* page = open_page();
    choose_category(page);
    QTableWidget* grid = page->entry_grid;
    EXPECT_EQ(page->page_box->text(), "1");
    EXPECT_EQ(page->page_count_box->text(), "3");
    // One header row and 20 participants.
    ASSERT_EQ(grid->rowCount(), 21);
    // columns: 7 M1, 8 备注, 9 同组, 10 M2, 11 同组
    EXPECT_EQ(header(grid).mid(7), (QStringList{"M1", u("备注"), u("同组"), "M2", u("同组")}));
    // One participant with three entries fills a single row. M1 and M2 are marked with their
    // remark and partner beside them, and the M3 entry leaves no trace.
    const QStringList first{"1", number(45), u("学生45"), u("男"), "2012-9-1", "13", u("小学"), u("√"), u("备1"),
                            u("伴1"), u("√"), u("同伴")};
    for (int c = 0; c < first.size(); ++c) EXPECT_EQ(cell_text(grid, 1, c), first[c]) << c;
    EXPECT_EQ(grid->columnCount(), 12);
    EXPECT_EQ(cell_text(grid, 2, 1), number(44));
    // Number 44 has no M2 entry, so that cell stays blank.
    EXPECT_EQ(cell_text(grid, 2, 10), "");

    // box is the text left in the page box and page is the shared counter. They differ after a
    // refused input: the typed text stays while the counter does not move.
    struct Step {
        std::function<void()> act;
        QString box;
        int page, rows, first_number;
    };
    // Calls the key handler directly after setting the text, in place of typing and pressing
    // Return.
    auto typed = [&](const QString& text) {
        return [=] {
            page->page_box->setText(text);
            page->on_registration_page_number_key_pressed(Qt::Key_Return);
        };
    };
    // The steps build on one another, since each starts from the page the one before left. The
    // first number of a page is (page - 1) * 20 + 1, so page 3 starts at 41. Fractions are cut,
    // 2.9 to 2 and 3.0000000001 to 3; 0, 4, -1 and abc are refused. The last step returns to page
    // 1, which the checks after the loop expect.
    const Step steps[] = {
        {[&] { click(page->prev_page_button); }, "1", 1, 20, 1},
        {[&] { click(page->next_page_button); }, "2", 2, 20, 21},
        {[&] { click(page->next_page_button); }, "3", 3, 5, 41},
        {[&] { click(page->next_page_button); }, "3", 3, 5, 41},
        {typed("2.9"), "2", 2, 20, 21},
        {typed("0"), "0", 2, 20, 21},
        {typed("4"), "4", 2, 20, 21},
        {typed("3.0000000001"), "3", 3, 5, 41},
        {typed("abc"), "abc", 3, 5, 41},
        {typed("-1"), "-1", 3, 5, 41},
        {typed("1"), "1", 1, 20, 1},
    };
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(++n);
        s.act();
        EXPECT_EQ(page->page_box->text(), s.box);
        EXPECT_EQ(g_registration_context.g_participant_list_page, s.page);
        EXPECT_EQ(grid->rowCount(), s.rows + 1);
        EXPECT_EQ(cell_text(grid, 1, 0), QString::number(s.first_number));
    }
    // Optional: when the variable is set, a picture of the filled page is saved under the path it
    // names. Without it the block is skipped.
    if (qEnvironmentVariableIsSet("REGISTRATION_PAGE_IMAGE")) {
        window->show();
        page->grab().save(qEnvironmentVariable("REGISTRATION_PAGE_IMAGE"));
    }
    // Other keys do nothing.
    page->page_box->setText("2");
    page->on_registration_page_number_key_pressed(Qt::Key_A);
    // The box says 2 but the counter stays at 1, because only an accepted key makes the page read
    // the box.
    EXPECT_EQ(g_registration_context.g_participant_list_page, 1);

    // The grid's current row.
    grid->setCurrentCell(5, 2);
    // The page records the grid's own row number, in which the header is row 0; row 5 is therefore
    // the fifth participant.
    EXPECT_EQ(RegistrationPage::state.g_registration_grid_row, 5);

    // Without a category the fill refuses after the counter moved.
    page->category_list->clearSelection();
    // Set by hand so that page 2 is in range and the click gets past the bounds check to the fill.
    g_registration_context.g_participant_list_page_count = 3;
    seams.messages.clear();
    click(page->next_page_button);
    // The counter has already moved to 2 when the fill refuses, and it is not moved back.
    EXPECT_EQ(g_registration_context.g_participant_list_page, 2);
    EXPECT_EQ(seams.message_texts(), QStringList{u("请选择竞赛类别！")});
}

TEST_F(RegistrationPageTest, PageCountFollowsTheStoredCount) {
    category("M");
    item("M", "M1", 1);
    RegistrationPage* page = open_page();
    // The count is divided by 20 and rounded up: 20 gives 1 page, 21 gives 2 and 41 gives 3. No
    // participant rows exist, so the number can only come from the form.
    for (auto [stored, pages] : {std::pair{0, "0"}, {20, "1"}, {21, "2"}, {40, "2"}, {41, "3"}}) {
        admin.execute("delete from wq_bmxxb");
        form("M", 1, stored);
        // Clearing first makes the next choice a real change, so that the page reads the replaced
        // form.
        page->category_list->clearSelection();
        choose_category(page);
        EXPECT_EQ(page->page_box->text(), "1") << stored;
        EXPECT_EQ(page->page_count_box->text(), pages) << stored;
        click(page->next_page_button);  // no participants stored: page 1 of 0 does not move
        // Counts above 20 have a second page to go to; 0 and 20 do not, so the counter stays at 1.
        EXPECT_EQ(g_registration_context.g_participant_list_page, stored > 20 ? 2 : 1) << stored;
    }
}

TEST_F(RegistrationPageTest, TextsThatLookLikeSqlOrQuotesAreStoredExactlyAndNonGbkIsRefused) {
    category("M");
    item("M", "M1", 1);
    unit(u("甲单位"), u("甲校|jia"));
    venue("M", u("甲单位"), "Y", "Y");
    RegistrationPage* page = open_page();
    // The names hold a backslash before a quote, a lone apostrophe and traditional characters.
    // Each must come back unchanged, which requires that the text is neither read as SQL nor
    // altered by the character set.
    for (const QString& name : {u("二中\\' or 1=1 #"), QString("O'Neil"), u("運動學校")}) {
        SCOPED_TRACE(name.toStdString());
        admin.execute("delete from wq_bmxxb");
        page->category_list->clearSelection();
        choose_category(page);
        fill_form(page, name);
        click(page->radios[0]);
        seams.messages.clear();
        click(page->confirm_button);
        EXPECT_EQ(seams.message_texts(), QStringList{u("报名信息添加成功")});
        EXPECT_EQ(stored_form().text("xx"), name);
        // The form is emptied and loaded again, so the box shows the stored text and not what was
        // typed.
        page->category_list->clearSelection();
        choose_category(page);
        EXPECT_EQ(page->school_edit->text(), name);
    }
    admin.execute("delete from wq_bmxxb");
    page->category_list->clearSelection();
    choose_category(page);
    // The euro sign cannot be written in GBK. The save must report the character and store
    // nothing, rather than put a substitute in its place.
    fill_form(page, u("欧元€学校"));
    click(page->radios[0]);
    seams.messages.clear();
    click(page->confirm_button);
    ASSERT_EQ(seams.messages.size(), 1u);
    EXPECT_TRUE(seams.last_message().contains(u("€"))) << seams.last_message().toStdString();
    EXPECT_EQ(stored_form().row_count(), 0);
    // The refused save leaves the page without a form, so the next click would try to insert
    // again.
    EXPECT_EQ(g_registration_context.g_reg_form_mode, 1);
}

TEST_F(RegistrationPageTest, ClearingTheSelectionEmptiesTheFormButKeepsModeButtonsAndDates) {
    // A start with a time of day is used to show that the context keeps the full value and not
    // just the date.
    RegistrationPage* page = one_participant(QDateTime(QDate(2026, 2, 1), QTime(8, 30)));
    EXPECT_EQ(g_registration_context.g_category_reg_start, QDateTime(QDate(2026, 2, 1), QTime(8, 30)));
    EXPECT_EQ(g_registration_context.g_category_max_items, 2);
    page->category_list->clearSelection();
    EXPECT_EQ(page->school_edit->text(), "");
    EXPECT_EQ(page->lodging_edits[0]->text(), "0");
    EXPECT_EQ(page->entry_count_box->text(), u("0人（共0项）"));
    EXPECT_EQ(page->unit_combo->count(), 0);
    EXPECT_EQ(page->item_list->topLevelItemCount(), 0);
    // The header row remains although the grid has no columns left.
    EXPECT_EQ(page->entry_grid->rowCount(), 1);
    EXPECT_EQ(page->entry_grid->columnCount(), 0);
    EXPECT_EQ(g_registration_context.item_columns.size(), 0);
    EXPECT_FALSE(page->radios[0]->isChecked());
    // The boxes are empty but the page still acts as if a form existed: caption, buttons, mode and
    // dates change only when a category is loaded.
    EXPECT_EQ(page->confirm_button->text(), u("修改"));
    EXPECT_EQ(entry_buttons(page), kAllOn);
    EXPECT_EQ(g_registration_context.g_reg_form_mode, 2);
    EXPECT_EQ(g_registration_context.g_category_reg_start, QDateTime(QDate(2026, 2, 1), QTime(8, 30)));
}

// The saves say that the server cannot be reached; the reads stay silent.
TEST_F(RegistrationPageTest, WithTheServerGoneSavesSaySoReadsStaySilentAndNothingBreaks) {
    RegistrationPage* page = one_participant();
    // Makes sure that the page was filled before the connection is closed, so the emptiness seen
    // later comes from the failed reads.
    ASSERT_EQ(page->entry_grid->rowCount(), 2);
    g_db.close();
    seams.messages.clear();
    // Two answers are queued for the clicks on the save and the delete button.
    seams.answers = {true, true};
    click(page->confirm_button);            // the update fails
    click(page->delete_form_button);        // the delete fails
    click(page->school_default_button);     // the account is not read
    click(page->next_page_button);          // one page only: refused
    page->on_registration_page_number_key_pressed(Qt::Key_Return);
    // Exactly two messages for the five actions: one from the update and one from the delete.
    EXPECT_EQ(seams.message_texts(), QStringList(2, u("无法连接到数据库服务器，请稍后重试。")));
    seams.messages.clear();
    // The failed default button must leave the text in the box as it was.
    EXPECT_EQ(page->school_edit->text(), u("实验小学"));
    page->load_entered_students_page();     // the page statement fails: header only
    EXPECT_EQ(page->entry_grid->rowCount(), 1);
    page->category_list->clearSelection();
    choose_category(page);                  // every read fails: the empty form
    EXPECT_EQ(page->school_edit->text(), "");
    // The mode is still that of the last successful load, because the failed read does not set it
    // to 1.
    EXPECT_EQ(g_registration_context.g_reg_form_mode, 2);
    EXPECT_TRUE(seams.messages.empty());
    // Returning to the page runs the list's loader, which now fails as well and leaves the list
    // empty without a message.
    window->main_tab->setCurrentIndex(MainWindow::kNoticesPage);
    window->main_tab->setCurrentIndex(MainWindow::kRegistrationPage);
    EXPECT_EQ(page->category_list->topLevelItemCount(), 0);
}

}  // namespace

// Shown on screen, the entry grid's narrow columns keep their widths: Qt
// would widen every column to its style's minimum section size.
TEST_F(RegistrationPageTest, NarrowColumnsShowAtTheirOwnWidths) {
    category("M");
    // M1 covers groups 1 and 2 and has a remark, so it takes columns 7 and 8. M2 is for group 2
    // only and gets none.
    item("M", "M1", 3, "Y", "N");
    item("M", "M2", 2);
    form("M", 1);
    RegistrationPage* page = open_page();
    window->show();
    // The style's minimum section size matters on screen, so the test waits for the window before
    // the grid is laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    choose_category(page);
    // Confirms that column 7 is the item column before its width is judged; value() gives an empty
    // text if the column is missing.
    ASSERT_EQ(header(page->entry_grid).value(7), "M1");
    const struct {
        int column, width;
    } widths[] = {{0, 35}, {3, 40}, {6, 50}, {7, 30}, {8, 40}};
    // sectionSize() reports the width the header really uses.
    for (const auto& w : widths)
        EXPECT_EQ(page->entry_grid->horizontalHeader()->sectionSize(w.column), w.width) << w.column;
}
