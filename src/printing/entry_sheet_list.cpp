/*
 * Narrows one category's entries step by step and decides when the page's grid is rebuilt. A
 * category choice fills the item list; an item choice fills the groups, schools and sort orders
 * and makes the first load; each later group, school, sex or sort choice changes one part of the
 * query and normally loads again. The handlers write through the pointers in state_, and
 * conditions() joins what they point to, so the page's loader and the handlers share one state.
 * load() copies the choice into loaded_ before it calls the loader, which keeps prints and saves
 * tied to the rows on show.
 */
#include "printing/entry_sheet_list.h"

#include "model/code_tables.h"
#include "model/login_state.h"
#include "platform/ui/controls.h"
#include "platform/ui/fill.h"
#include "platform/ui/seams.h"
#include "printing/print_sheets.h"

#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTreeWidget>

using namespace controls;

namespace printing {

namespace {
// Text of the entry that sets no condition. The group and school handlers recognise that entry by
// its position 0, not by this text, so it has to stay first in both controls.
const QString kAll = QStringLiteral("全部");
}

// Keeps the pointers in state, not copies of what they point to, so the page's structs must live
// as long as this object. The item query must have exactly one placeholder, for the category code.
EntrySheetList::EntrySheetList(QWidget* page, const SheetControlNames& n, SheetState state,
                               std::function<void()> load_grid)
    : QObject(page), item_query_(n.item_query), state_(state), load_grid_(std::move(load_grid)) {
    category_list = under_label<QTreeWidget>(page, n.category_list, n.category_caption, 8, 4, 240, 120);
    report_style(category_list, {QStringLiteral("类别码"), QStringLiteral("竞赛类别名称")});
    category_list->setColumnWidth(0, 55);
    category_list->setColumnWidth(1, 200);
    item_list = under_label<QTreeWidget>(page, n.item_list, n.item_caption, 8, 148, 240, 130);
    report_style(item_list, {QStringLiteral("项目码"), QStringLiteral("竞赛子项目名称")});
    item_list->setColumnWidth(0, 55);
    group_list = under_label<QTreeWidget>(page, n.group_list, QStringLiteral("3、组别"), 8, 302, 240, 100);
    report_style(group_list, {QStringLiteral("组别码"), QStringLiteral("组别")});
    group_list->setColumnWidth(0, 55);
    school_combo = under_label<QComboBox>(page, n.school_combo, QStringLiteral("4、学校"), 8, 426, 240, 22);
    auto* sex_box = place<QGroupBox>(page, n.sex_box, 8, 470, 240, 46);
    sex_box->setTitle(QStringLiteral("5、性别"));
    all_sexes_radio = place<QRadioButton>(sex_box, n.all_sexes_radio, 10, 20, 70, 20);
    all_sexes_radio->setText(kAll);
    male_radio = place<QRadioButton>(sex_box, n.male_radio, 90, 20, 60, 20);
    male_radio->setText(model::sex::kMale);
    female_radio = place<QRadioButton>(sex_box, n.female_radio, 160, 20, 60, 20);
    female_radio->setText(model::sex::kFemale);
    // setChecked does not emit clicked, so neither this nor check_all_sexes() starts a load; only
    // a real click reaches set_sex().
    all_sexes_radio->setChecked(true);
    sort_combo = under_label<QComboBox>(page, n.sort_combo, QStringLiteral("6、排序方式"), 8, 520, 240, 22);

    // The lists act on the user's choices only: fills from code are blocked.
    controls::on_choice(category_list, [this] { on_category_selected(); });
    controls::on_choice(item_list, [this] { on_item_selected(); });
    controls::on_choice(group_list, [this] { on_group_selected(); });
    connect(school_combo, &QComboBox::activated, this, &EntrySheetList::on_school_selected);
    connect(male_radio, &QRadioButton::clicked, this, &EntrySheetList::on_male_clicked);
    connect(female_radio, &QRadioButton::clicked, this, &EntrySheetList::on_female_clicked);
    connect(all_sexes_radio, &QRadioButton::clicked, this, &EntrySheetList::on_all_sexes_clicked);
    // activated fires again on the entry already shown: a second choice of
    // the custom order counts again.
    connect(sort_combo, &QComboBox::activated, this, &EntrySheetList::on_sort_selected);
}

// Column 0 holds the code in each of the three lists; without a selection the result is an empty
// string.
QString EntrySheetList::current_code(const QTreeWidget* list) const {
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text(0);
}

void EntrySheetList::enter() {
    *state_.filter_category = {};
    *state_.filter_item = {};
    *state_.filter_group_or_school = {};
    *state_.filter_sex = {};
    chosen_ = {};
    {
        // Emptying a list can change its selection, so signals are held back while the lists are
        // cleared. The combos need no blocker, as activated is emitted for user actions only.
        const QSignalBlocker b1(category_list), b2(item_list), b3(group_list);
        category_list->clear();
        item_list->clear();
        group_list->clear();
    }
    school_combo->clear();
    sort_combo->clear();
    const QSignalBlocker blocker(category_list);
    fill_list(category_list, g_db.query(enabled_categories()), {"lbdm", "lbmc"});
}

// The text ends in "and", so a condition has to follow directly. The grid query and the
// custom-order count both start from it and therefore cover the same entries.
db::Sql EntrySheetList::entries_from() {
    return " from wq_mxlb,wq_mxxm,wq_bmxxb,wq_xsbm where wq_bmxxb.yhm=wq_xsbm.yhm and wq_mxlb.lbdm=wq_mxxm.lbdm"
           " and wq_mxlb.sfqy='Y' and wq_mxxm.lbdm=wq_bmxxb.mxlb and wq_bmxxb.mxlb=wq_xsbm.lbdm"
           " and wq_xsbm.mxxm=wq_mxxm.mxxm and ";
}

// Reads the page state at the time of the call, so a handler must write its condition before it
// calls load().
db::Condition EntrySheetList::conditions() const {
    return db::Condition::all_of({*state_.filter_category, *state_.filter_item, *state_.filter_group_or_school,
                                  *state_.filter_sex, own_unit_condition()});
}

void EntrySheetList::load() {
    // The keys are those the conditions were built from: the lists may show
    // another choice by now (a category chosen again empties the item list,
    // while the item condition stays in force).
    loaded_ = chosen_;
    loaded_.category_name = *state_.category_name;
    loaded_.item_title = *state_.item_title;
    loaded_.sex_name = *state_.sex_name;
    loaded_.sort_text = sort_combo->currentText();
    // Runs last, so loaded() already describes the new rows while the loader works.
    load_grid_();
}

void EntrySheetList::check_all_sexes() {
    const QSignalBlocker b1(male_radio), b2(female_radio), b3(all_sexes_radio);
    all_sexes_radio->setChecked(true);
}

// Loads nothing itself: the rows in the grid and their loaded_ choice stay. Only the category
// condition is replaced here, and the lists that depend on the category are emptied before the
// items are filled again.
void EntrySheetList::on_category_selected() {
    const QList<QTreeWidgetItem*> selected = category_list->selectedItems();
    if (selected.isEmpty()) return;
    const QString code = selected.first()->text(0);
    {
        const QSignalBlocker b1(item_list), b2(group_list);
        item_list->clear();
        group_list->clear();
    }
    school_combo->clear();
    check_all_sexes();  // the sex condition itself stays
    *state_.filter_category = db::Condition::equals("wq_bmxxb.mxlb", code);
    chosen_.category_code = code;
    *state_.category_name = selected.first()->text(1);
    const QSignalBlocker blocker(item_list);
    fill_list(item_list, g_db.query(db::Statement(item_query_, {code})), {"mxxm", "xmmc"});
}

// Starts the item afresh: group, school and sex conditions are dropped, the dependent controls are
// filled with the "全部" entry chosen, the first sort order is set, and one load() ends it. Loading
// earlier would query with the previous item's order.
void EntrySheetList::on_item_selected() {
    const QList<QTreeWidgetItem*> selected = item_list->selectedItems();
    if (selected.isEmpty()) return;
    const QString item = selected.first()->text(0);
    const QString category = current_code(category_list);
    {
        const QSignalBlocker blocker(group_list);
        group_list->clear();
    }
    sort_combo->clear();
    school_combo->clear();
    *state_.filter_group_or_school = {};
    *state_.filter_sex = {};
    *state_.sex_name = kAll;
    *state_.filter_item = db::Condition::equals("wq_xsbm.mxxm", item);
    chosen_.item_code = item;
    chosen_.group_name = chosen_.school_text = kAll;
    *state_.item_title = item + QStringLiteral("、") + selected.first()->text(1);

    // Leaves out the group, school and sex conditions, so the lists offer each group and school
    // the item has at this unit.
    const db::Condition entries = db::Condition::all_of({own_unit_condition(), db::Condition::equals("wq_xsbm.lbdm", category),
                                                         db::Condition::equals("wq_xsbm.mxxm", item)});
    const db::Sql joined = " from wq_bmxxb,wq_xsbm where wq_bmxxb.yhm=wq_xsbm.yhm and wq_bmxxb.mxlb=wq_xsbm.lbdm and ";
    {
        // Selecting row 0 below would otherwise count as a group choice and load before the
        // schools and the sort order are ready.
        const QSignalBlocker blocker(group_list);
        add_row(group_list, {QStringLiteral("0"), kAll});
        const db::Rows groups =
            g_db.query(db::Statement(db::Sql("select distinct wq_xsbm.zb zb") + joined).add(entries).add(" order by zb"));
        for (const db::Row& g : groups) add_row(group_list, {g.text("zb"), model::group_code::name_or_digits(g.integer("zb"))});
        group_list->setCurrentItem(group_list->topLevelItem(0));
    }
    fill_combo(school_combo,
               g_db.query(db::Statement(db::Sql("select distinct wq_bmxxb.xx") + joined)
                              .add(entries)
                              .add(" order by wq_bmxxb.xx")),
               {"xx"}, {}, kAll);
    school_combo->setCurrentIndex(0);
    check_all_sexes();
    sort_combo->addItems(model::entry_sort_order::texts());
    // Setting the index from code does not emit activated, so on_sort_selected() is not run and
    // the matching order has to be written by hand.
    sort_combo->setCurrentIndex(0);
    *state_.order_by = model::entry_sort_order::order_by_at(0);
    load();
}

// Group and school share one condition slot, so the later choice replaces the earlier one. After
// school X, choosing group 3 lists group 3 of all schools at the unit; choosing row 0 lifts the
// condition whichever control set it.
void EntrySheetList::on_group_selected() {
    const QList<QTreeWidgetItem*> selected = group_list->selectedItems();
    if (selected.isEmpty()) return;
    QTreeWidgetItem* row = selected.first();
    // The group of the school's form: the entries carry the same code.
    *state_.filter_group_or_school = group_list->indexOfTopLevelItem(row) == 0
                                         ? db::Condition()
                                         : db::Condition::equals("wq_bmxxb.zb", row->text(0).toLongLong());
    chosen_.group_name = row->text(1);
    load();
}

void EntrySheetList::on_school_selected() {
    const int index = school_combo->currentIndex();
    if (index < 0) return;
    *state_.filter_group_or_school =
        index == 0 ? db::Condition() : db::Condition::equals("wq_bmxxb.xx", school_combo->itemText(index));
    chosen_.school_text = school_combo->itemText(index);
    load();
}

// An empty sex means no restriction and is named "全部" for the print footer.
void EntrySheetList::set_sex(const QString& sex) {
    *state_.filter_sex = sex.isEmpty() ? db::Condition() : db::Condition::equals("wq_xsbm.xb", sex);
    *state_.sex_name = sex.isEmpty() ? kAll : sex;
    load();
}

void EntrySheetList::on_male_clicked() {
    if (male_radio->isChecked()) set_sex(model::sex::kMale);
}
void EntrySheetList::on_female_clicked() {
    if (female_radio->isChecked()) set_sex(model::sex::kFemale);
}
void EntrySheetList::on_all_sexes_clicked() {
    if (all_sexes_radio->isChecked()) set_sex({});
}

// Positions are indexes into the texts added by on_item_selected(). The custom order is refused
// while a listed entry has user4 = 0, the value for "not set": with 30 entries and 2 unset the
// count is 2, the message shows, and the function returns before order_by or the grid changes.
void EntrySheetList::on_sort_selected(int position) {
    if (position == model::entry_sort_order::kCustomPosition) {
        // Every listed entry needs a custom position: counted under exactly
        // the list's conditions.
        const db::Rows unset = g_db.query(db::Statement(db::Sql("select count(*) n") + entries_from())
                                              .add(conditions())
                                              .add(" and wq_xsbm.user4=0"));
        if (unset && unset.integer("n") > 0) {
            ui::show_message(model::entry_sort_order::kCustomOrderNotSetMessage);
            // The grid stays; the combo shows the refused order.
            loaded_.sort_text = sort_combo->currentText();
            return;
        }
        if (unset) *state_.order_by = model::entry_sort_order::order_by_at(position);
    } else if (position >= 0) {
        *state_.order_by = model::entry_sort_order::order_by_at(position);
    }
    load();
}

}  // namespace printing
