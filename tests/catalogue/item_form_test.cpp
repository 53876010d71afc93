// The item half of the page against the real server: the values the form
// keeps beside its boxes, clearing and reset, enabling, and add, modify and
// delete in both variants.

#include "catalogue_fixture.h"
#include "platform/ui/field_tip_balloon.h"
#include "support/rival_client.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

using namespace catalogue_testing;

namespace {

// Every test starts with two categories, A and B, on top of the base set-up. A test adds its item
// rows, opens the page and then acts through the page's own boxes and buttons; what was stored is
// read back with stored(). Two categories are needed because an item is known by category and code
// together, and because changing category is one of the two ways the form gets emptied.
class ItemForm : public CatalogueFixture {
protected:
    // Runs once before the first test of the suite, while the category rows in SetUp are added
    // again for each test.
    static void SetUpTestSuite() { make_database("item_form"); }

    void SetUp() override {
        CatalogueFixture::SetUp();
        category("A", u("少儿"));
        category("B", u("青年"));
    }

    // Captions come out in the order of group_boxes, so the lists that tests compare with must
    // follow that order too.
    QStringList ticked_groups() const {
        QStringList out;
        for (QCheckBox* box : page->group_boxes)
            if (box->isChecked()) out << box->text();
        return out;
    }
    // Looks up by category and code together, so A1 in category A and A1 in category B are two
    // different rows. A row count of 0 is how a test sees that nothing was stored.
    db::Rows stored(const QString& category_code, const QString& code) {
        return query(db::Statement("select * from wq_mxxm where lbdm=? and mxxm=?", {category_code, code}));
    }
    // A new unscored item typed into the form: code, name, one group.
    void type_unscored(const QString& code, const QString& name) {
        // The right click has to come first. It puts the form in new-item mode: the code box can
        // be typed in, the number boxes hold "0" and the groups are unticked. Without that reset
        // the click on the group box, which only toggles, could untick a group left over from
        // before. The entry limits stay at "0", which the add accepts, so callers need not type
        // them.
        page->on_item_list_right_clicked();
        type_into(page->item_code_box, code);
        set_text(page->item_name_box, name);
        page->group_boxes[0]->click();  // 小学
    }
    // The scored fields that an add empties, typed again.
    void type_scoring(const QString& code) {
        // There is no right click here, unlike in type_unscored: a reset would wipe the values an
        // add carries over, and those are what the second scored add depends on. Entry mode,
        // ranking order and team sizes are left alone for the same reason.
        type_into(page->item_code_box, code);
        set_text(page->item_name_box, u("项目") + code);
        page->group_boxes[1]->click();  // 初中
        set_text(page->score_count_box, "2");
        set_text(page->rounds_box, "2");
        // The bar is the full-width one that a Chinese input method gives; the scored add checks
        // that it is stored as a plain "|".
        set_text(page->score_titles_box, u("成绩1,成绩2｜总分"));
        set_text(page->score_formula_box, u("cj1+cj2"));
        for (QLineEdit* box : page->award_boxes) set_text(box, "10");
    }
};

// The form keeps the raw group number and the raw remark flag beside the boxes, because a stored
// value may have no exact picture in them. The test loads such values, saves without touching
// them, and then clicks to see that only the clicked part changes.
TEST_F(ItemForm, StoredValuesTheBoxesCannotShowSurviveLoadAndSave) {
    // 320 is 256 + 64, two bits and so two ticked groups. It is loaded first so that the boxes
    // hold a known state when G33 comes.
    item("A", "G320", {{"xmdyzb", 320}, {"zdbms", 1}});
    item("A", "G33", {{"xmdyzb", 33}, {"xmpl", "X"}, {"tzbz", "N"}, {"ljxzxm", ""}, {"zdbms", 1}});
    open_page();
    choose_category("A");
    choose_item("G320");
    EXPECT_EQ(ticked_groups(), QStringList({u("教师"), u("青年")}));
    EXPECT_EQ(page->item_form.g_item_group_bits, 320);

    page->remark_box->click();  // ticked now, so "X" must leave it as it is
    page->counts_toward_max_box->click();
    choose_item("G33");
    EXPECT_EQ(ticked_groups(), QStringList({u("教师"), u("青年")}));  // 33: boxes as they were
    EXPECT_EQ(page->item_form.g_item_group_bits, 33);
    EXPECT_EQ(page->item_form.g_item_remark_flag, "X");
    EXPECT_TRUE(page->remark_box->isChecked());
    EXPECT_FALSE(page->counts_toward_max_box->isChecked());  // empty reads as "N"

    // The save must write the kept values, not a reading of the boxes. Read from the boxes, the
    // groups would be stored as 320 and the remark flag "X" would be replaced by what a ticked box
    // stands for.
    click(page->modify_item_button);
    EXPECT_EQ(seams.last_message(), u("修改成功！"));
    db::Rows g33 = stored("A", "G33");
    EXPECT_EQ(g33.integer("xmdyzb"), 33);
    EXPECT_EQ(g33.text("xmpl"), "X");
    EXPECT_EQ(g33.text("ljxzxm"), "");

    // A click changes one bit of the kept value, whatever the boxes showed.
    page->group_boxes[0]->click();  // 小学 ticked: bit 1 already set
    page->group_boxes[0]->click();  // unticked: bit 1 cleared
    // Traced: the kept value is 33 (32 + 1). Ticking sets bit 1, which is set already, so it stays
    // 33; unticking takes it away and leaves 32. A value rebuilt from the ticked boxes would be
    // 320 instead.
    EXPECT_EQ(page->item_form.g_item_group_bits, 32);
    // "X" lasts only until the user touches the box. The box is ticked at this point, so the click
    // unticks it and the flag becomes a plain "N".
    page->remark_box->click();
    EXPECT_EQ(page->item_form.g_item_remark_flag, "N");
}

// The form is emptied in two ways that differ. Choosing another category leaves the number boxes
// blank and the end of the birth range as it was; a right click on the item list writes "0" in the
// number boxes and sets both dates to today. Both bring the form back to new-item mode.
TEST_F(ItemForm, ClearingOnACategoryChoiceAgainstTheReset) {
    // Values that differ from the emptied form, so that each cleared box is seen to change. qsnl
    // and jsnl are the two ends of the birth range; only the start is expected to change on a
    // category choice.
    item("A", "S1", {{"cjtjf", "Y"}, {"sfynlyq", "Y"}, {"qsnl", QDateTime(QDate(2015, 1, 1), QTime(0, 0))},
                     {"jsnl", QDateTime(QDate(2016, 12, 31), QTime(0, 0))}, {"zdbms", 4}, {"cjs", 2}, {"xmdyzb", 3},
                     {"xmpl", "Y"}});
    open_page();
    choose_category("A");
    choose_item("S1");
    // With a stored item loaded, its code cannot be typed over and adding is off; both ways of
    // emptying the form have to undo this pair together.
    EXPECT_FALSE(page->add_item_button->isEnabled());
    EXPECT_TRUE(page->item_code_box->isReadOnly());
    EXPECT_EQ(page->birth_to_box->value(), QDateTime(QDate(2016, 12, 31), QTime(0, 0)));
    // Midnight of the current day, because the emptied date boxes hold a date without a time of
    // day.
    const QDateTime today(QDate::currentDate(), QTime(0, 0));

    choose_category("B");
    EXPECT_TRUE(page->add_item_button->isEnabled());
    EXPECT_FALSE(page->item_code_box->isReadOnly());
    EXPECT_EQ(page->max_entries_box->text(), "");
    EXPECT_EQ(page->score_count_box->text(), "");
    EXPECT_EQ(page->team_size_boxes[0]->text(), "");
    EXPECT_EQ(page->birth_from_box->value(), today);
    EXPECT_EQ(page->birth_to_box->value(), QDateTime(QDate(2016, 12, 31), QTime(0, 0)));  // kept
    EXPECT_FALSE(page->birth_from_box->isEnabled());
    EXPECT_TRUE(ticked_groups().isEmpty());
    EXPECT_FALSE(page->remark_box->isChecked());
    EXPECT_FALSE(page->scored_box->isChecked());
    // The kept values have to go back along with the boxes. A bit or flag left behind would be
    // saved with the next item although no box shows it.
    EXPECT_EQ(page->item_form.g_item_group_bits, 0);
    EXPECT_EQ(page->item_form.g_item_remark_flag, "N");
    EXPECT_EQ(page->item_form.g_item_scored_flag, "N");
    EXPECT_FALSE(page->score_formula_box->isEnabled());

    choose_category("A");
    // S1 is loaded once more so that the right click, too, starts from a filled form.
    choose_item("S1");
    page->on_item_list_right_clicked();
    EXPECT_TRUE(page->add_item_button->isEnabled());
    // Column 2 holds the item code. Since the row stays selected, a right click alone does not
    // take the target away from modify and delete; a test that wants nothing chosen has to clear
    // the selection itself.
    EXPECT_EQ(page->item_list->currentItem()->text(2), "S1");  // selection unchanged
    // "0" here against "" after a category choice makes a difference on saving: the add refuses an
    // empty limit but takes a zero.
    for (QLineEdit* box : {page->max_entries_box, page->min_entries_box, page->score_count_box, page->rounds_box,
                           page->award_boxes[0], page->team_size_boxes[2]})
        EXPECT_EQ(box->text(), "0") << box->objectName().toStdString();
    EXPECT_EQ(page->birth_from_box->value(), today);
    EXPECT_EQ(page->birth_to_box->value(), today);
    EXPECT_EQ(page->entry_mode_combo->currentIndex(), -1);
    EXPECT_FALSE(page->score_formula_box->isEnabled());
    EXPECT_EQ(page->item_form.g_item_age_rule_flag, "N");
}

// Three switches are at work: the scored box governs the whole scoring block, the team box the
// three sizes, and the age rule the two dates. Loading an item sets the sizes from the stored team
// flag alone, so they can be enabled while the rest of the block is off.
TEST_F(ItemForm, EnablingFollowsTheScoredBoxAndTheLoadedTeamFlag) {
    item("A", "T1", {{"cjtjf", "N"}, {"sftt", "Y"}, {"hhtt", 3}});
    // A start date is stored although the age rule is off, to show that the flag decides and not
    // the presence of a date.
    item("A", "N1", {{"sfynlyq", "N"}, {"qsnl", QDateTime(QDate(2015, 1, 1), QTime(0, 0))}});
    open_page();
    choose_category("A");
    QWidget* scoring[] = {page->score_count_box, page->rounds_box, page->entry_mode_combo, page->score_titles_box,
                          page->score_formula_box, page->ranking_order_box, page->ranking_scope_combo,
                          page->ranking_partition_combo, page->award_boxes[0], page->award_boxes[1],
                          page->award_boxes[2], page->team_box, page->team_size_boxes[0], page->team_size_boxes[1],
                          page->team_size_boxes[2], page->rules_box};
    page->scored_box->click();
    EXPECT_EQ(page->item_form.g_item_scored_flag, "Y");
    EXPECT_FALSE(page->team_box->isChecked());
    // The team sizes come on with the rest although the team box is unticked. It takes an untick
    // of the team box itself, as in the two clicks that follow, to set them to "0" and disable
    // them.
    for (QWidget* w : scoring) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    page->team_box->click();
    page->team_box->click();
    EXPECT_EQ(page->item_form.g_item_team_flag, "N");
    for (QLineEdit* box : page->team_size_boxes) {
        EXPECT_EQ(box->text(), "0");
        EXPECT_FALSE(box->isEnabled());
    }
    page->scored_box->click();
    for (QWidget* w : scoring) EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();

    // An unscored team item: the sizes enabled, the team box not.
    choose_item("T1");
    EXPECT_FALSE(page->team_box->isEnabled());
    EXPECT_TRUE(page->team_box->isChecked());
    for (QLineEdit* box : page->team_size_boxes) EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(page->team_size_boxes[0]->text(), "3");

    // No age rule: the server time in both boxes, disabled.
    choose_item("N1");
    // The stored 2015-01-01 must not appear: with the rule off, the server time stands in both
    // boxes.
    EXPECT_EQ(page->birth_from_box->value(), g_server_now);
    EXPECT_EQ(page->birth_to_box->value(), g_server_now);
    EXPECT_FALSE(page->birth_from_box->isEnabled());
    page->age_rule_box->click();
    EXPECT_TRUE(page->birth_to_box->isEnabled());
    EXPECT_EQ(page->item_form.g_item_age_rule_flag, "Y");
}

// One add is followed from the typed form to the stored row, the list row and the form left for
// the next item. The code is stored in upper case, so "a1" typed again has to meet the stored
// "A1", while category B is free to use the same code.
TEST_F(ItemForm, UnscoredAddUpperCasesTheCodeRefusesItsDuplicateAndCarriesPartOfTheFormOver) {
    open_page();
    choose_category("A");
    // Both kinds of quote, a piece of SQL and a comment sign: the name must come back character
    // for character, which it would not if it were pasted into the statement text.
    type_unscored("a1", u("他's \"画\" ' or 1=1 #"));
    set_text(page->max_entries_box, "5");
    set_text(page->sex_ratio_box, "2");
    page->age_rule_box->click();
    page->birth_from_box->set_value(QDateTime(QDate(2014, 9, 1), QTime(0, 0)));
    page->birth_to_box->set_null();
    page->remark_box->click();
    page->rules_box->setPlainText(u("规则'\n第二行"));
    click(page->add_item_button);
    EXPECT_EQ(seams.last_message(), u("添加成功！"));
    db::Rows a1 = stored("A", "A1");
    ASSERT_EQ(a1.row_count(), 1);
    EXPECT_EQ(a1.text("xmmc"), u("他's \"画\" ' or 1=1 #"));
    EXPECT_EQ(a1.text("lbmc"), u("少儿"));
    EXPECT_EQ(a1.integer("xmdyzb"), 1);
    EXPECT_EQ(a1.text("xmpl"), "Y");
    EXPECT_EQ(a1.integer("zdbms"), 5);
    // Never typed: this is the "0" that the right click put in the box.
    EXPECT_EQ(a1.integer("zsbms"), 0);
    EXPECT_EQ(a1.text("bz"), u("规则'\n第二行"));
    EXPECT_EQ(a1.date_time("qsnl"), QDateTime(QDate(2014, 9, 1), QTime(0, 0)));
    EXPECT_TRUE(a1.is_null("jsnl"));
    EXPECT_EQ(a1.text("cjtjf"), "N");
    // Scored-only columns at their defaults.
    EXPECT_EQ(a1.text("cjgs"), "");
    // The defaults apply although no entry mode is chosen in the list; an unscored item does not
    // need one.
    EXPECT_EQ(a1.integer("lrfs"), 1);
    EXPECT_EQ(a1.text("sftt"), "N");
    QTreeWidgetItem* row = row_with(page->item_list, 2, "A1");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(0), "1");
    EXPECT_EQ(row->text(6), "1");
    // The list shows the date alone, without leading zeros or the midnight time.
    EXPECT_EQ(row->text(9), "2014-9-1");
    // A selected row would mean a chosen item; the form has to stay ready for typing the next new
    // one.
    EXPECT_FALSE(row->isSelected());

    // What the add left for the next item.
    EXPECT_EQ(page->item_code_box->text(), "");
    EXPECT_TRUE(ticked_groups().isEmpty());
    // The number has to be emptied with the boxes. Were it still 1, ticking only the second group
    // for the next item would store the first one as well.
    EXPECT_EQ(page->item_form.g_item_group_bits, 0);
    EXPECT_EQ(page->item_form.g_item_remark_flag, "N");
    EXPECT_FALSE(page->remark_box->isChecked());
    // Limits, sex ratio and age rule are carried over so that a run of similar items needs less
    // typing; code, groups, remark and rules are emptied.
    EXPECT_EQ(page->max_entries_box->text(), "5");
    EXPECT_EQ(page->sex_ratio_box->text(), "2");
    EXPECT_TRUE(page->age_rule_box->isChecked());
    EXPECT_EQ(page->item_form.g_item_age_rule_flag, "Y");
    EXPECT_TRUE(page->add_item_button->isEnabled());
    EXPECT_EQ(page->rules_box->toPlainText(), "");

    type_into(page->item_code_box, "a1");
    set_text(page->item_name_box, "x");
    // The add unticked the groups, so this click ticks the first one again and the refusal that
    // follows is about the code, not about a missing group.
    page->group_boxes[0]->click();
    click(page->add_item_button);
    EXPECT_EQ(seams.last_message(), u("该项目代码已存在！"));
    choose_category("B");
    type_unscored("a1", "x");
    set_text(page->max_entries_box, "1");
    set_text(page->min_entries_box, "0");
    click(page->add_item_button);
    EXPECT_EQ(seams.last_message(), u("添加成功！"));
    EXPECT_EQ(stored("B", "A1").row_count(), 1);
}

// Another client adds the item code and has not committed yet: the add waits
// for it and then meets the code's own refusal.
TEST_F(ItemForm, AnItemCodeAnotherClientIsAddingIsRefusedAsTaken) {
    open_page();
    choose_category("A");
    type_unscored("a1", u("新项目"));
    // The rival writes the code in upper case while the form holds "a1"; the two collide only
    // because the page turns its code into upper case before storing.
    const db::Statement rival("insert into wq_mxxm (lbdm,mxxm,xmmc) values ('A','A1',?)", {u("对手")});
    EXPECT_TRUE(waits_for_rival(*settings_, g_db, {rival}, [&] { click(page->add_item_button); }));
    EXPECT_EQ(seams.last_message(), u("该项目代码已存在！"));
    // The row that came first keeps its name, so the late add has neither replaced nor changed it.
    EXPECT_EQ(stored("A", "A1").text("xmmc"), u("对手"));
    // A refused add leaves the code as it was typed, in lower case, so the user can correct it;
    // only a successful one empties the box.
    EXPECT_EQ(page->item_code_box->text(), "a1");
}

// Each case starts from a form that could be added and spoils one thing, so the message seen
// belongs to that one fault.
TEST_F(ItemForm, AddRefusalsStoreNothing) {
    open_page();
    const QString required = u("竞赛项目代码、项目名称、适用组别等必须填写！");
    // The two range cases differ in size: 99999999999 is too big for a 4-byte column but fits a
    // 64-bit number, while the 24 digits fit neither. Both must end in the range message and not
    // in a wrapped or cut number.
    struct Case {
        const char* what;
        std::function<void(ItemManagementPage&)> change;
        QString message;  // empty: refused silently
    } cases[] = {
        {"no group", [](ItemManagementPage& p) { p.group_boxes[0]->click(); }, required},
        {"no name", [](ItemManagementPage& p) { p.item_name_box->clear(); }, required},
        {"no entry limit", [](ItemManagementPage& p) { p.max_entries_box->clear(); }, required},
        {"no least count", [](ItemManagementPage& p) { p.min_entries_box->clear(); }, {}},
        {"an entry limit outside its column", [](ItemManagementPage& p) { set_text(p.max_entries_box, "99999999999"); },
         u("“最大报名数”须为-2147483648至2147483647之间的整数！")},
        {"a least count with more digits than any number holds",
         [](ItemManagementPage& p) { set_text(p.min_entries_box, "123456789012345678901234"); },
         u("“最少人数”须为-2147483648至2147483647之间的整数！")},
        {"not GBK", [](ItemManagementPage& p) { set_text(p.item_name_box, u("画€")); },
         u("“竞赛项目名称”中含有无法保存的字符“€”，请修改后再试。")},
        {"no category",
         [](ItemManagementPage& p) {
             // With signals blocked the page does not notice the loss of the category, so the form
             // stays filled in and the missing category is the only thing to refuse.
             QSignalBlocker quiet(p.category_list);
             p.category_list->clearSelection();
         }, u("请先选择竞赛类别！")},
    };
    for (const auto& c : cases) {
        // Emptied for each case because the whole list is compared: exactly one message is
        // allowed, or none for the silent refusal.
        seams.messages.clear();
        choose_category("A");
        type_unscored("X1", u("画"));
        c.change(*page);
        click(page->add_item_button);
        EXPECT_EQ(seams.message_texts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message}) << c.what;
    }
    // One count after the loop covers all cases, as a row from any of them would still be there.
    EXPECT_EQ(query(db::Statement("select count(*) from wq_mxxm")).integer(0), 0);
}

// The cases build on one another and cannot be reordered: each change mends the previous fault and
// brings in the next. They also fix the order of the checks: required fields, ranking order,
// formula, team sizes, then the range of the award shares.
TEST_F(ItemForm, ScoredAddChecksItsFieldsFormulaAndOrderAndTheSecondAddStoresAnEmptyTeamSizeAsNone) {
    open_page();
    choose_category("A");
    page->on_item_list_right_clicked();
    page->scored_box->click();
    type_scoring("s1");
    // Wrong from the start, yet the first case reports the missing entry mode, since the required
    // fields are checked first.
    set_text(page->ranking_order_box, "cj11 DESC,(select sleep(5))");
    struct Case {
        const char* what;
        std::function<void(ItemManagementPage&)> change;
        QString message;
    } cases[] = {
        {"no entry mode", [](ItemManagementPage&) {}, u("竞赛项目代码、项目名称、适用组别等必须填写！")},
        {"order", [](ItemManagementPage& p) { p.entry_mode_combo->setCurrentIndex(1); },
         u("排序方式不正确：排序项只能使用cj11至cj16，不能含有“(select”")},
        {"formula", [](ItemManagementPage& p) {
             set_text(p.ranking_order_box, "cj11 DESC,cj12 asc");
             // The message names "w" because it is the first character refused; the leading 0 and
             // the space are allowed in a formula.
             set_text(p.score_formula_box, "0 where lbdm<>? or mxxm<>? #");
         },
         u("成绩公式不正确：不能含有“w”")},
        {"team size", [](ItemManagementPage& p) {
             set_text(p.score_formula_box, u("cj1+cj3｜cj2"));
             p.team_box->click();
             // Once the team box is ticked, a blank size is refused; a "0" is accepted, as the
             // successful add further down shows.
             p.team_size_boxes[1]->clear();
         },
         u("团体信息不得为空！")},
        {"award share beyond a 4-byte real", [](ItemManagementPage& p) {
             set_text(p.team_size_boxes[1], "2");
             // The largest 4-byte real is about 3.4e38. 1e39 still fits a double, so it has to be
             // checked against the column and not merely for being a number.
             set_text(p.award_boxes[1], "1e39");
         },
         u("“奖级比例2”的数值超出可保存的范围！")},
    };
    for (const auto& c : cases) {
        seams.messages.clear();
        c.change(*page);
        click(page->add_item_button);
        EXPECT_EQ(seams.message_texts(), QStringList{c.message}) << c.what;
    }
    EXPECT_EQ(query(db::Statement("select count(*) from wq_mxxm")).integer(0), 0);
    // Mends the fault of the last case; the other boxes already hold good values from the cases
    // before it.
    set_text(page->award_boxes[1], "10");

    set_text(page->team_size_boxes[1], "2");
    set_text(page->team_size_boxes[0], "0");
    // 62.5 is exact in binary, so it comes back equal even from a 4-byte real.
    set_text(page->award_boxes[2], "62.5");
    choose(page->ranking_partition_combo, 2);
    click(page->add_item_button);
    EXPECT_EQ(seams.last_message(), u("添加成功！"));
    db::Rows s1 = stored("A", "S1");
    ASSERT_EQ(s1.row_count(), 1);
    EXPECT_EQ(s1.text("cjtjf"), "Y");
    EXPECT_EQ(s1.integer("cjs"), 2);
    // The column holds the list index plus one: index 1 is stored as 2, and the partition choice 2
    // below as 3. A list without a choice is stored as 1, not as 0.
    EXPECT_EQ(s1.integer("lrfs"), 2);
    EXPECT_EQ(s1.text("cjbt"), u("成绩1,成绩2|总分"));
    EXPECT_EQ(s1.text("cjgs"), "cj1+cj3|cj2");
    EXPECT_EQ(s1.text("pmfs"), "cj11 DESC,cj12 asc");
    EXPECT_EQ(s1.integer("pmfs1"), 1);  // no choice
    EXPECT_EQ(s1.integer("pmfs2"), 3);
    EXPECT_DOUBLE_EQ(s1.real("jjbl3"), 62.5);
    EXPECT_EQ(s1.text("sftt"), "Y");
    EXPECT_EQ(s1.integer("boytt"), 2);
    EXPECT_EQ(row_with(page->item_list, 2, "S1")->text(14), "cj1+cj3|cj2");

    // Carried over: scored, rounds, lists, boys' and girls' sizes; emptied:
    // the mixed size, which without teams now means none.
    EXPECT_TRUE(page->scored_box->isChecked());
    EXPECT_EQ(page->rounds_box->text(), "2");
    EXPECT_EQ(page->entry_mode_combo->currentIndex(), 1);
    EXPECT_EQ(page->team_size_boxes[0]->text(), "");
    EXPECT_EQ(page->team_size_boxes[1]->text(), "2");
    // The add switched the team flag off again. That is why the blank mixed size may stay blank
    // for the next item, where it would have been refused with teams on.
    EXPECT_EQ(page->item_form.g_item_team_flag, "N");
    type_scoring("s2");
    click(page->add_item_button);
    EXPECT_EQ(seams.last_message(), u("添加成功！"));
    db::Rows s2 = stored("A", "S2");
    ASSERT_EQ(s2.row_count(), 1);
    EXPECT_EQ(s2.integer("hhtt"), 0);
    // The carried-over size is stored even though the item has no teams; sftt is what says whether
    // it counts.
    EXPECT_EQ(s2.integer("boytt"), 2);
    EXPECT_EQ(s2.text("sftt"), "N");
    // The ranking order was emptied by the first add and not typed again: an empty order is
    // accepted, a wrong one is not.
    EXPECT_EQ(s2.text("pmfs"), "");
}

// A modify is aimed at the item chosen in the list, whatever the code box says. Saved as scored it
// writes all columns; saved as unscored it leaves the scoring columns as they are, so ticking the
// box again later finds them.
TEST_F(ItemForm, ModifyInBothVariants) {
    item("A", "S1", {{"cjtjf", "Y"}, {"cjs", 2}, {"lc", 1}, {"lrfs", 3}, {"cjbt", "a,b|c"}, {"cjgs", "cj1"},
                     {"pmfs", "cj11 desc"}, {"jjbl1", 10}, {"jjbl2", 20}, {"jjbl3", 30}, {"xmdyzb", 3},
                     {"sftt", "Y"}, {"hhtt", 4}, {"zdbms", 1}});
    open_page();
    choose_category("A");
    choose_item("S1");
    // The stored lrfs of 3 is shown as index 2, the reverse of the plus one on saving.
    EXPECT_EQ(page->entry_mode_combo->currentIndex(), 2);

    // Cancel, an empty required box, a team size left empty: nothing stored.
    seams.answers = {false};
    set_text(page->item_name_box, "new");
    // The one queued answer, no, is used up here. Later clicks in this test go through without
    // one, so a question with nothing queued counts as confirmed.
    click(page->modify_item_button);
    EXPECT_EQ(seams.questions.back(), u("是否修改 S1 项目的信息吗？"));
    page->score_titles_box->clear();
    click(page->modify_item_button);
    EXPECT_EQ(seams.last_message(), u("模型项目代码、项目名称、适用组别必须填写！"));
    set_text(page->score_titles_box, "a|b");
    page->team_size_boxes[0]->clear();
    seams.messages.clear();
    click(page->modify_item_button);
    // A blank team size stops a modify without a word, whereas the add names the missing team
    // information.
    EXPECT_TRUE(seams.messages.empty());
    // The name box has held "new" since the first of the three attempts, so the old name proves
    // that none of them reached the database.
    EXPECT_EQ(stored("A", "S1").text("xmmc"), u("项目S1"));

    set_text(page->team_size_boxes[0], "5");
    set_text(page->score_formula_box, u("cj1｜cj2"));
    click(page->modify_item_button);
    EXPECT_EQ(seams.last_message(), u("修改成功！"));
    db::Rows s1 = stored("A", "S1");
    EXPECT_EQ(s1.text("xmmc"), "new");
    EXPECT_EQ(s1.integer("hhtt"), 5);
    EXPECT_EQ(s1.text("cjgs"), "cj1|cj2");
    EXPECT_EQ(row_with(page->item_list, 2, "S1")->text(3), "new");
    EXPECT_EQ(row_with(page->item_list, 2, "S1")->text(13), "a|b");

    // To unscored: the scoring columns stay. In new-item mode the typed code
    // is not taken over.
    page->scored_box->click();
    // Makes the code box writable by hand, as it is in new-item mode, while S1 stays the chosen
    // row.
    page->item_code_box->setReadOnly(false);
    type_into(page->item_code_box, "ZZ");
    click(page->modify_item_button);
    EXPECT_EQ(seams.last_message(), u("修改成功！"));
    s1 = stored("A", "S1");
    ASSERT_EQ(s1.row_count(), 1);
    EXPECT_EQ(s1.text("cjtjf"), "N");
    EXPECT_EQ(s1.text("cjgs"), "cj1|cj2");
    EXPECT_EQ(s1.integer("lrfs"), 3);
    EXPECT_EQ(stored("A", "ZZ").row_count(), 0);
}

// Deleting needs a chosen item and a yes. When the row has vanished meanwhile, both modify and
// delete have to notice that no row was affected and say so.
TEST_F(ItemForm, DeleteAsksKeepsTheEntriesAndAGoneItemIsNoSuccess) {
    item("A", "D1", {{"zdbms", 1}});
    item("A", "D2", {{"zdbms", 1}, {"xmdyzb", 1}});
    // An entry for D1 that has to outlive the item: the delete touches the item row alone.
    insert_row(admin, "wq_xsbm", {{"yhm", "s"}, {"lbdm", "A"}, {"sfzh", "1"}, {"mxxm", "D1"}});
    open_page();
    choose_category("A");
    // Nothing selected: nothing asked.
    page->on_item_list_right_clicked();
    page->item_list->clearSelection();
    click(page->delete_item_button);
    click(page->modify_item_button);
    EXPECT_TRUE(seams.questions.isEmpty());

    choose_item("D1");
    seams.answers = {false};
    click(page->delete_item_button);
    EXPECT_EQ(seams.questions.back(), u("是否删除 D1 项目的信息吗？"));
    EXPECT_EQ(stored("A", "D1").row_count(), 1);
    click(page->delete_item_button);
    EXPECT_EQ(seams.last_message(), u("删除成功！"));
    EXPECT_EQ(stored("A", "D1").row_count(), 0);
    EXPECT_EQ(query(db::Statement("select count(*) from wq_xsbm")).integer(0), 1);
    EXPECT_EQ(column_texts(page->item_list, 2), QStringList({"D2"}));

    choose_item("D2");
    // Removed behind the page's back, over another connection, so D2 is still listed and still
    // chosen.
    admin.execute("delete from wq_mxxm");
    click(page->modify_item_button);
    EXPECT_EQ(seams.last_message(), u("修改失败！该项目已不存在。"));
    click(page->delete_item_button);
    EXPECT_EQ(seams.last_message(), u("删除失败！该项目已不存在。"));
    // The failed delete does not take the row off the list either.
    EXPECT_EQ(page->item_list->topLevelItemCount(), 1);
}

TEST_F(ItemForm, TheFourScoringBoxesShowTheirTipsOnFocus) {
    open_page();
    page->activateWindow();
    // Qt gives keyboard focus only within the active window, so without this setFocus would bring
    // no focus event and no tip.
    QApplication::setActiveWindow(page.get());
    choose_category("A");
    // The boxes are disabled until the item is scored, and a disabled widget cannot take the
    // focus.
    page->scored_box->click();
    struct Case {
        QLineEdit* box;
        const char* tip_start;
    } cases[] = {
        {page->score_titles_box, "显示在成绩录入、成绩统计页面中标题"},
        {page->score_formula_box, "评定最后成绩的统计方法，cj1→cj10"},
        {page->ranking_order_box, "综合成绩的排名方式，cj11→cj16"},
        {page->score_count_box, "成绩个数，如(成绩1/时间1/成绩2/时间2)有4个成绩数。"},
    };
    for (const auto& c : cases) {
        c.box->setFocus();
        process_events();
        EXPECT_TRUE(page->tips->isVisible()) << c.tip_start;
        EXPECT_TRUE(page->tips->text().startsWith(u(c.tip_start))) << page->tips->text().toStdString();
    }
}

// Without the server: nothing is stored, every save says once that the
// server cannot be reached, and nothing crashes.
TEST_F(ItemForm, TheServerGoneBreaksNothing) {
    item("A", "I1", {{"zdbms", 1}, {"xmdyzb", 1}});
    open_page();
    choose_category("A");
    choose_item("I1");
    g_db.close();
    // A venue row made by hand, so that there is something for the later category choice to clear.
    new QTreeWidgetItem(page->venue_list, {"U1", "Y"});
    set_text(page->max_items_box, "1");
    click(page->modify_category_button);
    EXPECT_EQ(seams.last_message(), u("无法连接到数据库服务器，请稍后重试。"));
    click(page->delete_category_button);
    EXPECT_EQ(seams.last_message(), u("无法连接到数据库服务器，请稍后重试。"));
    seams.messages.clear();
    click(page->modify_item_button);
    click(page->delete_item_button);
    page->on_item_list_right_clicked();
    type_unscored("X", "x");
    click(page->add_item_button);
    // One message each from modify, delete and add; the right clicks in between need no server and
    // say nothing.
    EXPECT_EQ(seams.message_texts(), QStringList(3, u("无法连接到数据库服务器，请稍后重试。")));
    choose_category("B");
    // A failed read has to leave the lists empty. Rows of category A left standing under B would
    // let the user act on the wrong item.
    EXPECT_EQ(page->item_list->topLevelItemCount(), 0);
    EXPECT_EQ(page->venue_list->topLevelItemCount(), 0);
    page->enter_page();
    EXPECT_EQ(page->category_list->topLevelItemCount(), 0);
    // Connected again only to look at the table: the one item is unchanged and no second one was
    // added.
    ASSERT_TRUE(g_db.connect(*settings_));
    EXPECT_EQ(stored("A", "I1").text("xmmc"), u("项目I1"));
    EXPECT_EQ(query(db::Statement("select count(*) from wq_mxxm")).integer(0), 1);
}

}  // namespace
