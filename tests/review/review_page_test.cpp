// The review page against the real server: the three choices, the form and
// its save, the participant grid and its pages, and the deletions.
#include "review_fixture.h"

#include "model/code_tables.h"
#include "platform/ui/gbk_line_edit.h"
#include "platform/ui/nullable_date_time_edit.h"
#include "registration/participant_dialog.h"
#include "registration/registration_info_window.h"

#include <QCheckBox>
#include <QTest>
#include <QLineEdit>
#include <QPushButton>

using namespace review_testing;
using registration::ParticipantDialog;

namespace {

// Runs the check-in review page against a database made once for the suite. Tests insert rows
// through the fixture's helpers, open the page, drive its widgets and compare what the widgets,
// the shared state and the stored rows hold afterwards. The choices have to be made from the top
// down: the hosted category fills the school list, the school fills the category list, and the
// category loads the form and the grid. CheckInReviewPage::state and g_registration_context carry
// the current choice between handlers, so many checks read them beside the widgets. The admin
// connection plays another client, changing rows behind a page that is already loaded.
class ReviewPageTest : public ReviewFixture {
protected:
    static void SetUpTestSuite() { make_database("review_page"); }
    static void TearDownTestSuite() { drop_database(); }

    // Category M at 一号定点 with two items open to the primary group, a form
    // of school "s1" there with `people` participants entered for M1.
    CheckInReviewPage* one_school(int people = 3, const QString& checked_in = "") {
        category("M", u("科技模型"));
        venue("M", u("一号定点"));
        // M1 is open to group 1 and M2 to groups 1 and 2 (3 = 1 + 2), so a form of group 1 gets a
        // column for both. The two "Y" flags give M2 a remark and a same-group column as well.
        item("M", "M1", 1);
        item("M", "M2", 3, "Y", "Y");
        form("s1", "M", 1, 0, u("一号定点"), checked_in);
        participants("s1", "M", people, "M1", 1);
        CheckInReviewPage* page = open_page();
        // Makes all three choices, so the callers start with the form loaded and no grid row
        // selected.
        choose_all(page);
        return page;
    }
};

// Checks what each choice fills and what it leaves unselected. After a fill the next combo stands
// at -1, so nothing below it loads until the user picks an entry.
TEST_F(ReviewPageTest, ChoicesLeadFromHostedCategoryToSchoolToRegistration) {
    category("A", u("甲类"));
    category("B", u("乙类"));
    category("C", u("停用"), "N");
    venue("A", u("一号定点"));
    // The flags given here do not keep category B out of the hosted list; only the "N" on category
    // C does that to a category.
    venue("B", u("一号定点"), "N", "Y");
    venue("C", u("一号定点"));
    venue("A", u("二号定点"));
    item("A", "A1", 1);
    item("A", "A2", 2);
    form("s2", "A", 1, 0, u("一号定点"), "", u("乙校"));
    // The fourth argument is the count stored with the form, 21 here. No entries are inserted in
    // this test, so the count text and the page count below can only come from the form row.
    form("s1", "A", 64, 21, u("一号定点"), "Y", u("甲校"));
    form("s1", "B", 2, 40, u("一号定点"), "", u("甲校"));
    form("s1", "C", 2, 0, u("一号定点"), "", u("甲校"));  // category disabled
    form("s3", "A", 1, 0, u("二号定点"), "", u("丙校"));  // another unit's school

    CheckInReviewPage* page = open_page();
    EXPECT_EQ(combo_texts(page->hosted_category_combo), (QStringList{u("A.甲类"), u("B.乙类")}));
    // The codes run parallel to the combo's texts: the index chosen in the combo picks the code,
    // so both lists need the same order and length.
    EXPECT_EQ(CheckInReviewPage::state.g_hosted_category_codes, (QStringList{"A", "B"}));
    EXPECT_EQ(page->hosted_category_combo->currentIndex(), -1);
    // Without any choice no action is offered at all.
    EXPECT_EQ(enabled_buttons(page), QStringList{});

    choose(page->hosted_category_combo, 0);
    // in the server's collation: 甲 (jia) before 乙 (yi)
    EXPECT_EQ(combo_texts(page->school_combo), (QStringList{u("甲校"), u("乙校")}));
    // Parallel to the school combo in the same way: index 0 shows 甲校 and stands for user s1. An
    // order that differed between the two would load another school's form.
    EXPECT_EQ(CheckInReviewPage::state.g_school_user_names, (QStringList{"s1", "s2"}));
    EXPECT_EQ(page->school_combo->currentIndex(), -1);

    choose(page->school_combo, 0);
    // Every enabled category of the school at this unit, not only the hosted one chosen.
    EXPECT_EQ(list_texts(page->category_list), (QStringList{"A", "B"}));
    // Column 0 of the list holds the code and column 1 the name.
    EXPECT_EQ(list_texts(page->category_list, 1), (QStringList{u("甲类"), u("乙类")}));

    // One category row of the chosen school and everything the page must show for it. Both cases
    // run on the same page without a reset, so the second also proves that nothing of the first is
    // left over.
    struct Case {
        const char* what;
        int row;
        QString school, count, pages, checked, flag;
        QStringList radios, buttons, items;
    };
    const QStringList all{"confirm", "delete_form", "add", "delete", "modify", "delete_all", "print", "checkin_box"};
    // The same set without the print, which needs a stored check-in flag of "Y". The form in
    // category B has an empty flag.
    const QStringList no_print{"confirm", "delete_form", "add", "delete", "modify", "delete_all", "checkin_box"};
    // Pages hold 20 participants, rounded up: 21 need a second page, while 40 fill exactly two and
    // must not give a third. Category A lists both items although neither A1 (1) nor A2 (2) is
    // open to group 64, so the item list, unlike the grid's columns, is not filtered by group.
    const Case cases[] = {
        {"group 64, checked in, 21 participants", 0, u("甲校"), u("21人（共21项）"), "2", u("教师"), "Y",
         {u("青少年"), u("教师"), u("少年"), u("青年")}, all, {"A1", "A2"}},
        {"group 2, not checked in, 40 participants", 1, u("甲校"), u("40人（共40项）"), "2", u("初中"), "",
         {u("小学"), u("初中"), u("高中"), u("中学"), u("幼儿")}, no_print, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Making a row current is what loads the form; the checks below need no further click.
        page->category_list->setCurrentItem(page->category_list->topLevelItem(c.row));
        EXPECT_EQ(page->school_edit->text(), c.school);
        EXPECT_EQ(page->entry_count_box->text(), c.count);
        EXPECT_EQ(page->page_box->text(), "1");
        EXPECT_EQ(page->page_count_box->text(), c.pages);
        EXPECT_EQ(checked_radio(page), c.checked);
        EXPECT_EQ(shown_radios(page), c.radios);
        // The radios only display the form's group and cannot be changed here.
        for (QRadioButton* r : page->radios) EXPECT_FALSE(r->isEnabled());
        EXPECT_EQ(enabled_buttons(page), c.buttons);
        EXPECT_EQ(page->checkin_box->isChecked(), c.flag == "Y");
        EXPECT_EQ(CheckInReviewPage::state.g_checkin_flag, c.flag);
        // The button reads 修改 while a form exists; once the form is deleted it reads 报名 instead.
        EXPECT_EQ(page->confirm_button->text(), u("修改"));
        EXPECT_EQ(page->unit_combo->currentText(), u("一号定点"));
        EXPECT_EQ(list_texts(page->item_list), c.items);
        EXPECT_EQ(g_registration_context.g_reg_school_name, c.school);
        EXPECT_EQ(g_registration_context.g_category_max_items, 2);
    }
    EXPECT_EQ(page->caretakers_edit->text(), u("张阿姨"));
    EXPECT_EQ(page->lodging_edits[7]->text(), "8");

    // Another school empties everything below, the caretaker included, and
    // leaves the radios as they stand.
    const QStringList radios_before = shown_radios(page);
    choose(page->school_combo, 1);
    for (QLineEdit* e : {page->school_edit, page->caretakers_edit, page->caretaker_phone_edit})
        EXPECT_EQ(e->text(), "");
    // A school change writes the full text with zeros, whereas losing the category alone leaves a
    // bare "0" in the same box.
    EXPECT_EQ(page->entry_count_box->text(), u("0人（共0项）"));
    EXPECT_EQ(page->lodging_edits[0]->text(), "0");
    EXPECT_EQ(checked_radio(page), "");
    EXPECT_EQ(shown_radios(page), radios_before);
    EXPECT_EQ(enabled_buttons(page), QStringList{});
    EXPECT_EQ(CheckInReviewPage::state.g_checkin_flag, "");
    // An emptied grid keeps its header row but has no columns, so row 0 exists even when no cell
    // does. Participants therefore start at row 1.
    EXPECT_EQ(page->entry_grid->rowCount(), 1);
    EXPECT_EQ(page->entry_grid->columnCount(), 0);
    EXPECT_EQ(page->page_box->text(), "1");  // the page boxes stay

    // A hosted category choice resets the radios to the default five.
    choose(page->hosted_category_combo, 1);
    EXPECT_EQ(shown_radios(page), (QStringList{u("小学"), u("初中"), u("高中"), u("中学"), u("幼儿")}));
    // Only s1 has a form in category B, so the school list shrinks with the hosted category.
    EXPECT_EQ(combo_texts(page->school_combo), QStringList{u("甲校")});
}

TEST_F(ReviewPageTest, ACategoryWithoutAFormEnablesOnlyTheSaveAndTheCheckInBox) {
    CheckInReviewPage* page = one_school(3, "Y");
    // The starting point: with a checked-in form all eight buttons are on, so the shorter list
    // further down is an effect of the deleted form.
    ASSERT_EQ(enabled_buttons(page).size(), 8);
    // Set by hand to a row other than 0, so that the reset to 0 checked below is visible.
    CheckInReviewPage::state.g_review_grid_row = 2;
    // Another client deletes the form and its entries; the category is chosen anew.
    admin.execute("delete from wq_xsbm");
    admin.execute("delete from wq_bmxxb");
    // The current item has to change for the page to load again. Setting the same row twice would
    // raise no signal, hence the step through no item.
    page->category_list->setCurrentItem(nullptr);
    EXPECT_EQ(page->entry_count_box->text(), "0");
    page->category_list->setCurrentItem(page->category_list->topLevelItem(0));
    // Saving and ticking stay possible without a form; whatever needs a stored form or its entries
    // is switched off.
    EXPECT_EQ(enabled_buttons(page), (QStringList{"confirm", "checkin_box"}));
    EXPECT_EQ(CheckInReviewPage::state.g_review_grid_row, 0);
    EXPECT_EQ(page->school_edit->text(), "");
    EXPECT_EQ(page->unit_combo->count(), 0);
    EXPECT_EQ(page->entry_grid->columnCount(), 0);
    // The items belong to the category, not to the form, so they are listed even though the form
    // is gone.
    EXPECT_EQ(list_texts(page->item_list), (QStringList{"M1", "M2"}));
    EXPECT_TRUE(seams.messages.empty());
}

// With open_page(true) the unit no longer limits what is listed. A form whose unit does not exist
// as a venue is shown too, which an ordinary user's page would have no unit for.
TEST_F(ReviewPageTest, TheSuperUserSeesEveryUnitsSchoolsAndTheStatementInTheHiddenBox) {
    category("A", u("甲类"));
    venue("A", u("一号定点"));
    venue("A", u("二号定点"));
    form("s1", "A", 1, 0, u("一号定点"), "", u("甲校"));
    form("s3", "A", 1, 0, u("二号定点"), "", u("丙校"));
    // This unit has no venue row. The school must still be listed, and its unit must not be
    // replaced by some other entry of the combo.
    form("s4", "A", 1, 0, u("不存在的单位"), "", u("丁校"));
    CheckInReviewPage* page = open_page(true);
    // once per hosting unit, each with the same code
    EXPECT_EQ(combo_texts(page->hosted_category_combo), (QStringList{u("A.甲类"), u("A.甲类")}));
    for (int hosted : {0, 1}) {
        choose(page->hosted_category_combo, hosted);
        // Both entries carry code A, so each gives the same three schools. The order is again that
        // of the collation: bing, ding, jia.
        EXPECT_EQ(combo_texts(page->school_combo), (QStringList{u("丙校"), u("丁校"), u("甲校")}));
    }
    // The statement behind the school list is left in a box of the main window that is never
    // shown; the check covers only its beginning.
    EXPECT_TRUE(window->hidden_query_box->text().startsWith("select distinct xx,yhm from wq_bmxxb,wq_mxlb"));
    EXPECT_TRUE(window->hidden_query_box->isHidden());
    // Index 1 is 丁校, the school with the unknown unit.
    choose(page->school_combo, 1);
    page->category_list->setCurrentItem(page->category_list->topLevelItem(0));
    EXPECT_EQ(page->school_edit->text(), u("丁校"));
    // no entry equal to the form's unit: none shown
    EXPECT_EQ(page->unit_combo->currentIndex(), -1);
    EXPECT_EQ(page->unit_combo->currentText(), "");
}

// Checks which item columns the grid gets for a form's group. A shared bit is not enough: 33
// contains both 1 and 32, yet I33 appears for neither group, and for 128 neither 160 nor 384
// appears. What counts is a set list of values for each group.
TEST_F(ReviewPageTest, ItemColumnsFollowTheGroupAndTheApplicableGroups) {
    struct Case {
        qint64 group;
        QStringList items;  // item columns after the seven person columns
    };
    // The remark column follows the item whose first flag is "Y" (I05) and the same-group column
    // the item whose second flag is "Y" (I96). Group 2 gets neither, because 5 does not include 2
    // and 96 is not open to it.
    const Case cases[] = {
        {1, {"I05", u("备注"), "I31"}},
        {2, {"I31"}},
        {4, {"I05", u("备注"), "I31"}},
        {32, {"I96", u("同组")}},
        {64, {"I96", u("同组")}},
        {128, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        // The window goes before its rows do, so no open page is left reading tables that are
        // being emptied. Then restart() runs, and only after it are the new rows inserted.
        window.reset();
        admin.execute("delete from wq_mxxm");
        admin.execute("delete from wq_mxlb");
        admin.execute("delete from wq_mxjsdw");
        admin.execute("delete from wq_bmxxb");
        admin.execute("delete from wq_xsbm");
        restart();
        category("M");
        venue("M", u("一号定点"));
        item("M", "I05", 5, "Y", "N");
        item("M", "I31", 31);
        item("M", "I33", 33);
        item("M", "I96", 96, "N", "Y");
        item("M", "X160", 160);
        item("M", "X384", 384);
        form("s1", "M", c.group, 1);
        // One participant with four entries, I33 among them. An entry for an item that is not open
        // to the group must not bring a column with it.
        for (const char* m : {"I05", "I31", "I96", "I33"}) entry("s1", "M", 1, m, c.group, u("备注一"), u("同组一"));
        CheckInReviewPage* page = open_page();
        choose_all(page);
        const QStringList persons{u("序号"), u("参赛(身份)证号"), u("姓名"), u("性别"), u("出生年月"), u("年龄"), u("组别")};
        EXPECT_EQ(header(page->entry_grid), persons + c.items);
        // item_columns holds the items alone, without the remark and same-group columns. For group
        // 1 that is 3 - 1 - 0 = 2.
        EXPECT_EQ(g_registration_context.item_columns.size(), int(c.items.size()) - int(c.items.count(u("备注"))) -
                                                                   int(c.items.count(u("同组"))));
        // The header plus one row: the four entries of one participant are folded into a single
        // row.
        ASSERT_EQ(page->entry_grid->rowCount(), 2);
        EXPECT_EQ(cell_text(page->entry_grid, 1, 1), number(1));
        EXPECT_EQ(cell_text(page->entry_grid, 1, 4), "2012-9-1");
        for (int col = 7; col < int(persons.size() + c.items.size()); ++col) {
            const QString title = c.items[col - 7];
            // A remark or same-group column shows the stored text, an item column a tick where an
            // entry exists.
            const QString expected = title == u("备注") ? u("备注一") : title == u("同组") ? u("同组一") : u("√");
            EXPECT_EQ(cell_text(page->entry_grid, 1, col), expected) << title.toStdString();
        }
        // group 128 is a known group; an unknown one shows empty
        EXPECT_EQ(cell_text(page->entry_grid, 1, 6), model::group_code::name_of(c.group));
    }
}

// 45 participants make pages of 20, 20 and 5. Paging stops at both ends, and the grid's first
// column numbers participants through all pages rather than within one.
TEST_F(ReviewPageTest, FortyFiveParticipantsPageTwentyAtATime) {
    CheckInReviewPage* page = one_school(45);
    EXPECT_EQ(page->page_count_box->text(), "3");
    // The header row and 20 participants.
    EXPECT_EQ(page->entry_grid->rowCount(), 21);
    EXPECT_EQ(cell_text(page->entry_grid, 1, 0), "1");
    click(page->prev_page_button);  // page 1: nothing
    EXPECT_EQ(page->page_box->text(), "1");
    click(page->next_page_button);
    click(page->next_page_button);
    EXPECT_EQ(page->page_box->text(), "3");
    // Page 3 holds participants 41 to 45, so five rows and the header; the sequence number starts
    // at 2 * 20 + 1 = 41.
    ASSERT_EQ(page->entry_grid->rowCount(), 6);
    EXPECT_EQ(cell_text(page->entry_grid, 1, 0), "41");
    EXPECT_EQ(cell_text(page->entry_grid, 5, 1), number(45));
    click(page->next_page_button);  // page 3 of 3: nothing
    EXPECT_EQ(page->page_box->text(), "3");
    // The page number is kept in the shared context as well as in the box, and the two must agree
    // after a click.
    EXPECT_EQ(g_registration_context.g_participant_list_page, 3);

    // A text typed into the page box, what the box shows after Enter and which page is then
    // loaded. The cases build on each other: a refused number leaves the page of the case before
    // it.
    struct Typed {
        QString text;
        QString box_after;
        int page_after;
    };
    // "2.9" is cut to 2 and rewritten in the box. Numbers outside 1 to 3 and text that is no
    // number load nothing and stay in the box as typed, so the box and the loaded page may differ
    // until the next valid entry.
    const Typed typed[] = {
        {"2.9", "2", 2}, {"4", "4", 2}, {"0", "0", 2}, {"-1", "-1", 2}, {u("二"), u("二"), 2}, {"3", "3", 3},
        {"1", "1", 1},
    };
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.text.toStdString());
        page->page_box->setText(t.text);
        page->on_review_page_number_key_pressed(Qt::Key_A);  // only Enter acts
        EXPECT_EQ(page->page_box->text(), t.text);
        // Enter arrives as 13, the carriage return character, not as Qt::Key_Return.
        page->on_review_page_number_key_pressed(13);
        EXPECT_EQ(page->page_box->text(), t.box_after);
        EXPECT_EQ(g_registration_context.g_participant_list_page, t.page_after);
        // The first row's number proves that the grid was really reloaded: page 2 starts at 21,
        // page 3 at 41.
        EXPECT_EQ(cell_text(page->entry_grid, 1, 0), QString::number((t.page_after - 1) * 20 + 1));
    }

    // No category: the counter moves first, then the message.
    page->category_list->setCurrentItem(nullptr);
    click(page->next_page_button);
    // The last typed case left page 1, so the click moves the box to 2 although no page is loaded.
    EXPECT_EQ(page->page_box->text(), "2");
    EXPECT_EQ(seams.last_message(), u("请选择模型类别！"));
}

// Every typed value has to reach its own column unchanged, and the columns the page does not own
// must keep theirs. Quotes, a backslash and a comment sign are used as ordinary text.
TEST_F(ReviewPageTest, SaveWritesTheFormColumnByColumnAndNothingElse) {
    CheckInReviewPage* page = one_school(3, "Y");
    // The postcode is a single space, which counts as filled in. The two caretaker boxes are the
    // ones that may stay empty.
    const std::pair<QLineEdit*, QString> typed[] = {
        {page->school_edit, u("二中\\' or 1=1 #")}, {page->address_edit, u("\"運\"路")},
        {page->postcode_edit, " "},                 {page->phone_edit, "010"},
        {page->expected_count_edit, "12"},          {page->leaders_edit, u("赵领队")},
        {page->leader_phone_edit, "131"},           {page->coaches_edit, u("钱教练")},
        {page->coach_phone_edit, "132"},            {page->caretakers_edit, ""},
        {page->caretaker_phone_edit, ""},
    };
    for (const auto& [box, text] : typed) enter_text(box, text);
    // Eight different values, 10 to 17, so that two swapped lodging columns would be noticed.
    for (int i = 0; i < 8; ++i) page->lodging_edits[size_t(i)]->setText(QString::number(10 + i));
    page->lodging_edits[7]->setText("");  // an empty lodging box stores 0
    click(page->checkin_box);  // untick
    EXPECT_EQ(CheckInReviewPage::state.g_checkin_flag, "");
    click(page->confirm_button);
    EXPECT_EQ(seams.questions.last(), u("是否要修改当前报名信息表"));
    EXPECT_EQ(seams.last_message(), u("修改成功"));
    // The print follows the flag just saved: once it is empty the button goes off without the
    // category being chosen anew.
    EXPECT_FALSE(page->print_button->isEnabled());
    // Column by column, what the row must hold after the save. The lodging values run from ldbzsrs
    // = 10 to xsgzsrs = 16, xsgzsts is the emptied box, and user5 holds the check-in flag.
    const std::pair<const char*, QString> columns[] = {
        {"xx", u("二中\\' or 1=1 #")}, {"xxdz", u("\"運\"路")}, {"yb", " "},     {"lxdh", "010"},
        {"yjcsrs", "12"},              {"ldxm", u("赵领队")},   {"lddh", "131"}, {"jlxm", u("钱教练")},
        {"jldh", "132"},               {"byyxm", ""},           {"byydh", ""},   {"ldbzsrs", "10"},
        {"ldbzsts", "11"},             {"ldgzsrs", "12"},       {"ldgzsts", "13"}, {"xsbzsrs", "14"},
        {"xsbzsts", "15"},             {"xsgzsrs", "16"},       {"xsgzsts", "0"}, {"user5", ""},
        // never written
        {"zb", "1"}, {"dddw", u("一号定点")}, {"csrs", "3"}, {"user6", "3"}, {"user1", "u1"}, {"user2", "u2"},
        {"user3", "3"}, {"user4", "u4"},
    };
    for (const auto& [column, value] : columns) EXPECT_EQ(stored("s1", "M", column), value) << column;
    // The grid still shows its participants after the save.
    EXPECT_EQ(cell_text(page->entry_grid, 1, 4), "2012-9-1");

    // Ticked again: "Y", and the print enabled.
    click(page->checkin_box);
    click(page->confirm_button);
    EXPECT_EQ(stored("s1", "M", "user5"), "Y");
    EXPECT_TRUE(page->print_button->isEnabled());
}

// Each way a save can end without writing. Where the expected message is empty the page says
// nothing at all, so the stored row is the only evidence.
TEST_F(ReviewPageTest, SaveRefusalsAndSilentFailuresChangeNoRow) {
    CheckInReviewPage* page = one_school(1);
    // What is changed before the save, how the question is answered and which message must follow.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool answer;
        QString message;  // empty: none
    };
    // The first case shows the order: the question comes before the test for empty boxes, so a
    // refusal ends the save without a message even though a box is empty. The lambdas capture by
    // reference and run only inside the loop, after the form has been loaded afresh.
    const Case cases[] = {
        {"cancelled, even with a required box empty", [&] { page->school_edit->clear(); }, false, ""},
        {"a required box empty", [&] { page->coach_phone_edit->clear(); }, true, u("框中各项都须填写！")},
        {"a Chinese numeral as the expected count", [&] { page->expected_count_edit->setText(u("十")); }, true, ""},
        {"a statement as the expected count",
         [&] { page->expected_count_edit->setText("30, user5='Y' where 1=1 -- "); }, true, ""},
        {"a lodging box that is no number", [&] { page->lodging_edits[2]->setText("2a"); }, true, ""},
        {"a character outside GBK", [&] { page->address_edit->setText(u("路€")); }, true, "gbk"},
        {"the form deleted by another client", [&] { admin.execute("delete from wq_bmxxb"); }, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from a new form row, since the last one deletes it and any case might
        // have altered it. Going through no item forces the page to read the row again.
        admin.execute("delete from wq_bmxxb");
        form("s1", "M", 1, 1, u("一号定点"), "Y");
        page->category_list->setCurrentItem(nullptr);
        page->category_list->setCurrentItem(page->category_list->topLevelItem(0));
        // The new leader's name is the marker: if any part of the save got through, ldxm would
        // hold it.
        enter_text(page->leaders_edit, u("新领队"));
        c.arrange();
        // Cleared so that a message of the case before cannot be taken for one of this case; with
        // none shown, last_message() compares equal to "".
        seams.messages.clear();
        seams.answers = {c.answer};
        click(page->confirm_button);
        // "gbk" is no message but a mark for this test: the real text only has to name the
        // character that cannot be stored.
        if (c.message == "gbk") {
            EXPECT_TRUE(seams.last_message().contains(u("€"))) << seams.last_message().toStdString();
        } else {
            EXPECT_EQ(seams.last_message(), c.message);
        }
        // Holds for the deleted form too, because stored() then returns "<no row>".
        EXPECT_NE(stored("s1", "M", "ldxm"), u("新领队"));
    }
    // No category chosen.
    page->category_list->setCurrentItem(nullptr);
    seams.questions.clear();
    click(page->confirm_button);
    EXPECT_EQ(seams.last_message(), u("请选择竞赛类别！"));
    // The category is tested before the question is asked, so a save without one never gets that
    // far.
    EXPECT_TRUE(seams.questions.isEmpty());
}

// Follows one deletion through its stages: a row must be selected, the user must agree, no score
// may exist, and then the counts are read again. Each stage ends the deletion with its own message
// or none.
TEST_F(ReviewPageTest, ParticipantDeleteAsksRefusesWhileScoredAndRecounts) {
    CheckInReviewPage* page = one_school(3);
    entry("s1", "M", 2, "M2", 1, u("备注"));
    // The form counts participants in csrs and entries in user6. The entry added above makes four
    // entries for three participants, so user6 is brought up to match.
    admin.execute("update wq_bmxxb set user6=4");

    // No row selected right after the category choice: asks nothing.
    click(page->delete_button);
    EXPECT_EQ(seams.last_message(), u("请选择要删除的运动员信息！"));
    EXPECT_TRUE(seams.questions.isEmpty());

    // A judge stores a score for participant 2 after the page was loaded.
    score("s1", "M", 2, "M2");
    // Row 0 is the header, so grid row 2 is participant 2.
    page->entry_grid->setCurrentCell(2, 1);
    EXPECT_EQ(CheckInReviewPage::state.g_review_grid_row, 2);
    // The list holds a single answer: the first click is refused by the user, and the second, with
    // no answer left, goes ahead as agreed.
    seams.answers = {false};
    click(page->delete_button);
    EXPECT_EQ(seams.questions.last(),
              u("是否删除科技模型中，身份证号为：") + number(2) + u("的所有项目报名吗？"));
    EXPECT_EQ(count("select count(*) as n from wq_xsbm where sfzh=?", {number(2)}), 2);
    click(page->delete_button);
    // The page was loaded before the score was stored, so the refusal has to come from a look at
    // the server at the time of the click.
    EXPECT_EQ(seams.last_message(), u("此运动员报名信息中已存在成绩数据,不得删除!"));
    EXPECT_EQ(count("select count(*) as n from wq_xsbm where sfzh=?", {number(2)}), 2);

    // Another participant of the school can go.
    page->entry_grid->setCurrentCell(3, 1);
    click(page->delete_button);
    EXPECT_EQ(seams.last_message(), u("删除成功！"));
    // Participant 3 had one entry, so 4 - 1 = 3 remain. They belong to two participants, which
    // gives csrs 2, user6 3 and the text below.
    EXPECT_EQ(count("select count(*) as n from wq_xsbm where yhm='s1'", {}), 3);
    EXPECT_EQ(stored("s1", "M", "csrs"), "2");
    EXPECT_EQ(stored("s1", "M", "user6"), "3");
    EXPECT_EQ(page->entry_count_box->text(), u("2人（共3项）"));
    EXPECT_EQ(page->entry_grid->rowCount(), 3);
    // The kept row now lies past the last one: it names no participant.
    EXPECT_EQ(CheckInReviewPage::state.g_review_grid_row, 3);
    seams.questions.clear();
    click(page->delete_button);
    EXPECT_EQ(seams.last_message(), u("请选择要删除的运动员信息！"));
    click(page->modify_button);
    EXPECT_EQ(seams.last_message(), u("请选择需要修改的运动员！"));
    EXPECT_TRUE(seams.questions.isEmpty());

    // Deleted meanwhile by another client: no success message, the page refreshed.
    page->entry_grid->setCurrentCell(1, 1);
    // The grid still shows participant 1. The delete then matches no row, and that must not be
    // reported as a success.
    admin.execute(db::Statement("delete from wq_xsbm where sfzh=?", {number(1)}));
    seams.messages.clear();
    click(page->delete_button);
    EXPECT_TRUE(seams.messages.empty());
    // Only participant 2 is left, under the header.
    EXPECT_EQ(page->entry_grid->rowCount(), 2);
}

// A single score anywhere in the school's category blocks the whole deletion: it is all or
// nothing, and 25 entries stay 25.
TEST_F(ReviewPageTest, DeleteAllRefusesWhileAnyScoreRowExistsAndLeavesThePageBoxes) {
    CheckInReviewPage* page = one_school(25);
    score("s1", "M", 7, "M1");
    click(page->delete_all_button);
    EXPECT_EQ(seams.questions.last(), u("是否删除科技模型的所有学生报名吗？"));
    // Here the question comes first and the score test only after the user has agreed.
    EXPECT_EQ(seams.last_message(), u("此单位报名信息中已存在成绩数据,不得删除!"));
    EXPECT_EQ(count("select count(*) as n from wq_xsbm", {}), 25);
    // With the score gone the same click succeeds, so the score alone was the reason for the
    // refusal.
    admin.execute("delete from wq_cjb");
    click(page->delete_all_button);
    EXPECT_EQ(seams.last_message(), u("删除成功！"));
    EXPECT_EQ(count("select count(*) as n from wq_xsbm", {}), 0);
    EXPECT_EQ(page->entry_grid->rowCount(), 1);
    EXPECT_EQ(page->entry_count_box->text(), u("0人（共0项）"));
    EXPECT_EQ(stored("s1", "M", "csrs"), "0");
    EXPECT_EQ(stored("s1", "M", "user6"), "0");
    // 25 participants made two pages, and the box keeps saying so after the last one is gone.
    EXPECT_EQ(page->page_count_box->text(), "2");
}

// A form may be deleted only when no entry hangs on it. The test then goes through which controls
// the deletion empties and which it leaves.
TEST_F(ReviewPageTest, FormDeleteRefusesWhileEntriesExistThenResetsTheListedControls) {
    CheckInReviewPage* page = one_school(0, "Y");
    // The school enters a participant after the page was loaded.
    entry("s1", "M", 1, "M1", 1);
    click(page->delete_form_button);
    // Unlike the deletion of participants, the refusal comes before any question. The entry was
    // added behind the page, so it is found on the server and not in the grid.
    EXPECT_TRUE(seams.questions.isEmpty());
    EXPECT_EQ(seams.last_message(),
              u("当前科技模型报名中，存在学生报名，请删除学生报名后，再删除报名信息表。"));
    EXPECT_EQ(stored("s1", "M", "xx"), u("s1学校"));
    admin.execute("delete from wq_xsbm");

    // Any value that can be recognised again; the deletion must leave the mode of the registration
    // page alone.
    g_registration_context.g_reg_form_mode = 2;
    click(page->delete_form_button);
    EXPECT_EQ(seams.last_message(), u("删除报名信息表成功！"));
    EXPECT_EQ(stored("s1", "M", "xx"), "<no row>");
    EXPECT_EQ(g_registration_context.g_reg_form_mode, 2);
    // Nine boxes are emptied. The caretaker, the lodging and the check-in box are not among them,
    // so they still show the deleted form's values.
    for (QLineEdit* e : {page->school_edit, page->address_edit, page->postcode_edit, page->phone_edit,
                         page->expected_count_edit, page->leaders_edit, page->leader_phone_edit, page->coaches_edit,
                         page->coach_phone_edit})
        EXPECT_EQ(e->text(), "");
    EXPECT_EQ(page->caretakers_edit->text(), u("张阿姨"));  // kept
    EXPECT_EQ(page->lodging_edits[0]->text(), "1");        // kept
    EXPECT_TRUE(page->checkin_box->isChecked());          // kept
    EXPECT_EQ(page->entry_count_box->text(), "0");
    EXPECT_EQ(checked_radio(page), "");
    EXPECT_EQ(page->hint_label->text(), u("* 当前项目还未进行报名"));
    EXPECT_EQ(page->confirm_button->text(), u("报名"));
    // The same two buttons as for a category that never had a form.
    EXPECT_EQ(enabled_buttons(page), (QStringList{"confirm", "checkin_box"}));
    EXPECT_EQ(page->unit_combo->currentText(), "");
    // The category stays in the list although its form is gone.
    EXPECT_EQ(page->category_list->topLevelItemCount(), 1);

    // Saving now matches no row: no success.
    seams.messages.clear();
    click(page->confirm_button);
    EXPECT_TRUE(seams.messages.empty() || seams.last_message() == u("框中各项都须填写！"));
    // The save only updates an existing row. It creates none, even though the button now reads 报名.
    EXPECT_EQ(count("select count(*) as n from wq_bmxxb", {}), 0);
}

// With several conditions unmet at once, the message tells which one is tested first. The second
// half checks the limit on participants before the dialog opens.
TEST_F(ReviewPageTest, OpenersTestTheirChoicesInTheirOrderAndTheCap) {
    CheckInReviewPage* page = one_school(3);
    // "修改" tests the row first, "删除" and the double-click the category first.
    page->category_list->setCurrentItem(nullptr);
    // Neither a category nor a row is chosen here, and it is the row that is named.
    click(page->modify_button);
    EXPECT_EQ(seams.last_message(), u("请选择需要修改的运动员！"));
    // A disabled button ignores clicks, so it is switched on by hand to reach the handler's own
    // test.
    page->delete_button->setEnabled(true);
    click(page->delete_button);
    EXPECT_EQ(seams.last_message(), u("请选择竞赛类别！"));
    page->on_review_entry_grid_double_clicked();
    EXPECT_EQ(seams.last_message(), u("请选择竞赛类别！"));
    page->add_button->setEnabled(true);
    click(page->add_button);
    EXPECT_EQ(seams.last_message(), u("请选择竞赛类别！"));

    // The registration information needs all three choices.
    choose(page->school_combo, -1);
    page->on_review_registration_info_clicked();
    EXPECT_EQ(seams.last_message(), u("请选择竞赛类别！"));

    // The cap: at or above the maximum, the stored count.
    choose_all(page);
    // The limit, the count stored in the form and whether adding must be refused.
    struct Cap {
        qint64 maximum, stored;
        bool refused;
    };
    // Refused when stored >= maximum: 30 of 30 and 31 of 30 are, 29 of 30 is not. A maximum of 0
    // is no "unlimited": 0 >= 0 refuses too.
    for (const Cap& c : {Cap{30, 30, true}, Cap{30, 31, true}, Cap{0, 0, true}, Cap{30, 29, false}}) {
        g_max_participants = c.maximum;
        // The count changes only in the database while the grid keeps its three participants, so
        // the cap has to be read at the click.
        admin.execute(db::Statement("update wq_bmxxb set csrs=?", {c.stored}));
        seams.messages.clear();
        bool opened = false;
        // Set up before the click, because the click does not return until the modal dialog
        // closes. reject() leaves it without saving, so the next case finds the same rows.
        if (!c.refused) when_modal_opens<ParticipantDialog>([&](ParticipantDialog& d) { opened = true; d.reject(); });
        click(page->add_button);
        if (c.refused) {
            EXPECT_EQ(seams.last_message(),
                      u("单个类别最多报名人数为") + QString::number(c.maximum) + u(",不能再继续报名。"));
        } else {
            EXPECT_TRUE(seams.messages.empty());
            EXPECT_TRUE(opened);
        }
    }
}

TEST_F(ReviewPageTest, ServerGoneGivesNoSuccess) {
    CheckInReviewPage* page = one_school(2);
    page->entry_grid->setCurrentCell(1, 1);
    // Only the application's connection is closed. count() still works at the end, so it can prove
    // that nothing was deleted.
    g_db.close();
    seams.messages.clear();
    // A statement that fails must not fall through to the success message in any of the four
    // handlers.
    for (QPushButton* b : {page->confirm_button, page->delete_button, page->delete_all_button,
                           page->delete_form_button})
        click(b);
    for (const QString& m : seams.message_texts())
        EXPECT_FALSE(m.contains(u("成功"))) << m.toStdString();
    EXPECT_EQ(count("select count(*) as n from wq_xsbm", {}), 2);
}

// Takes the dialogs through the page: what they are given when they open and what the page reads
// back after they close.
TEST_F(ReviewPageTest, TheDialogWorksOnTheChosenSchoolAndThePageWritesItsResultBack) {
    CheckInReviewPage* page = one_school(3);
    g_max_participants = 40;
    // The header and three participants make 4 rows. The new one therefore lands at index 4, which
    // is the old row count.
    const int rows_before = page->entry_grid->rowCount();
    QString caption, school_shown;
    // Runs inside the click on the add button. Whatever it assigns is captured by reference and
    // can be checked once the click has returned.
    when_modal_opens<ParticipantDialog>([&](ParticipantDialog& d) {
        caption = d.windowTitle();
        school_shown = d.school_box->text();
        enter_text(d.number_edit, number(9));
        enter_text(d.name_edit, u("新同学"));
        d.birth_date_box->set_value(QDateTime(QDate(2015, 3, 1), QTime(0, 0)));
        // Row 0 of the dialog's item grid is its header, so row 1 is the first item, M1.
        d.item_grid->item(1, ParticipantDialog::kChosenColumn)->setCheckState(Qt::Checked);
        click(d.save_button);
    });
    click(page->add_button);
    EXPECT_EQ(caption, u("科技模型运动员报名"));
    EXPECT_EQ(school_shown, u("s1学校"));
    EXPECT_EQ(count("select count(*) as n from wq_xsbm where yhm='s1' and sfzh=?", {number(9)}), 1);
    ASSERT_EQ(page->entry_grid->rowCount(), rows_before + 1);
    EXPECT_EQ(cell_text(page->entry_grid, rows_before, 1), number(9));
    // Column 7 is the first one after the seven person columns, that is M1, the item ticked in the
    // dialog.
    EXPECT_EQ(cell_text(page->entry_grid, rows_before, 7), u("√"));
    EXPECT_EQ(page->entry_count_box->text(), u("4人（共4项）"));
    // The dialog's save also raises the count in the form, which is what the cap is later compared
    // with.
    EXPECT_EQ(stored("s1", "M", "csrs"), "4");

    // Modify the participant of the selected row.
    page->entry_grid->setCurrentCell(2, 1);
    QString loaded;
    when_modal_opens<ParticipantDialog>([&](ParticipantDialog& d) {
        caption = d.windowTitle();
        loaded = d.number_edit->text();
        enter_text(d.name_edit, u("改名"));
        click(d.save_button);
    });
    click(page->modify_button);
    EXPECT_EQ(caption, u("科技模型运动员修改"));
    // The dialog is filled from the selected grid row: row 2 holds participant 2.
    EXPECT_EQ(loaded, number(2));
    EXPECT_EQ(cell_text(page->entry_grid, 2, 2), u("改名"));
    // Exactly one row carries the new name, so the change went to one participant and was not
    // stored as a further entry.
    EXPECT_EQ(count("select count(*) as n from wq_xsbm where yhm='s1' and xsxm=?", {u("改名")}), 1);

    // The registration information of the chosen school.
    QString info_caption;
    when_modal_opens<RegistrationInfoWindow>([&](RegistrationInfoWindow& w) { info_caption = w.windowTitle(); });
    page->on_review_registration_info_clicked();
    EXPECT_EQ(info_caption, u("M.科技模型报名信息"));
}

// The save in the dialog depends on the form still being there, whatever the page shows.
TEST_F(ReviewPageTest, AFormDeletedElsewhereGetsNoParticipantFromTheDialog) {
    CheckInReviewPage* page = one_school(0);
    g_max_participants = 40;
    // Another client deletes the form after the page showed it: the cap read
    // finds no row and the dialog opens, but its save stores nothing.
    admin.execute("delete from wq_bmxxb");
    when_modal_opens<ParticipantDialog>([&](ParticipantDialog& d) {
        enter_text(d.number_edit, number(9));
        enter_text(d.name_edit, u("新同学"));
        d.birth_date_box->set_value(QDateTime(QDate(2015, 3, 1), QTime(0, 0)));
        // The form in the dialog is filled in completely, so a refused save cannot be put down to
        // an empty field.
        d.item_grid->item(1, ParticipantDialog::kChosenColumn)->setCheckState(Qt::Checked);
        click(d.save_button);
    });
    click(page->add_button);
    EXPECT_EQ(count("select count(*) as n from wq_xsbm", {}), 0);
    EXPECT_FALSE(seams.message_texts().contains(u("报名成功")));
    // Only the header: the page reads the grid again or keeps it, but shows no participant that
    // was not stored.
    EXPECT_EQ(page->entry_grid->rowCount(), 1);
}

}  // namespace

// Leaving the page and coming back gives the category list the focus; that
// chooses nothing: the next page is refused for want of a category, and the
// registration state shared with the registration page stays as it was.
TEST_F(ReviewPageTest, ATabRoundTripChoosesNoCategoryForTheNextSchool) {
    CheckInReviewPage* page = one_school(45);
    // Added after the page was opened, so the hosted category has to be chosen again before the
    // school list can contain s2.
    form("s2", "M", 1, 0);
    ASSERT_EQ(page->page_count_box->text(), "3");
    choose(page->hosted_category_combo, 0);
    // Looked up by name, because the position depends on the server's collation.
    const int s2 = int(combo_texts(page->school_combo).indexOf(u("s2学校")));
    ASSERT_GE(s2, 0) << combo_texts(page->school_combo).join(",").toStdString();
    choose(page->school_combo, s2);
    ASSERT_EQ(page->category_list->topLevelItemCount(), 1);
    // Both values are taken before the round trip. A category chosen by the focus alone would load
    // them anew.
    const QDateTime start_before = g_registration_context.g_category_reg_start;
    const auto columns_before = g_registration_context.item_columns.size();

    window->show();
    // Focus only moves in a window that is really shown, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->main_tab->setCurrentIndex(MainWindow::kNoticesPage);
    window->main_tab->setCurrentIndex(MainWindow::kCheckInReviewPage);
    // An item view in Qt may make its first row current by itself when it gets the focus without a
    // current item. This is the step that would choose a category nobody clicked.
    page->category_list->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(page->category_list->currentItem(), nullptr);
    // Still the three pages of s1: the page boxes are not touched by a change of school. That is
    // why the click below must be stopped by the category test and not by the page count.
    EXPECT_EQ(page->page_count_box->text(), "3");
    EXPECT_EQ(g_registration_context.g_category_reg_start, start_before);
    EXPECT_EQ(g_registration_context.item_columns.size(), columns_before);
    seams.messages.clear();
    click(page->next_page_button);
    EXPECT_EQ(seams.last_message(), u("请选择模型类别！"));
}
