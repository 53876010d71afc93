/*
 * Opens a fixed-size dialog with three tabbed grids of entry counts, all worked out under the
 * choices copied in at construction. The constructor builds the pages, sets the labels and fills
 * the first grid; after that, each change of tab reloads the grid of the tab it lands on. The
 * loaders share the same steps: reset the grid to its header row, build one SQL statement from
 * common fragments, then write the rows from index 1 down. The first two add a yellow totals row
 * from a second query. Values are bound in the order their placeholders stand in the text, so
 * fragments must be added in reading order.
 */
#include "ranking/entry_statistics_window.h"

#include "model/code_tables.h"
#include "model/login_state.h"
#include "model/quota.h"
#include "platform/print/grid_print.h"
#include "platform/ui/controls.h"
#include "platform/ui/grid_cells.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <cmath>

using namespace controls;

namespace {

const QColor kTotalsYellow(255, 255, 0);
const QString kMale = model::sex::kMale;
const QString kFemale = model::sex::kFemale;

const QStringList kByItemHeaders{"竞赛项目", "单位总数", "总参赛人数", "男总人数", "女总人数",
                                 "总人次项", "男总人项", "女总人项"};
const std::vector<int> kByItemWidths{200, 58, 65, 58, 58, 58, 58, 58};
// Captions stand in the order in which load_entries_by_designated_unit writes its columns, and the
// widths below follow the same order.
const QStringList kByUnitHeaders{"定点单位", "参赛单位", "参赛人数", "参赛人项", "男总人数",
                                 "女总人数", "男总人项", "女总人项"};
const std::vector<int> kByUnitWidths{150, 150, 56, 56, 56, 56, 56, 56};
// The ten captions match the texts array in load_quota_compliance; the verdict, at index 9, is the
// column that gets a colour.
const QStringList kQuotaHeaders{"单位", "项目码", "项目名称", "报名人数", "男人数",
                                "女人数", "男女比例", "人数要求", "比例要求", "成功否"};
const std::vector<int> kQuotaWidths{160, 45, 160, 55, 45, 45, 55, 55, 55, 70};

// Every count of the window over the entries: schools (distinct accounts),
// entry rows and persons (distinct participant numbers), each also per sex.
void add_entry_counts(db::Statement& st) {
    // The four placeholders take male, female, male, female in that order. A boy entered in two
    // items adds 2 to entries and male_entries but 1 to persons and male_persons. The distinct
    // cases have no else, so the other sex becomes NULL and is not counted. A sum over no rows is
    // NULL, hence the coalesce; count gives 0 by itself.
    st.add("count(distinct wq_xsbm.yhm) as schools,count(*) as entries,"
           "coalesce(sum(case when wq_xsbm.xb=? then 1 else 0 end),0) as male_entries,"
           "coalesce(sum(case when wq_xsbm.xb=? then 1 else 0 end),0) as female_entries,"
           "count(distinct wq_xsbm.sfzh) as persons,"
           "count(distinct case when wq_xsbm.xb=? then wq_xsbm.sfzh end) as male_persons,"
           "count(distinct case when wq_xsbm.xb=? then wq_xsbm.sfzh end) as female_persons",
           {kMale, kFemale, kMale, kFemale});
}

// The entries joined to their school's registration (account and category
// only) under the conditions.
void add_entries_under(db::Statement& st, const db::Condition& conditions) {
    // Must directly follow a select list, and the text ends in "where", so a condition has to come
    // next. The inner join drops entries that have no registration for the same account and
    // category.
    st.add(" from wq_xsbm join wq_bmxxb on wq_bmxxb.yhm=wq_xsbm.yhm and wq_bmxxb.mxlb=wq_xsbm.lbdm where ")
        .add(conditions);
}

// The header row and the first columns stay in view while the grid scrolls.
void start_grid(QTableWidget* grid, const QStringList& headers, const std::vector<int>& widths, int fixed_columns) {
    // clear() removes the items but keeps the dimensions, so the row count is cut to 1 as well. If
    // the query that follows fails, the grid shows no rows from an earlier load.
    grid->clear();
    grid->setRowCount(1);
    set_grid_header(grid, headers);
    for (int c = 0; c < int(widths.size()); ++c) grid->setColumnWidth(c, widths[c]);
    freeze_panes(grid, 1, fixed_columns);
}

// The grid takes ownership of the new item and deletes the one it replaces, together with its
// background and text colour.
void set_cell(QTableWidget* grid, int row, int column, const QString& text) {
    grid->setItem(row, column, new QTableWidgetItem(text));
}

// A background belongs to an item, so empty cells are given one first; otherwise the yellow band
// would have gaps.
void paint_totals(QTableWidget* grid, int row) {
    for (int c = 0; c < grid->columnCount(); ++c) {
        if (!grid->item(row, c)) grid->setItem(row, c, new QTableWidgetItem);
        grid->item(row, c)->setBackground(kTotalsYellow);
    }
}

// The fraction is cut off, not rounded: 12.7 looks up group 12, and 0.9 becomes 0 and reads as
// "全部".
QString group_name(const QString& code_text) {
    qint64 code = qint64(std::trunc(db::Rows::to_real(code_text)));
    return code == 0 ? QStringLiteral("全部") : model::group_code::name_of(code);
}

}  // namespace

EntryStatisticsWindow::EntryStatisticsWindow(EntryStatisticsChoices choices, QWidget* parent)
    : QDialog(parent), choices_(std::move(choices)) {
    setObjectName("EntryStatisticsWindow");
    setWindowTitle(QStringLiteral("参赛统计"));
    setFixedSize(660, 470);

    auto* header = place<QWidget>(this, "EntryStatisticsHeader", 2, 2, 656, 72);
    title_label_ = label(header, "EntryStatisticsTitleLabel", 0, 4, 656, 29, QString());
    title_label_->setStyleSheet(QStringLiteral("color: rgb(255,128,0); font-weight: bold; font-size: 16px;"));
    condition_label_ = label(header, "EntryStatisticsConditionLabel", 4, 40, 648, 24, QString());
    condition_label_->setStyleSheet(QStringLiteral("color: rgb(255,0,0); font-size: 14px;"));

    tabs_ = place<QTabWidget>(this, "EntryStatisticsTabControl", 2, 76, 656, 392);
    // Each row describes one tab; target points at the member that receives the created grid. The
    // order of the rows fixes the tab indexes that on_entry_statistics_page_changed switches on.
    struct PageSpec {
        const char* page;
        const char* caption;
        const char* grid;
        const char* button;
        QTableWidget** target;
    };
    const PageSpec pages[] = {
        {"EntriesByItemPage", "竞赛项目参赛统计", "EntriesByItemGrid", "按钮1", &by_item_grid_},
        {"EntriesByDesignatedUnitPage", "定点单位参赛统计", "EntriesByDesignatedUnitGrid", "按钮2", &by_unit_grid_},
        {"QuotaCompliancePage", "各单位各项报名达标情况", "QuotaComplianceGrid", "按钮3", &quota_grid_},
    };
    for (const PageSpec& p : pages) {
        QWidget* page = tab_page(tabs_, QString::fromUtf8(p.page), QString::fromUtf8(p.caption));
        QTableWidget* g = grid(page, QString::fromUtf8(p.grid), 4, 4, 640, 312);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        *p.target = g;
        auto* print = button(page, QString::fromUtf8(p.button), 564, 320, 80, 24, QStringLiteral("打印"));
        // The grid pointer is captured by value, so each button prints its own page's grid after
        // the loop variables are gone.
        connect(print, &QPushButton::clicked, this, [this, g] { on_entry_statistics_print_clicked(g); });
    }

    // Labels, then page 0.
    title_label_->setText(choices_.category_name + QStringLiteral("——参赛统计"));
    condition_label_->setText(condition_text(choices_));
    // The first page is loaded by hand, and the signal is connected after it. Connected earlier, a
    // change of current tab while pages are being added could run a loader before its grid pointer
    // is set.
    load_entries_by_item();
    connect(tabs_, &QTabWidget::currentChanged, this, &EntryStatisticsWindow::on_entry_statistics_page_changed);
}

// Just a missing school reads "全部"; the unit text is shown as it was handed over.
QString EntryStatisticsWindow::condition_text(const EntryStatisticsChoices& choices) {
    return QStringLiteral("统计条件 组别：") + group_name(choices.group_code) + QStringLiteral("   定点单位：") +
           choices.unit_text + QStringLiteral("  单位：") + choices.school_name.value_or(QStringLiteral("全部"));
}

// The item category is left out because it tests wq_mxxm, a table that add_entries_under does not
// join.
db::Condition EntryStatisticsWindow::counted_entries() const {
    return db::Condition::all_of({choices_.category, choices_.group, choices_.unit, choices_.school});
}

// Returning to a tab queries again, so its figures are as fresh as the last switch. An index
// without a page, such as -1, loads nothing.
void EntryStatisticsWindow::on_entry_statistics_page_changed() {
    switch (tabs_->currentIndex()) {
    case 0: load_entries_by_item(); break;
    case 1: load_entries_by_designated_unit(); break;
    case 2: load_quota_compliance(); break;
    default: break;
    }
}

// Every item of the category with its counts in one grouped statement (an
// item without entries reads 0), then the totals row, where persons and
// entry rows swap places.
void EntryStatisticsWindow::load_entries_by_item() {
    QTableWidget* g = by_item_grid_;
    start_grid(g, kByItemHeaders, kByItemWidths, 1);
    const db::Condition entry_conditions = counted_entries();

    // The entry conditions sit inside the grouped subquery. In the outer where they would discard
    // the items whose left join found no entries.
    db::Statement items(
        "select wq_mxxm.mxxm,wq_mxxm.xmmc,coalesce(e.schools,0) as schools,coalesce(e.entries,0) as entries,"
        "coalesce(e.male_entries,0) as male_entries,coalesce(e.female_entries,0) as female_entries,"
        "coalesce(e.persons,0) as persons,coalesce(e.male_persons,0) as male_persons,"
        "coalesce(e.female_persons,0) as female_persons "
        "from wq_mxxm join wq_mxlb on wq_mxlb.lbdm=wq_mxxm.lbdm left join (select wq_xsbm.lbdm,wq_xsbm.mxxm,");
    add_entry_counts(items);
    add_entries_under(items, entry_conditions);
    items.add(" group by wq_xsbm.lbdm,wq_xsbm.mxxm) e on e.lbdm=wq_mxxm.lbdm and e.mxxm=wq_mxxm.mxxm where ")
        .add(choices_.item_category)
        .add(" order by wq_mxxm.mxxm");
    db::Rows rows = g_db.query(items);
    if (!rows.ok()) return;

    const int n = rows.row_count();
    // One header row, n items and one totals row: with 3 items the grid has 5 rows, the items in 1
    // to 3 and the totals in 4.
    g->setRowCount(n + 2);
    for (const db::Row& r : rows) {
        const int row = r.index() + 1;
        set_cell(g, row, 0, r.text("mxxm") + "." + r.text("xmmc"));
        const char* columns[] = {"schools", "entries", "male_entries", "female_entries",
                                 "persons", "male_persons", "female_persons"};
        for (int c = 0; c < 7; ++c) set_cell(g, row, c + 1, r.text(columns[c]));
    }

    const int totals = n + 1;
    set_cell(g, totals, 0, QStringLiteral("合计（去重复）："));
    paint_totals(g, totals);
    // Totals are counted afresh because distinct counts cannot be added up: a person entered in
    // two items appears once in each item's row but once in the total.
    db::Statement all("select ");
    add_entry_counts(all);
    add_entries_under(all, entry_conditions);
    db::Rows t = g_db.query(all);
    if (!t.ok() || t.row_count() == 0) return;
    const char* columns[] = {"schools", "persons", "male_persons", "female_persons",
                             "entries", "male_entries", "female_entries"};
    for (int c = 0; c < 7; ++c) set_cell(g, totals, c + 1, t.text(columns[c]));
    // Painted a second time because set_cell has just replaced the yellow items. The first
    // painting keeps the row marked if the totals query fails.
    paint_totals(g, totals);
}

// The registrations with entries under the conditions, their stored counts
// and their per-sex counts in one grouped statement; the totals row sums the
// stored counts over the distinct registrations (not over the entries, which
// would multiply them) and counts persons across schools.
void EntryStatisticsWindow::load_entries_by_designated_unit() {
    QTableWidget* g = by_unit_grid_;
    start_grid(g, kByUnitHeaders, kByUnitWidths, 1);
    const db::Condition conditions = counted_entries();

    // The stored counts csrs and user6 are repeated on each joined entry, so they are grouping
    // columns and come out once per registration.
    db::Statement regs(
        "select wq_bmxxb.yhm,wq_bmxxb.dddw,wq_bmxxb.xx,wq_bmxxb.csrs,wq_bmxxb.user6,");
    add_entry_counts(regs);
    add_entries_under(regs, conditions);
    regs.add(" group by wq_bmxxb.yhm,wq_bmxxb.dddw,wq_bmxxb.xx,wq_bmxxb.csrs,wq_bmxxb.user6"
             " order by wq_bmxxb.dddw,wq_bmxxb.xx,wq_bmxxb.yhm");
    db::Rows rows = g_db.query(regs);
    if (!rows.ok()) return;

    const int n = rows.row_count();
    g->setRowCount(n + 2);
    for (const db::Row& r : rows) {
        const int row = r.index() + 1;
        const char* columns[] = {"dddw", "xx", "csrs", "user6", "male_persons",
                                 "female_persons", "male_entries", "female_entries"};
        for (int c = 0; c < 8; ++c) set_cell(g, row, c, r.text(columns[c]));
    }

    const int totals = n + 1;
    // The distinct subquery reduces a registration with csrs 30 and 12 entries to one row, adding
    // 30 and not 360. The second subquery yields a single row that the cross join repeats beside
    // each registration, so max picks its value where sum would multiply it. With no registrations
    // the join is empty and coalesce turns the NULLs into 0.
    db::Statement sums(
        "select count(distinct r.dddw) as units,count(distinct r.yhm) as accounts,"
        "coalesce(sum(r.csrs),0) as csrs,coalesce(sum(r.user6),0) as user6,"
        "coalesce(max(e.male_persons),0) as male_persons,coalesce(max(e.female_persons),0) as female_persons,"
        "coalesce(max(e.male_entries),0) as male_entries,coalesce(max(e.female_entries),0) as female_entries "
        "from (select distinct wq_bmxxb.yhm,wq_bmxxb.dddw,wq_bmxxb.xx,wq_bmxxb.csrs,wq_bmxxb.user6");
    // The conditions are added twice, once for each subquery, with the sex values bound between
    // them.
    add_entries_under(sums, conditions);
    sums.add(") r cross join (select ");
    add_entry_counts(sums);
    add_entries_under(sums, conditions);
    sums.add(") e");
    db::Rows t = g_db.query(sums);
    if (!t.ok() || t.row_count() == 0) return;
    set_cell(g, totals, 0, QStringLiteral("定点单位数（%1）").arg(t.text("units")));
    set_cell(g, totals, 1, QStringLiteral("参赛单位数（%1）").arg(t.text("accounts")));
    const char* columns[] = {"csrs", "user6", "male_persons", "female_persons", "male_entries", "female_entries"};
    // Columns 0 and 1 hold the two captions with their counts, so the six figures start at column
    // 2. Painting comes last, once the items are in place.
    for (int c = 0; c < 6; ++c) set_cell(g, totals, c + 2, t.text(columns[c]));
    paint_totals(g, totals);
}

// One row per school name and item with entries: the counts, the ratio, the
// two requirements and the verdict in its colour, judged as the
// registration-info window judges.
void EntryStatisticsWindow::load_quota_compliance() {
    QTableWidget* g = quota_grid_;
    start_grid(g, kQuotaHeaders, kQuotaWidths, 3);
    db::Statement st(
        "select wq_bmxxb.xx,wq_xsbm.mxxm,wq_mxxm.xmmc,count(wq_xsbm.sfzh) as zs,"
        "coalesce(sum(case when wq_xsbm.xb=? then 1 else 0 end),0) as boys,"
        "coalesce(sum(case when wq_xsbm.xb=? then 1 else 0 end),0) as girls,wq_mxxm.zsbms,wq_mxxm.nnbl "
        "from wq_xsbm join wq_mxxm on wq_mxxm.lbdm=wq_xsbm.lbdm and wq_mxxm.mxxm=wq_xsbm.mxxm "
        "join wq_bmxxb on wq_bmxxb.yhm=wq_xsbm.yhm and wq_bmxxb.mxlb=wq_xsbm.lbdm where ",
        {kMale, kFemale});
    // This query joins wq_mxxm, so the category can be tested through the item. Grouping by school
    // name merges accounts that share a name into one row per item; the requirement columns are
    // grouped because they are selected without an aggregate.
    st.add(db::Condition::all_of({choices_.item_category, choices_.group, choices_.unit, choices_.school}))
        .add(" group by wq_bmxxb.xx,wq_xsbm.mxxm,wq_mxxm.xmmc,wq_mxxm.zsbms,wq_mxxm.nnbl"
             " order by wq_bmxxb.xx,wq_xsbm.mxxm");
    db::Rows rows = g_db.query(st);
    if (!rows.ok()) return;
    // There is no totals row here, just the header and the data.
    g->setRowCount(rows.row_count() + 1);
    for (const db::Row& r : rows) {
        const int row = r.index() + 1;
        model::QuotaCheck q =
            model::check_quota(r.integer("zs"), r.integer("boys"), r.integer("girls"), r.integer("zsbms"), r.text("nnbl"));
        const QString texts[] = {r.text("xx"), r.text("mxxm"), r.text("xmmc"), r.text("zs"), r.text("boys"),
                                 r.text("girls"), q.ratio_text, q.count_requirement, q.ratio_requirement,
                                 q.verdict_text};
        for (int c = 0; c < 10; ++c) set_cell(g, row, c, texts[c]);
        // The item must already exist, so the colour follows the cell loop. Without a verdict
        // colour the text keeps the default one.
        if (q.verdict_rgb) g->item(row, 9)->setForeground(QColor::fromRgb(*q.verdict_rgb));
    }
}

// The title reuses the label's text, so the printed conditions are the ones on screen.
void EntryStatisticsWindow::on_entry_statistics_print_clicked(QTableWidget* grid) {
    print::print_grid(*grid, {choices_.category_name + QStringLiteral("——") + condition_label_->text()});
}
