/*
 * Lets the user narrow registrations by category, item, group, unit, sex, check-in and school, and
 * shows the matching school forms in a list and their entries in a grid. Each choice handler
 * stores its condition in the shared state and reloads what depends on it; the loaders join the
 * stored conditions into one query. Choosing a category starts over: it refills the dependent
 * lists and clears the narrower conditions. A second set of conditions is kept alongside for the
 * statistics window. The entry export runs the statement saved by the last grid load again, while
 * number plates are written to the database in one transaction.
 */
#include "ranking/data_statistics_page.h"

#include "export/workbook_templates.h"
#include "model/code_tables.h"
#include "model/date_text.h"
#include "model/login_state.h"
#include "platform/db/batches.h"
#include "platform/ui/controls.h"
#include "platform/ui/seams.h"
#include "platform/ui/unreachable_server.h"
#include "ranking/entry_statistics_window.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTreeWidget>

using namespace controls;

namespace {

// Stands as first choice in the lists and the unit combo. The handlers recognise it there by its
// position 0 and not by this text, so it has to stay first.
const QString kAll = QStringLiteral("全部");

// Headers and widths run in parallel, 27 of each. The loader writes columns 0 to 6 itself and
// takes the other 20 from kSchoolListColumns, so a column added or moved must change in all of
// these places.
const QStringList kSchoolListHeaders{
    "序号", "单位", "单位地址", "邮政编码", "联系电话", "竞赛类别", "组别", "预计人数", "参赛人数",
    "参赛人项", "定点单位", "领队姓名", "领队电话", "教练姓名", "教练电话", "保育员姓名", "保育员电话",
    "领队教练男住宿", "领队教练男住宿天", "领队教练女住宿", "领队教练女住宿天", "学生男住宿", "学生男住宿天",
    "学生女住宿", "学生女住宿天", "报到否", "用户名"};
const std::vector<int> kSchoolListWidths{40, 150, 150, 60, 88, 60, 38, 60, 60, 60, 150, 60, 88, 60,
                                         88, 70, 88, 98, 108, 98, 108, 78, 84, 78, 84, 50, 0};
// The list's columns 7 on after the group, as stored.
const QStringList kSchoolListColumns{"yjcsrs", "csrs", "user6", "dddw", "ldxm", "lddh", "jlxm", "jldh",
                                     "byyxm", "byydh", "ldbzsrs", "ldbzsts", "ldgzsrs", "ldgzsts", "xsbzsrs",
                                     "xsbzsts", "xsgzsrs", "xsgzsts", "user5", "yhm"};
constexpr int kSchoolCategoryColumn = 5;
constexpr int kSchoolGroupColumn = 6;
// The last column, 7 + 19 = 26, filled from yhm. It is hidden on screen and is read when a school
// is chosen; the export uses it as its end mark.
constexpr int kSchoolAccountColumn = 26;

// The order must match the field names given to fill_grid in load_data_stats_entry_grid, 15 in
// each.
const QStringList kEntryGridHeaders{"序号", "参赛编号", "姓名", "性别", "出生年月", "年龄", "单位", "组别",
                                    "号码牌", "定点单位", "模型类别", "项目", "备注", "同组", "辅导员"};
const std::vector<int> kEntryGridWidths{30, 140, 50, 32, 90, 32, 170, 40, 40, 170, 60, 40, 40, 60, 50};

// Check-in "未报到" is one predicate: its parentheses keep the "or" inside
// when the conditions are joined with "and".
const db::Condition kNotCheckedIn("(wq_bmxxb.user5<>'Y' or wq_bmxxb.user5 is null)");
// In SQL a null user5 satisfies neither ='Y' nor <>'Y', which is why the opposite condition above
// tests for null as well.
const db::Condition kCheckedIn("wq_bmxxb.user5='Y'");

// Number plates: at least four digits, never cut.
QString plate_text(int number) { return QStringLiteral("%1").arg(number, 4, 10, QChar('0')); }

QTreeWidget* two_column_list(QWidget* parent, const QString& name, const QString& caption, int x, int y, int w, int h,
                             const QStringList& headers, std::pair<int, int> widths) {
    QTreeWidget* list = list_view(parent, name, x, y, w, h, headers);
    list->setAccessibleName(caption);
    list->setColumnWidth(0, widths.first);
    list->setColumnWidth(1, widths.second);
    return list;
}

}  // namespace

// Only builds the widgets and connects them; the lists are filled by load_data_statistics_page.
// The connections come last, so that setting up the radio buttons starts no query.
DataStatisticsPage::DataStatisticsPage(QWidget* parent) : QWidget(parent) {
    setObjectName("DataStatisticsPage");
    auto* box = place<QGroupBox>(this, "项目统计", 4, 4, 1000, 566);
    box->setTitle(QStringLiteral("项目统计"));

    category_list_ = two_column_list(box, "DataStatsCategoryList", QStringLiteral("竞赛类别"), 8, 20, 300, 150,
                                     {QStringLiteral("类别代码"), QStringLiteral("竞赛类别名称")}, {68, 300});
    label(box, QString(), 316, 20, 240, 16, QStringLiteral("竞赛类别子项目："));
    item_list_ = two_column_list(box, "DataStatsItemList", QStringLiteral("竞赛类别子项目："), 316, 38, 240, 132,
                                 {QStringLiteral("项目码"), QStringLiteral("竞赛子项目名称")}, {55, 300});
    label(box, QString(), 564, 20, 180, 16, QStringLiteral("组别"));
    group_list_ = two_column_list(box, "DataStatsGroupList", QStringLiteral("组别"), 564, 38, 180, 132,
                                  {QStringLiteral("组别码"), QStringLiteral("组别")}, {55, 120});

    unit_combo_ = after_label<QComboBox>(box, "DataStatsUnitCombo", QStringLiteral("定点单位："), 752, 20, 70, 170, 22);

    // Sex and check-in each have a group box of their own, since radio buttons exclude one another
    // only among children of the same parent.
    auto* sex_box = place<QGroupBox>(box, "性别", 752, 48, 240, 44);
    sex_box->setTitle(QStringLiteral("性别"));
    // Unnamed, a box inside a box would be read out by the outer box's title.
    sex_box->setAccessibleName(sex_box->title());
    female_radio_ = place<QRadioButton>(sex_box, "数据统计_单选框1", 8, 18, 60, 20);
    female_radio_->setText(QStringLiteral("女"));
    male_radio_ = place<QRadioButton>(sex_box, "数据统计_单选框2", 80, 18, 60, 20);
    male_radio_->setText(QStringLiteral("男"));
    any_sex_radio_ = place<QRadioButton>(sex_box, "数据统计_单选框3", 152, 18, 70, 20);
    any_sex_radio_->setText(kAll);
    any_sex_radio_->setChecked(true);

    auto* checkin_box = place<QGroupBox>(box, "报到否", 752, 96, 240, 44);
    checkin_box->setTitle(QStringLiteral("报到否"));
    checkin_box->setAccessibleName(checkin_box->title());
    absent_radio_ = place<QRadioButton>(checkin_box, "数据统计_单选框4", 8, 18, 70, 20);
    absent_radio_->setText(QStringLiteral("未报到"));
    present_radio_ = place<QRadioButton>(checkin_box, "数据统计_单选框5", 80, 18, 70, 20);
    present_radio_->setText(QStringLiteral("已报到"));
    any_checkin_radio_ = place<QRadioButton>(checkin_box, "数据统计_单选框6", 152, 18, 70, 20);
    any_checkin_radio_->setText(kAll);
    any_checkin_radio_->setChecked(true);

    auto* stats_button = button(box, "EntryStatisticsButton", 752, 146, 116, 24, QStringLiteral("报名统计"));
    auto* schools_button = button(box, "按钮32", 876, 146, 116, 24, QStringLiteral("导出学校报名"));
    auto* entries_button = button(box, "按钮33", 752, 174, 116, 24, QStringLiteral("导出学生报名"));
    auto* plates_button = button(box, "按钮34", 876, 174, 116, 24, QStringLiteral("生成号码牌"));

    school_list_ = list_view(box, "DataStatsSchoolList", 8, 204, 984, 150, kSchoolListHeaders);
    school_list_->setAccessibleName(QStringLiteral("学校报名"));
    for (int c = 0; c < int(kSchoolListWidths.size()); ++c) school_list_->setColumnWidth(c, kSchoolListWidths[c]);
    // Hidden and not left out: the handler for a chosen school still needs the account in it.
    school_list_->setColumnHidden(kSchoolAccountColumn, true);

    entry_grid_ = grid<Grid>(box, "DataStatsEntryGrid", 8, 360, 984, 198);
    entry_grid_->setAccessibleName(QStringLiteral("学生报名"));
    entry_grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);

    controls::on_choice(category_list_, [this] { on_data_stats_category_selected(); });
    controls::on_choice(item_list_, [this] { on_data_stats_item_selected(); });
    controls::on_choice(group_list_, [this] { on_data_stats_group_selected(); });
    // The activated signal comes only from a user's choice, so refilling the combo in code does
    // not start this handler.
    connect(unit_combo_, &QComboBox::activated, this, &DataStatisticsPage::on_data_stats_unit_selected);
    controls::on_choice(school_list_, [this] { on_data_stats_school_selected(); });
    // A change of choice toggles two buttons, one off and one on. The handler ignores the one
    // going off, so the grid is loaded once.
    for (QRadioButton* r : {female_radio_, male_radio_, any_sex_radio_})
        connect(r, &QRadioButton::toggled, this, [this, r] { on_data_stats_sex_clicked(r); });
    for (QRadioButton* r : {absent_radio_, present_radio_, any_checkin_radio_})
        connect(r, &QRadioButton::toggled, this, [this, r] { on_data_stats_checkin_clicked(r); });
    connect(stats_button, &QPushButton::clicked, this, &DataStatisticsPage::on_entry_statistics_button_clicked);
    connect(schools_button, &QPushButton::clicked, this,
            &DataStatisticsPage::on_export_school_registrations_button_clicked);
    connect(entries_button, &QPushButton::clicked, this,
            &DataStatisticsPage::on_export_data_statistics_entries_button_clicked);
    connect(plates_button, &QPushButton::clicked, this, &DataStatisticsPage::on_generate_number_plates_clicked);
}

// Both parts are needed: a school user without a designated unit gets the free choice of units,
// like users of other types.
bool DataStatisticsPage::runs_designated_unit() const {
    return g_user_type == model::user_type::kSchool && !g_user_designated_unit.isEmpty();
}

// The first selected row, or null when there is none; callers must test for null before use.
QTreeWidgetItem* DataStatisticsPage::chosen(QTreeWidget* list) {
    QList<QTreeWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? nullptr : selected.front();
}

// The disabled combo holds the user's own unit alone, and both unit
// conditions restrict to it: set on entering the page already, so that no
// list, grid, export or count of that user ever runs without them.
void DataStatisticsPage::bind_to_own_unit() {
    QSignalBlocker block(unit_combo_);
    unit_combo_->clear();
    unit_combo_->addItem(g_user_designated_unit);
    unit_combo_->setCurrentIndex(0);
    unit_combo_->setEnabled(false);
    state.g_data_stats_filter_unit = db::Condition::equals("wq_bmxxb.dddw", g_user_designated_unit);
    // Copied so that the statistics window is held to the same unit as this page.
    state.g_entry_stats_filter_unit = state.g_data_stats_filter_unit;
}

// Prepares the page for a new visit. It runs no query for schools or entries; these are loaded
// once a category is chosen.
void DataStatisticsPage::load_data_statistics_page() {
    {
        QSignalBlocker block(category_list_);
        category_list_->clear();
        add_row(category_list_, {kAll, kAll});
    }
    if (runs_designated_unit())
        bind_to_own_unit();
    else
        unit_combo_->setEnabled(true);
    // Drops the statement of an earlier grid load. The entry export asks for a chosen category
    // first, and choosing one loads the grid and sets the statement again.
    state.g_data_stats_sql = {};
    state.g_entry_stats_filter_group = {};

    // School users are offered only categories with sfqy='Y'; other users get the whole table.
    db::Rows categories = g_user_type == model::user_type::kSchool
                              ? g_db.query("select lbdm,lbmc from wq_mxlb where sfqy='Y' order by lbdm")
                              : g_db.query("select lbdm,lbmc from wq_mxlb order by lbdm");
    {
        QSignalBlocker block(category_list_);
        // Added after the "全部" row, which keeps it at index 0, where the category handler looks
        // for it.
        add_rows(category_list_, categories, {"lbdm", "lbmc"});
    }
    {
        QSignalBlocker block(group_list_);
        group_list_->clear();
        add_row(group_list_, {kAll, kAll});
        // Until a category is chosen the list offers the whole code table; afterwards it holds
        // only the groups with forms in that category.
        for (const model::CodeEntry& g : model::group_code::table().entries())
            add_row(group_list_, {QString::number(g.code), g.text});
    }
    {
        QSignalBlocker block(school_list_);
        school_list_->clear();
    }
    entry_grid_->clear();
    // Row 0 is the header, so a row count of 1 is a grid without entries.
    entry_grid_->setRowCount(1);
    set_grid_header(entry_grid_, kEntryGridHeaders);
    for (int c = 0; c < int(kEntryGridWidths.size()); ++c) entry_grid_->setColumnWidth(c, kEntryGridWidths[c]);
}

void DataStatisticsPage::clear_school_list_and_grid() {
    {
        QSignalBlocker block(school_list_);
        school_list_->clear();
    }
    // Cutting back to one row removes the entries and keeps the header, which therefore need not
    // be set again.
    entry_grid_->setRowCount(1);
}

// Puts both radio groups back to "全部" without loading the grid. The stored sex and check-in
// conditions are not touched, so the caller has to clear them itself.
void DataStatisticsPage::reset_radios() {
    // The "全部" buttons must be checked first: Qt does not let the checked button of an exclusive
    // set be unchecked directly, only replaced by another.
    for (QRadioButton* r : {any_sex_radio_, any_checkin_radio_}) {
        QSignalBlocker block(r);
        r->setChecked(true);
    }
    for (QRadioButton* r : {female_radio_, male_radio_, absent_radio_, present_radio_}) {
        QSignalBlocker block(r);
        r->setChecked(false);
    }
}

// The order matters: the category condition is set first because the unit combo is filled with it,
// and the narrower conditions are cleared before the two loads at the end use them.
void DataStatisticsPage::on_data_stats_category_selected() {
    QTreeWidgetItem* row = chosen(category_list_);
    if (!row) return;
    // While this is true the item, group, unit and school handlers return at once, so refilling
    // their lists cannot start loads with half-changed conditions.
    state.g_data_stats_refilling = true;
    const QString code = row->text(0);
    // For "全部" the two statistics conditions keep their former values. They are not used then,
    // because the statistics button refuses that row.
    if (category_list_->indexOfTopLevelItem(row) == 0) {
        state.g_data_stats_filter_category = {};
    } else {
        state.g_data_stats_filter_category = db::Condition::equals("wq_bmxxb.mxlb", code);
        state.g_entry_stats_filter_item_category = db::Condition::equals("wq_mxxm.lbdm", code);
        state.g_entry_stats_filter_category = state.g_data_stats_filter_category;
    }
    // Row "全部" looks its code "全部" up, which finds no group and no item.
    {
        QSignalBlocker block(group_list_);
        group_list_->clear();
        add_row(group_list_, {kAll, kAll});
        // Column 0 holds the numeric code, which the group handler parses again, and column 1 the
        // name shown for it.
        for (const db::Row& g : g_db.query(db::Statement(
                 "select distinct zb from wq_bmxxb where mxlb=? order by zb", {code})))
            add_row(group_list_, {g.text("zb"), model::group_code::name_of(g.integer("zb"))});
        group_list_->setCurrentItem(group_list_->topLevelItem(0));
    }
    {
        QSignalBlocker block(item_list_);
        fill_list(item_list_, g_db.query(db::Statement("select mxxm,xmmc from wq_mxxm where lbdm=? order by mxxm", {code})),
                  {"mxxm", "xmmc"}, {kAll, kAll});
        item_list_->setCurrentItem(item_list_->topLevelItem(0));
    }
    // The lists now stand on "全部", and their handlers were held back, so the matching conditions
    // are emptied by hand.
    state.g_data_stats_filter_item = {};
    state.g_data_stats_filter_group = {};
    state.g_entry_stats_filter_group = {};
    fill_data_stats_unit_combo();
    reset_radios();
    // reset_radios blocks the signals of the buttons it sets, so no handler has cleared these two.
    state.g_data_stats_filter_sex = {};
    state.g_data_stats_filter_checkin = {};
    state.g_data_stats_filter_school = {};
    state.g_entry_stats_filter_school = {};
    clear_school_list_and_grid();
    load_data_stats_school_list();
    load_data_stats_entry_grid();
    // Lowered only after both loads, when lists, conditions and grid agree again.
    state.g_data_stats_refilling = false;
}

// Offers the units that occur in the chosen category and returns to "全部". A user bound to a unit
// gets that unit alone, and the condition stays set.
void DataStatisticsPage::fill_data_stats_unit_combo() {
    if (runs_designated_unit()) {
        bind_to_own_unit();
        return;
    }
    QSignalBlocker block(unit_combo_);
    unit_combo_->setEnabled(true);
    db::Statement units("select distinct dddw from wq_bmxxb where ");
    // With "全部" chosen the category condition is empty, yet "where " is already written; the
    // statement counts on an empty condition still adding a valid term.
    units.add(state.g_data_stats_filter_category).add(" order by dddw");
    fill_combo(unit_combo_, g_db.query(units), {"dddw"}, {}, kAll);
    unit_combo_->setCurrentIndex(0);
    state.g_data_stats_filter_unit = {};
    state.g_entry_stats_filter_unit = {};
}

// Narrowed by category, group and unit only. Item, sex, check-in and school choices act on the
// entry grid, so their handlers leave this list alone.
void DataStatisticsPage::load_data_stats_school_list() {
    db::Statement st(
        "select yhm,xx,xxdz,yb,lxdh,mxlb,zb,yjcsrs,csrs,user6,dddw,ldxm,lddh,jlxm,jldh,byyxm,byydh,ldbzsrs,"
        "ldbzsts,ldgzsrs,ldgzsts,xsbzsrs,xsbzsts,xsgzsrs,xsgzsts,user5 from wq_bmxxb where ");
    st.add(db::Condition::all_of(
               {state.g_data_stats_filter_category, state.g_data_stats_filter_group, state.g_data_stats_filter_unit}))
        .add(" order by mxlb,xx,yhm");
    db::Rows rows = g_db.query(st);
    QSignalBlocker block(school_list_);
    QList<QTreeWidgetItem*> items;
    for (const db::Row& r : rows) {
        // The first seven texts, columns 0 to 6; the loop after them adds 20 more up to the
        // account in column 26. The order has to follow kSchoolListHeaders.
        QStringList texts{QString::number(r.index() + 1), r.text("xx"), r.text("xxdz"), r.text("yb"),
                          r.text("lxdh"), r.text("mxlb"), model::group_code::name_of(r.integer("zb"))};
        for (const QString& c : kSchoolListColumns) texts << r.text(c);
        auto* item = new QTreeWidgetItem(texts);
        // The form's own group code: a code without a name still narrows
        // the grid to that form's entries.
        item->setData(kSchoolGroupColumn, Qt::UserRole, r.integer("zb"));
        item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(kSchoolCategoryColumn, Qt::AlignRight | Qt::AlignVCenter);
        items << item;
    }
    // Added in one call, after the rows are complete.
    school_list_->addTopLevelItems(items);
}

// Builds the entry query from the conditions as they are at the call. An entry is joined to its
// school's form by account, category and group together, since one account can have several forms.
db::Statement DataStatisticsPage::entries_statement(bool with_item_name) {
    db::Statement st(
        "select wq_xsbm.xsxm,wq_xsbm.xb,wq_xsbm.csny,wq_xsbm.nl,wq_xsbm.sfzh,wq_bmxxb.xx,wq_xsbm.zb,"
        "wq_xsbm.user1,wq_bmxxb.dddw,wq_xsbm.lbdm,wq_xsbm.mxxm,wq_xsbm.xmpl,wq_xsbm.tzbz,wq_xsbm.fdy");
    // Select list and join both depend on the flag and must change together, as xmmc comes from
    // the joined table. Without the flag, an entry whose item was deleted still appears in the
    // grid.
    if (with_item_name) st.add(",wq_mxxm.xmmc");
    st.add(" from wq_xsbm join wq_bmxxb on wq_bmxxb.yhm=wq_xsbm.yhm and wq_bmxxb.mxlb=wq_xsbm.lbdm "
           "and wq_bmxxb.zb=wq_xsbm.zb");
    // An entry whose item was deleted is not exported.
    if (with_item_name) st.add(" join wq_mxxm on wq_mxxm.lbdm=wq_bmxxb.mxlb and wq_mxxm.mxxm=wq_xsbm.mxxm");
    // All seven conditions apply at once; an empty one sets no limit. For example, a chosen group
    // and "女" give the girls of that group in the chosen category.
    st.add(" where ")
        .add(db::Condition::all_of({state.g_data_stats_filter_category, state.g_data_stats_filter_group,
                                    state.g_data_stats_filter_item, state.g_data_stats_filter_unit,
                                    state.g_data_stats_filter_sex, state.g_data_stats_filter_checkin,
                                    state.g_data_stats_filter_school}))
        .add(" order by wq_xsbm.lbdm,wq_xsbm.mxxm,wq_bmxxb.xx,wq_xsbm.xb desc,wq_xsbm.sfzh,wq_xsbm.yhm");
    return st;
}

// Appends below the header row, so the callers first cut the grid back to one row.
void DataStatisticsPage::load_data_stats_entry_grid() {
    // Saved together with the load, so that the export later runs under the same conditions as the
    // grid, with the item name added.
    state.g_data_stats_sql = entries_statement(true);
    db::Rows rows = g_db.query(entries_statement(false));
    entry_grid_->setUpdatesEnabled(false);
    // Columns 0, 4 and 7 have no field name because the callback writes them: the running number,
    // the formatted birth date and the group name. The two field positions are looked up once, not
    // for every row.
    fill_grid(entry_grid_, rows,
              {"", "sfzh", "xsxm", "xb", "", "nl", "xx", "", "user1", "dddw", "lbdm", "mxxm", "xmpl", "tzbz", "fdy"},
              [birth = rows.index_of("csny"), group = rows.index_of("zb")](const db::Row& r, int column,
                                                                           const GridCell& cell) {
                  if (column == 0) cell->setText(QString::number(r.index() + 1));
                  if (column == 4) cell->setText(model::format_date_ymd(r.date(birth)));
                  if (column == 7) cell->setText(model::group_code::name_of(r.integer(group)));
              });
    entry_grid_->setUpdatesEnabled(true);
}

// Reloads the grid only, because the school list does not depend on the item.
void DataStatisticsPage::on_data_stats_item_selected() {
    if (state.g_data_stats_refilling) return;
    QTreeWidgetItem* row = chosen(item_list_);
    if (!row) return;
    state.g_data_stats_filter_item = item_list_->indexOfTopLevelItem(row) == 0
                                         ? db::Condition()
                                         : db::Condition::equals("wq_xsbm.mxxm", row->text(0));
    entry_grid_->setRowCount(1);
    load_data_stats_entry_grid();
}

void DataStatisticsPage::on_data_stats_group_selected() {
    if (state.g_data_stats_refilling) return;
    QTreeWidgetItem* row = chosen(group_list_);
    if (!row) return;
    // The code is compared as a number, parsed from column 0; the name in column 1 plays no part.
    state.g_data_stats_filter_group = group_list_->indexOfTopLevelItem(row) == 0
                                          ? db::Condition()
                                          : db::Condition::equals("wq_bmxxb.zb", row->text(0).toLongLong());
    state.g_entry_stats_filter_group = state.g_data_stats_filter_group;
    // The school list is about to be rebuilt and its selection lost, so a condition on the former
    // school must not remain.
    state.g_data_stats_filter_school = {};
    state.g_entry_stats_filter_school = {};
    clear_school_list_and_grid();
    load_data_stats_school_list();
    load_data_stats_entry_grid();
}

// Sets the unit for the page and the statistics window alike, then rebuilds list and grid without
// a chosen school.
void DataStatisticsPage::on_data_stats_unit_selected() {
    if (state.g_data_stats_refilling) return;
    int index = unit_combo_->currentIndex();
    if (index < 0) return;
    if (runs_designated_unit())
        bind_to_own_unit();  // the combo is disabled; nothing else is ever offered
    else if (index == 0)
        state.g_data_stats_filter_unit = state.g_entry_stats_filter_unit = {};
    else
        state.g_data_stats_filter_unit = state.g_entry_stats_filter_unit =
            db::Condition::equals("wq_bmxxb.dddw", unit_combo_->currentText());
    state.g_data_stats_filter_school = {};
    state.g_entry_stats_filter_school = {};
    clear_school_list_and_grid();
    load_data_stats_school_list();
    load_data_stats_entry_grid();
}

void DataStatisticsPage::on_data_stats_school_selected() {
    if (state.g_data_stats_refilling) return;
    QTreeWidgetItem* row = chosen(school_list_);
    if (!row) return;
    const QString account = row->text(kSchoolAccountColumn);
    // The account alone would bring in the entries of its other forms, so category and group are
    // matched too. The group comes from the stored code and not from the name shown.
    state.g_data_stats_filter_school = db::Condition::all_of(
        {db::Condition::equals("wq_xsbm.yhm", account),
         db::Condition::equals("wq_xsbm.lbdm", row->text(kSchoolCategoryColumn)),
         db::Condition::equals("wq_xsbm.zb", row->data(kSchoolGroupColumn, Qt::UserRole).toLongLong())});
    // The account is enough here, as category and group are handed to the statistics window as
    // conditions of their own.
    state.g_entry_stats_filter_school = db::Condition::equals("wq_xsbm.yhm", account);
    entry_grid_->setRowCount(1);
    load_data_stats_entry_grid();
}

void DataStatisticsPage::on_data_stats_sex_clicked(QRadioButton* radio) {
    if (!radio->isChecked()) return;
    // The button's label is itself the value compared with xb, so rewording "女" or "男" would
    // change what the filter finds.
    state.g_data_stats_filter_sex =
        radio == any_sex_radio_ ? db::Condition() : db::Condition::equals("wq_xsbm.xb", radio->text());
    entry_grid_->setRowCount(1);
    load_data_stats_entry_grid();
}

void DataStatisticsPage::on_data_stats_checkin_clicked(QRadioButton* radio) {
    if (!radio->isChecked()) return;
    // Neither of the two named buttons means "全部", which gives an empty condition.
    state.g_data_stats_filter_checkin = radio == present_radio_  ? kCheckedIn
                                        : radio == absent_radio_ ? kNotCheckedIn
                                                                 : db::Condition();
    entry_grid_->setRowCount(1);
    load_data_stats_entry_grid();
}

// Needs one real category: "全部" is refused as well as no selection, since the statistics
// conditions are set only for a real one.
void DataStatisticsPage::on_entry_statistics_button_clicked() {
    QTreeWidgetItem* category = chosen(category_list_);
    if (!category || category_list_->indexOfTopLevelItem(category) == 0) {
        ui::show_message(QStringLiteral("请选择竞赛类别!"), ui::Icon::None, this);
        return;
    }
    EntryStatisticsWindow window(entry_statistics_choices(), this);
    // Runs modally, so the choices collected just before cannot change on this page while the
    // window is open.
    window.exec();
}

// Collects the chosen texts together with the stored statistics conditions, so the window does not
// have to read this page's widgets.
EntryStatisticsChoices DataStatisticsPage::entry_statistics_choices() const {
    EntryStatisticsChoices choices;
    QTreeWidgetItem* category = chosen(category_list_);
    choices.category_name = category ? category->text(1) : QString();
    QTreeWidgetItem* group = chosen(group_list_);
    choices.group_code = group ? group->text(0) : QString();
    choices.unit_text = unit_combo_->currentText();
    QTreeWidgetItem* school = chosen(school_list_);
    // An empty optional means that no school is chosen, which differs from a school whose name is
    // empty.
    choices.school_name = school ? std::optional<QString>(school->text(1)) : std::nullopt;
    choices.item_category = state.g_entry_stats_filter_item_category;
    choices.category = state.g_entry_stats_filter_category;
    choices.group = state.g_entry_stats_filter_group;
    choices.unit = state.g_entry_stats_filter_unit;
    choices.school = state.g_entry_stats_filter_school;
    return choices;
}

// Numbers the participants of the chosen category consecutively from a start the user enters. All
// questions and the reading of participants come before the transaction, so nothing is locked
// while a dialog waits.
void DataStatisticsPage::on_generate_number_plates_clicked() {
    QTreeWidgetItem* category = chosen(category_list_);
    if (!category) {
        ui::show_message(QStringLiteral("请选择竞赛类别！"), ui::Icon::None, this);
        return;
    }
    const QString code = category->text(0);
    std::optional<int> start = ui::ask_integer(QStringLiteral("请输入号码牌起始编号(1-9999)："),
                                               QStringLiteral("号码牌生成"), QStringLiteral("1"), 1, 9999, this);
    // Cancelling the input ends here, with nothing changed.
    if (!start) return;
    db::Rows existing =
        g_db.query(db::Statement("select count(*) as n from wq_xsbm where lbdm=? and user1 is not null", {code}));
    // Asks before replacing plates; a category that has none yet is numbered without the question.
    if (existing.ok() && existing.integer("n") > 0 &&
        !ui::ask_ok_cancel(QStringLiteral("当前已存在号码牌信息，是否重新生成！"), this))
        return;

    // Each participant once: the distinct account and number of an entry
    // whose school registered for the category, in school, sex and
    // registration order ("男" before "女" in the server's GBK order).
    // The entries lead and are grouped in their primary key's order
    // (account, category, number; the category is fixed), so the server
    // groups them as it reads them and sorts only the participants: grouped
    // any other way, a large category's groups go to a temporary table on
    // disk first.
    db::Rows participants = g_db.query(db::Statement(
        "select wq_xsbm.yhm,wq_xsbm.sfzh from wq_xsbm straight_join wq_bmxxb on wq_bmxxb.yhm=wq_xsbm.yhm "
        "and wq_bmxxb.mxlb=wq_xsbm.lbdm where wq_xsbm.lbdm=? group by wq_xsbm.yhm,wq_xsbm.lbdm,wq_xsbm.sfzh "
        "order by min(wq_bmxxb.xx),min(wq_xsbm.xb),min(wq_xsbm.user3),wq_xsbm.yhm,wq_xsbm.sfzh",
        {code}));
    // All plates or none: a failure leaves every plate as it was, and says so.
    const QString failed = QStringLiteral("生成号码牌失败，号码牌未作任何修改。");
    // Tested before the row count, so that a failed read is reported and not taken for a category
    // without participants.
    if (!participants.ok()) {
        ui::show_failure(g_db, failed, this);
        return;
    }
    if (participants.row_count() == 0) return;  // nothing to number ("全部" included)
    db::Transaction transaction(g_db);
    if (!transaction.begin()) {
        ui::show_failure(g_db, failed, this);
        return;
    }
    // Every participant's plate in as few requests as the server takes,
    // however large the category.
    const int total = participants.row_count();
    std::vector<db::Values> plates;
    plates.reserve(size_t(total));
    for (int i = 0; i < total; ++i) {
        db::Row p = participants.row(i);
        // With a start of 98 the first three participants get "0098", "0099" and "0100"; past 9999
        // the text grows to five digits. The value order plate, account, number must match the
        // placeholders in both forms of the update.
        plates.push_back({plate_text(*start + i), p.text("yhm"), p.text("sfzh")});
    }
    // Holds the update for a single row and the pieces of one for many rows. The first select
    // names the columns plate, yhm and sfzh, each further row adds a "union all select", and the
    // category code fills the last placeholder. No item is named, so a participant's entries in
    // several items of the category get the same plate.
    const db::RowsWrite write{"update wq_xsbm force index (primary) set user1=? where yhm=? and sfzh=? and lbdm=?",
                              {"update wq_xsbm join (", "select ? as plate,? as yhm,? as sfzh",
                               " union all select ?,?,?",
                               ") p on p.yhm=wq_xsbm.yhm and p.sfzh=wq_xsbm.sfzh set wq_xsbm.user1=p.plate "
                               "where wq_xsbm.lbdm=?",
                               {code}}};
    if (!db::write_rows(g_db, write, plates)) {
        transaction.rollback();  // before the message: no row stays locked while it shows
        ui::show_failure(g_db, failed, this);
        return;
    }
    if (!transaction.commit()) {
        ui::show_failure(g_db, failed, this);
        return;
    }
    // Success is told only after the commit. The number counts participants, not the entries
    // updated.
    ui::show_message(QStringLiteral("已成功生成%1条").arg(total), ui::Icon::None, this);
}

void DataStatisticsPage::on_export_data_statistics_entries_button_clicked() {
    // "全部" is accepted here, unlike for the statistics; any selected row will do.
    if (!chosen(category_list_)) {
        ui::show_message(QStringLiteral("请选择竞赛类别！"), ui::Icon::None, this);
        return;
    }
    if (exports::ExcelExport::workbook_run_going()) return;
    // The rows are read here, when the button is pressed, under the
    // conditions of the grid's last load; a read that fails writes no file.
    db::Rows rows = g_db.query(state.g_data_stats_sql);
    // Only a failed read stops the export; a read that finds no entries goes on with the header
    // alone.
    if (!rows.ok()) {
        ui::show_message(QStringLiteral("导出数据失败！"), ui::Icon::Error, this);
        return;
    }
    exports::ExportRequest request;
    request.workbook_template = exports::WorkbookTemplate::EntryList;
    request.columns = exports::template_header(exports::WorkbookTemplate::EntryList);
    request.dialog_parent = this;
    request.rows.reserve(rows.row_count());
    // Sixteen values in the order of the template's header, which is not the grid's: fdy follows
    // the group, and xmmc stands after the item code. Plates generated since the grid's last load
    // are included, as the rows have just been read.
    for (const db::Row& r : rows)
        request.rows.push_back({double(r.index() + 1), r.text("sfzh"), r.text("xsxm"), r.text("xb"),
                                model::format_date_ymd(r.date("csny")), r.text("nl"), r.text("xx"),
                                model::group_code::name_of(r.integer("zb")), r.text("fdy"), r.text("user1"),
                                r.text("dddw"), r.text("lbdm"), r.text("mxxm"), r.text("xmmc"), r.text("xmpl"),
                                r.text("tzbz")});
    entries_export_.export_rows_to_excel_template(std::move(request));
}

// Writes the school list as it stands on the page, without a new query and without asking for a
// category; an empty list gives a request with no rows.
void DataStatisticsPage::on_export_school_registrations_button_clicked() {
    if (exports::ExcelExport::workbook_run_going()) return;
    exports::ExportRequest request;
    request.workbook_template = exports::WorkbookTemplate::SchoolRegistration;
    request.columns = exports::template_header(exports::WorkbookTemplate::SchoolRegistration);
    request.dialog_parent = this;
    // Columns 0 to 25 by position; the account column stays behind.
    for (int i = 0; i < school_list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = school_list_->topLevelItem(i);
        exports::ExportRow values;
        // Stops before column 26, which gives 26 values a row, all as text, the running number
        // included.
        for (int c = 0; c < kSchoolAccountColumn; ++c) values.push_back(row->text(c));
        request.rows.push_back(std::move(values));
    }
    schools_export_.export_rows_to_excel_template(std::move(request));
}
