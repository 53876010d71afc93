// Categories with their venues, driven through the page against the real
// server: codes upper-cased and unique, the venue reconciliation keeping the
// units' own settings, all-or-nothing saves, deletes guarded by the items.

#include "catalogue_fixture.h"
#include "catalogue/unit_picker_dialog.h"
#include "support/rival_client.h"

#include <QCheckBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace catalogue_testing;

namespace {

class CategoryForm : public CatalogueFixture {
protected:
    static void SetUpTestSuite() { make_database("category_form"); }

    // The venue list as the picker would leave it.
    void list_venues(std::initializer_list<std::pair<QString, QString>> venues) {
        page->venue_list->clear();
        for (const auto& [unit_name, flag] : venues) new QTreeWidgetItem(page->venue_list, {unit_name, flag});
    }
    void fill_new_category(const QString& code, const QString& name) {
        page->on_category_list_right_clicked();
        type_into(page->category_code_box, code);
        set_text(page->category_name_box, name);
        set_text(page->max_items_box, "3");
    }
    QStringList stored_venues(const QString& code) {
        QStringList out;
        for (const db::Row& r : query(db::Statement(
                 "select dddw,qzcs,sfcy,jsgg from wq_mxjsdw where mxlb=? order by dddw", {code})))
            out << r.text("dddw") + ":" + r.text("qzcs") + ":" + r.text("sfcy") + ":" + r.text("jsgg");
        return out;
    }
    qint64 count(const db::Statement& st) { return query(st).integer(0); }
};

TEST_F(CategoryForm, AddStoresTheUpperCasedCodeWithItsVenuesAndRefusesItsDuplicate) {
    unit(u("O'Neil学校"));
    unit(u("運動場"));
    open_page();
    fill_new_category("ab", u("航模' or 1=1 #"));
    page->category_enabled_box->click();
    list_venues({{u("O'Neil学校"), "Y"}, {u("運動場"), "N"}});
    click(page->add_category_button);
    EXPECT_EQ(seams.last_message(), u("添加成功!"));
    db::Rows stored = query(db::Statement("select lbdm,lbmc,sfqy,zdxzxm,scrq from wq_mxlb"));
    ASSERT_EQ(stored.row_count(), 1);
    EXPECT_EQ(stored.text("lbdm"), "AB");
    EXPECT_EQ(stored.text("lbmc"), u("航模' or 1=1 #"));
    EXPECT_EQ(stored.text("sfqy"), "Y");
    EXPECT_EQ(stored.integer("zdxzxm"), 3);
    EXPECT_EQ(stored.date_time("scrq"), QDateTime(QDate(2026, 5, 4), QTime(0, 0)));
    EXPECT_EQ(stored_venues("AB"), QStringList({u("O'Neil学校:Y:N:"), u("運動場:N:N:")}));
    EXPECT_EQ(column_texts(page->category_list, 0), QStringList({"AB"}));

    // The lower-case form of a stored code is the same code.
    fill_new_category("ab", "x");
    list_venues({{u("運動場"), "N"}});
    click(page->add_category_button);
    EXPECT_EQ(seams.last_message(), u("当前类别代码已存在,不可重名!"));
    EXPECT_EQ(count(db::Statement("select count(*) from wq_mxlb")), 1);
}

TEST_F(CategoryForm, AddRefusesMissingFieldsAndStoresNothingForAMaximumThatIsNoNumber) {
    unit("U1");
    open_page();
    struct Case {
        const char *code, *name;
        bool venue;
        const char* max;
        const char* message;
    } cases[] = {
        {"", "n", true, "1", "类别代码、模型类别、竞赛地点不能为空！！！"},
        {"B", "", true, "1", "类别代码、模型类别、竞赛地点不能为空！！！"},
        {"B", "n", false, "1", "类别代码、模型类别、竞赛地点不能为空！！！"},
        {"B", "n", true, "", nullptr},
        {"B", "n", true, "2x", nullptr},
        {"B", "n€", true, "1", "“名称”中含有无法保存的字符“€”，请修改后再试。"},
    };
    for (const auto& c : cases) {
        seams.messages.clear();
        fill_new_category(c.code, u(c.name));
        page->max_items_box->setText(c.max);
        if (c.venue) list_venues({{"U1", "N"}});
        click(page->add_category_button);
        EXPECT_EQ(seams.message_texts(), c.message ? QStringList{u(c.message)} : QStringList{}) << c.name << c.max;
    }
    EXPECT_EQ(count(db::Statement("select count(*) from wq_mxlb")), 0);
    EXPECT_EQ(count(db::Statement("select count(*) from wq_mxjsdw")), 0);
}

TEST_F(CategoryForm, ChoosingACategoryFillsTheFormAndPageEntryKeepsIt) {
    category("A", u("少儿"));
    unit("U1");
    venue("A", "U1", "Y");
    item("A", "A2");
    item("A", "A1");
    open_page();
    choose_category("A");
    EXPECT_EQ(page->category_code_box->text(), "A");
    EXPECT_EQ(page->item_category_code_box->text(), "A");
    EXPECT_EQ(page->item_category_name_box->text(), u("少儿"));
    EXPECT_TRUE(page->category_enabled_box->isChecked());
    EXPECT_EQ(page->period_start_box->value(), QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    EXPECT_EQ(page->max_items_box->text(), "2");
    EXPECT_EQ(column_texts(page->venue_list, 0), QStringList({"U1"}));
    EXPECT_EQ(column_texts(page->venue_list, 1), QStringList({"Y"}));
    EXPECT_EQ(column_texts(page->item_list, 2), QStringList({"A1", "A2"}));
    EXPECT_EQ(column_texts(page->item_list, 0), QStringList({"1", "2"}));

    category("0B");
    page->enter_page();
    EXPECT_EQ(column_texts(page->category_list, 0), QStringList({"0B", "A"}));
    EXPECT_EQ(page->item_list->topLevelItemCount(), 0);
    EXPECT_EQ(page->category_code_box->text(), "A");
    EXPECT_EQ(column_texts(page->venue_list, 0), QStringList({"U1"}));
    EXPECT_EQ(page->item_category_code_box->text(), "A");
}

// Stored venues × the new list → the rows after modify; a kept unit keeps
// its own settings (sfcy, jsgg, dates), only its compulsory flag follows.
TEST_F(CategoryForm, ModifyReconcilesTheVenueRows) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> stored, listed;
        QStringList after;
    } cases[] = {
        {{{"B", "N"}, {"C", "Y"}}, {{"A", "Y"}, {"B", "Y"}}, {"A:Y:N:", u("B:Y:Y:B的公告")}},
        {{{"B", "Y"}}, {{"B", "N"}}, {u("B:N:Y:B的公告")}},
        {{}, {{"A", "N"}}, {"A:N:N:"}},
        {{{"A", "Y"}, {"B", "Y"}, {"C", "N"}}, {{"C", "Y"}}, {u("C:Y:Y:C的公告")}},
        {{{"O'Neil", "N"}, {"運動場", "N"}}, {{"O'Neil", "Y"}, {"運動場", "N"}},
         {u("O'Neil:Y:Y:O'Neil的公告"), u("運動場:N:Y:運動場的公告")}},
    };
    for (const auto& c : cases) {
        empty_all_tables(admin);
        category("K");
        for (const char* name : {"A", "B", "C", "O'Neil", "運動場"}) unit(u(name));
        for (const auto& [name, flag] : c.stored) venue("K", u(name), flag);
        open_page();
        choose_category("K");
        set_text(page->category_name_box, u("新名称"));
        page->venue_list->clear();
        for (const auto& [name, flag] : c.listed) new QTreeWidgetItem(page->venue_list, {u(name), flag});
        click(page->modify_category_button);
        EXPECT_EQ(seams.last_message(), u("修改成功！"));
        EXPECT_EQ(stored_venues("K"), c.after);
        EXPECT_EQ(query(db::Statement("select lbmc from wq_mxlb where lbdm='K'")).text("lbmc"), u("新名称"));
        EXPECT_EQ(page->category_list->currentItem()->text(1), u("新名称"));
    }
    // The competition date of a kept venue stays too.
    EXPECT_EQ(query(db::Statement("select jsrq from wq_mxjsdw where mxlb='K'")).date_time("jsrq"),
              QDateTime(QDate(2026, 7, 1), QTime(8, 0)));
}

TEST_F(CategoryForm, ModifyMovesAFreeCodeAndRefusesToMoveOneInUse) {
    category("K");
    category("L");
    unit("U1");
    venue("K", "U1", "Y");
    open_page();
    choose_category("K");
    set_text(page->category_code_box, "m");
    click(page->modify_category_button);
    EXPECT_EQ(seams.last_message(), u("修改成功！"));
    EXPECT_EQ(query(db::Statement("select group_concat(lbdm order by lbdm) as c from wq_mxlb")).text("c"), "L,M");
    EXPECT_EQ(stored_venues("M"), QStringList({u("U1:Y:Y:U1的公告")}));
    EXPECT_EQ(page->category_list->currentItem()->text(0), "M");

    // Onto another category's code, and away from a code that items name.
    set_text(page->category_code_box, "l");
    click(page->modify_category_button);
    EXPECT_EQ(seams.last_message(), u("当前类别代码已存在,不可重名!"));
    item("M", "01");
    set_text(page->category_code_box, "N");
    click(page->modify_category_button);
    EXPECT_EQ(seams.last_message(), u("该竞赛类别已有项目、报名或成绩，不可修改类别代码！"));
    EXPECT_EQ(query(db::Statement("select group_concat(lbdm order by lbdm) as c from wq_mxlb")).text("c"), "L,M");
    EXPECT_EQ(stored_venues("M").size(), 1);
}

// Another client's save, not yet committed: the add, or the move onto the
// code it adds, waits for it and then meets the code's own refusal; the delete
// of a category it adds an item to meets the items' refusal.
TEST_F(CategoryForm, AnotherClientsUncommittedSaveMeetsTheRefusalItsDataCalls) {
    const db::Statement add_r("insert into wq_mxlb (lbdm,lbmc,sfqy) values ('R',?,'Y')", {u("对手")});
    struct Case {
        const char* what;
        db::Statement rival;
        std::function<void()> act;
        const char* message;
        const char* stored;  // the categories afterwards
    };
    const Case cases[] = {
        {"add", add_r,
         [&] {
             fill_new_category("r", u("新"));
             list_venues({{"U1", "N"}});
             click(page->add_category_button);
         },
         "当前类别代码已存在,不可重名!", "K原,R对手"},
        {"modify onto the code", add_r,
         [&] {
             choose_category("K");
             set_text(page->category_code_box, "r");
             list_venues({{"U1", "N"}});
             click(page->modify_category_button);
         },
         "当前类别代码已存在,不可重名!", "K原,R对手"},
        {"delete", db::Statement("insert into wq_mxxm (lbdm,mxxm) values ('K','01')"),
         [&] {
             choose_category("K");
             click(page->delete_category_button);
         },
         "请先删除该竞赛类别下的子项目,才可删除本类别!", "K原"},
    };
    unit("U1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        admin.execute("delete from wq_mxxm");
        admin.execute("delete from wq_mxjsdw");
        admin.execute("delete from wq_mxlb");
        category("K", u("原"));
        venue("K", "U1", "N");
        open_page();
        seams.messages.clear();
        EXPECT_TRUE(waits_for_rival(*settings_, g_db, {c.rival}, [&] { c.act(); }));
        EXPECT_EQ(seams.last_message(), u(c.message));
        EXPECT_EQ(query(db::Statement("select group_concat(lbdm,lbmc order by lbdm) as c from wq_mxlb")).text("c"),
                  u(c.stored));
        EXPECT_EQ(stored_venues("K").size(), 1);
    }
}

TEST_F(CategoryForm, DeleteIsRefusedWhileItemsExistAndTakesTheVenuesAlong) {
    category("K");
    unit("U1");
    venue("K", "U1", "Y");
    item("K", "01");
    insert_row(admin, "wq_bmxxb", {{"yhm", "s1"}, {"mxlb", "K"}, {"dddw", "U1"}});
    open_page();
    choose_category("K");
    click(page->delete_category_button);
    EXPECT_EQ(seams.last_message(), u("请先删除该竞赛类别下的子项目,才可删除本类别!"));
    EXPECT_EQ(count(db::Statement("select count(*) from wq_mxjsdw")), 1);

    admin.execute("delete from wq_mxxm");
    click(page->delete_category_button);
    EXPECT_EQ(seams.last_message(), u("删除成功!"));
    EXPECT_EQ(count(db::Statement("select count(*) from wq_mxlb")), 0);
    EXPECT_EQ(count(db::Statement("select count(*) from wq_mxjsdw")), 0);
    EXPECT_EQ(count(db::Statement("select count(*) from wq_bmxxb")), 1);
    EXPECT_EQ(page->category_list->topLevelItemCount(), 0);
    EXPECT_FALSE(page->category_enabled_box->isChecked());
    EXPECT_EQ(column_texts(page->venue_list, 0), QStringList({"U1"}));
}

// A venue statement that the server refuses: the category row goes back
// out with it, and the user sees a failure, not a success.
TEST_F(CategoryForm, AFailedVenueStatementLeavesNothingStoredAndSaysSo) {
    unit("U1");
    unit("BAD");
    ASSERT_TRUE(admin.execute("create trigger refuse_bad_venue before insert on wq_mxjsdw for each row "
                              "begin if new.dddw = 'BAD' then signal sqlstate '45000' set message_text = 'refused'; "
                              "end if; end").ok);
    open_page();
    fill_new_category("K", "n");
    list_venues({{"U1", "Y"}, {"BAD", "N"}});
    click(page->add_category_button);
    EXPECT_TRUE(seams.last_message().startsWith(u("添加失败！"))) << seams.last_message().toStdString();
    EXPECT_FALSE(seams.message_texts().contains(u("添加成功!")));
    EXPECT_EQ(count(db::Statement("select count(*) from wq_mxlb")), 0);
    EXPECT_EQ(count(db::Statement("select count(*) from wq_mxjsdw")), 0);
    EXPECT_EQ(page->category_list->topLevelItemCount(), 0);

    category("K", "old");
    venue("K", "U1", "N");
    page->enter_page();
    choose_category("K");
    set_text(page->category_name_box, "new");
    list_venues({{"BAD", "Y"}});
    click(page->modify_category_button);
    EXPECT_TRUE(seams.last_message().startsWith(u("修改失败！")));
    EXPECT_EQ(query(db::Statement("select lbmc from wq_mxlb")).text("lbmc"), "old");
    EXPECT_EQ(stored_venues("K"), QStringList({u("U1:N:Y:U1的公告")}));
    admin.execute("drop trigger refuse_bad_venue");
}

TEST_F(CategoryForm, ACategoryDeletedByAnotherClientIsNotReportedAsModifiedOrDeleted) {
    category("K");
    unit("U1");
    open_page();
    choose_category("K");
    admin.execute("delete from wq_mxlb");
    list_venues({{"U1", "Y"}});
    click(page->modify_category_button);
    EXPECT_EQ(seams.last_message(), u("修改失败！该竞赛类别已不存在，请重新进入本页面。"));
    EXPECT_EQ(count(db::Statement("select count(*) from wq_mxjsdw")), 0);
    click(page->delete_category_button);
    EXPECT_EQ(seams.last_message(), u("删除失败！该竞赛类别已不存在，请重新进入本页面。"));
}

// The picker: which units it offers, how ticks lock and colour the
// compulsory cells, and what "确定" and "取消" hand back.
class UnitPicker : public CategoryForm {};

QColor background(UnitPickerDialog& d, int row) { return cell_background(d.grid, row, UnitPickerDialog::kCompulsoryColumn); }
bool editable(UnitPickerDialog& d, int row) {
    return d.grid->item(row, UnitPickerDialog::kCompulsoryColumn)->flags().testFlag(Qt::ItemIsUserCheckable);
}
bool ticked(UnitPickerDialog& d, int row, int column) { return d.grid->item(row, column)->checkState() == Qt::Checked; }
int row_of(UnitPickerDialog& d, const QString& name) {
    for (int r = 1; r < d.grid->rowCount(); ++r)
        if (cell_text(d.grid, r, 1) == name) return r;
    return -1;
}

TEST_F(UnitPicker, OffersLinkedUnitsTickedFromTheStoredVenues) {
    category("K");
    category("L");
    unit(u("O'Neil学校"));
    unit("Free");
    unit("NoOne", u("无"));
    unit("Empty", "");
    unit("Null", db::Value());
    venue("K", u("O'Neil学校"), "Y");
    venue("K", "NoOne", "Y");
    venue("L", "Free", "Y");
    UnitPickerDialog d("k");
    EXPECT_EQ(d.windowTitle(), u("选择竞赛单位"));
    EXPECT_EQ(cell_text(d.grid, 0, 1), u("竞赛单位"));
    ASSERT_EQ(d.grid->rowCount(), 3);
    const int oneil = row_of(d, u("O'Neil学校")), free = row_of(d, "Free");
    ASSERT_GT(oneil, 0);
    ASSERT_GT(free, 0);
    EXPECT_EQ(cell_text(d.grid, oneil, 0), QString::number(oneil));
    // A stored venue: chosen, its flag shown and editable on white.
    EXPECT_TRUE(ticked(d, oneil, 2));
    EXPECT_TRUE(ticked(d, oneil, 3));
    EXPECT_TRUE(editable(d, oneil));
    EXPECT_EQ(background(d, oneil), QColor(Qt::white));
    // A venue of another category only: not chosen, locked on grey.
    EXPECT_FALSE(ticked(d, free, 2));
    EXPECT_FALSE(ticked(d, free, 3));
    EXPECT_FALSE(editable(d, free));
    EXPECT_EQ(background(d, free), QColor(240, 240, 240));
    click(d.ok_button);
    ASSERT_EQ(d.chosen_venues().size(), 1u);
    EXPECT_EQ(d.chosen_venues()[0], (catalogue::VenueChoice{u("O'Neil学校"), "Y"}));
}

TEST_F(UnitPicker, TicksLocksAndSelectAll) {
    category("K");
    unit("A");
    unit("B");
    venue("K", "A", "Y");
    UnitPickerDialog d("K");
    const int a = row_of(d, "A"), b = row_of(d, "B");
    // Unticking keeps the compulsory tick but locks it; it counts for nothing.
    d.grid->item(a, 2)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(ticked(d, a, 3));
    EXPECT_FALSE(editable(d, a));
    EXPECT_EQ(background(d, a), QColor(240, 240, 240));
    // Ticking always clears it and unlocks it.
    d.grid->item(a, 2)->setCheckState(Qt::Checked);
    EXPECT_FALSE(ticked(d, a, 3));
    EXPECT_TRUE(editable(d, a));
    EXPECT_EQ(background(d, a), QColor(Qt::white));
    d.grid->item(a, 3)->setCheckState(Qt::Checked);

    d.select_all_box->click();
    for (int r : {a, b}) {
        EXPECT_TRUE(ticked(d, r, 2));
        EXPECT_TRUE(editable(d, r));
    }
    EXPECT_TRUE(ticked(d, a, 3));
    d.select_all_box->click();
    for (int r : {a, b}) {
        EXPECT_FALSE(ticked(d, r, 2));
        EXPECT_FALSE(ticked(d, r, 3));
        EXPECT_FALSE(editable(d, r));
    }
    d.select_all_box->click();
    d.grid->item(b, 3)->setCheckState(Qt::Checked);
    click(d.ok_button);
    EXPECT_EQ(d.chosen_venues(), (std::vector<catalogue::VenueChoice>{{"A", "N"}, {"B", "Y"}}));
}

TEST_F(UnitPicker, OkReplacesTheFormsVenueListAndCancelKeepsIt) {
    category("K");
    unit("A");
    unit("B");
    venue("K", "A", "N");
    open_page();
    choose_category("K");
    auto open_picker_and = [&](std::function<void(UnitPickerDialog&)> action) {
        QTimer::singleShot(0, [action] {
            auto* d = qobject_cast<UnitPickerDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            action(*d);
        });
        click(page->venue_settings_button);
    };
    open_picker_and([](UnitPickerDialog& d) {
        d.grid->item(row_of(d, "B"), 2)->setCheckState(Qt::Checked);
        click(d.cancel_button);
    });
    EXPECT_EQ(column_texts(page->venue_list, 0), QStringList({"A"}));
    open_picker_and([](UnitPickerDialog& d) {
        // Still the stored venues, not an earlier choice.
        EXPECT_FALSE(ticked(d, row_of(d, "B"), 2));
        d.grid->item(row_of(d, "A"), 2)->setCheckState(Qt::Unchecked);
        d.grid->item(row_of(d, "B"), 2)->setCheckState(Qt::Checked);
        d.grid->item(row_of(d, "B"), 3)->setCheckState(Qt::Checked);
        click(d.ok_button);
    });
    EXPECT_EQ(column_texts(page->venue_list, 0), QStringList({"B"}));
    EXPECT_EQ(column_texts(page->venue_list, 1), QStringList({"Y"}));
    EXPECT_EQ(stored_venues("K").size(), 1);  // the picker writes nothing
}

}  // namespace

// A right click is no choice: neither in the empty space below the rows nor
// on another row does it change the chosen category or the item half.
TEST_F(CategoryForm, ARightClickKeepsTheChosenCategoryAndItsItems) {
    category("A", u("少儿"));
    category("B");
    item("A", "A1");
    open_page();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    ASSERT_TRUE(click_row_with(page->category_list, "A"));
    ASSERT_EQ(column_texts(page->item_list, 2), QStringList({"A1"}));
    for (int round = 0; round < 2; ++round) {
        if (round == 0)
            right_click_below_rows(page->category_list);
        else
            click_row(page->category_list, 1, Qt::RightButton);
        ASSERT_EQ(page->category_list->selectedItems().size(), 1);
        EXPECT_EQ(page->category_list->selectedItems()[0]->text(0), "A");
        EXPECT_EQ(column_texts(page->item_list, 2), QStringList({"A1"}));
        EXPECT_EQ(page->item_category_code_box->text(), "A");
    }
    // what the right click is for: a new category's form
    EXPECT_TRUE(page->category_code_box->text().isEmpty());
    EXPECT_TRUE(page->venue_list->topLevelItemCount() == 0);
}
