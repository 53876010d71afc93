/*
 * Builds the score-statistics page and carries out its operations on the records of wq_cjb:
 * computing, ranking, clearing and deleting the results of one chosen item. The choice handlers
 * store codes and conditions in `state` and `filters`, and the grid loaders build their queries
 * from the filters, so a handler has to update these before it reloads. Operations take their keys
 * from `state` and test has_chosen_item() first, because a new category empties the item list but
 * leaves the old item code in `state`. Formulas, ranking order and team sizes are read again from
 * wq_mxxm when an operation starts. Ranking and team work then goes to the runs in the ranking
 * namespace, whose result fields decide which message is shown.
 */
#include "ranking/score_statistics_page.h"

#include "model/code_tables.h"
#include "model/login_state.h"
#include "model/score_expressions.h"
#include "model/score_values.h"
#include "platform/db/column_limits.h"
#include "platform/ui/controls.h"
#include "platform/ui/grid_cells.h"
#include "platform/ui/seams.h"
#include "platform/ui/unreachable_server.h"
#include "ranking/result_runs.h"
#include "scoring/score_records.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>

using namespace controls;

namespace {

// Score columns of wq_cjb: the raw scores cj1..cj10 and the composite
// scores cj11..cj16. Column names in statements come from these lists only.
const QStringList kRawScoreColumns = {"cj1", "cj2", "cj3", "cj4", "cj5", "cj6", "cj7", "cj8", "cj9", "cj10"};
// The index is the position of the formula: piece 0 is stored in cj11, piece 5 in cj16.
// composite_assignments() indexes this list directly after its check against
// model::kMaxCompositeScores, so the limit must not exceed the length of the list.
const QStringList kCompositeColumns = {"cj11", "cj12", "cj13", "cj14", "cj15", "cj16"};

// Raw scores at or above this count as entered when the grid locks a row.
constexpr double kScoreTolerance = 1e-7;

const QColor kCompositeColour(128, 224, 0);

// Sets the header row, the widths (0 hides a column) and centres the header.
void lay_out_grid(Grid* grid, const QStringList& headers, const QList<int>& widths) {
    set_grid_header(grid, headers);
    for (int c = 0; c < grid->columnCount(); ++c) {
        // The grid is laid out again for each item with another number of columns, so the column
        // hidden last time may now hold a score. Showing each one first undoes that.
        grid->setColumnHidden(c, false);
        // Columns beyond the end of the widths list get 55, the same as a score column.
        const int w = c < widths.size() ? widths[c] : 55;
        if (w == 0)
            hide_column(grid, c);
        else
            grid->setColumnWidth(c, w);
    }
}

// Needs an item in each column of row 0, since it dereferences them unchecked. The loaders
// therefore call it after lay_out_grid(), and on their early returns too.
void centre_header(Grid* grid) {
    for (int c = 0; c < grid->columnCount(); ++c)
        grid->item(0, c)->setTextAlignment(Qt::AlignCenter);
}

// Fills a grid with its updates off, so the whole result is drawn once.
class QuietFill {
public:
    // The blocker also silences currentCellChanged, so on_individual_results_grid_cursor_moved()
    // does not run during a fill and the loader has to reset the held row itself.
    explicit QuietFill(Grid* grid) : grid_(grid), quiet_(grid) { grid_->setUpdatesEnabled(false); }
    // Runs on every way out of a loader, early returns included. The body comes before the
    // destruction of quiet_, so signals are still blocked when the updates are turned on again.
    ~QuietFill() { grid_->setUpdatesEnabled(true); }

private:
    // Not owned: the grid must outlive this object, which holds because the loaders keep it as a
    // local.
    Grid* grid_;
    QSignalBlocker quiet_;
};

}  // namespace

// The widgets are built and given their first state before any signal is connected, so
// setChecked() and set_item_chosen() below start no handler. No data is read here; enter_page()
// fills the category list.
ScoreStatisticsPage::ScoreStatisticsPage(QWidget* parent) : QWidget(parent) {
    setObjectName("ScoreStatisticsPage");
    lists_ = SelectionLists::build(this, "StatisticsCategoryList", "StatisticsItemList",
                                   QStringLiteral("组别_成绩统计_超级列表框1"), 110);
    category_list = lists_.category_list;
    item_list = lists_.item_list;
    group_list = lists_.group_list;
    unit_combo = after_label<QComboBox>(this, QStringLiteral("定点单位_成绩统计_组合框1"), QStringLiteral("4、定点单位"),
                                        8, 530, 70, 170, 22);
    school_combo =
        after_label<QComboBox>(this, QStringLiteral("学校_成绩统计_组合框1"), QStringLiteral("5、学校"), 8, 556, 70, 170, 22);
    auto* sex_box = place<QGroupBox>(this, QString(), 8, 582, 240, 44);
    sex_box->setTitle(QStringLiteral("6、性别"));
    female_radio = place<QRadioButton>(sex_box, "StatisticsFemaleRadio", 12, 18, 60, 20);
    male_radio = place<QRadioButton>(sex_box, "StatisticsMaleRadio", 84, 18, 60, 20);
    all_sexes_radio = place<QRadioButton>(sex_box, "StatisticsAllSexesRadio", 156, 18, 70, 20);
    female_radio->setText(QStringLiteral("女"));
    male_radio->setText(QStringLiteral("男"));
    all_sexes_radio->setText(QStringLiteral("全部"));
    // "全部" corresponds to an empty sex condition, which is what enter_page() and the choice of an
    // item set.
    all_sexes_radio->setChecked(true);

    label(this, QString(), 256, 2, 200, 20, QStringLiteral("成绩管理"));
    results_tab = place<QTabWidget>(this, QStringLiteral("高级选择夹5"), 256, 24, 760, 496);
    individual_page = tab_page(results_tab, "IndividualResultsPage", QStringLiteral("个人成绩"));
    individual_grid = grid<Grid>(individual_page, "IndividualResultsGrid", 4, 4, 746, 458);
    team_page = tab_page(results_tab, "TeamResultsPage", QStringLiteral("团体成绩"));
    team_grid = grid<Grid>(team_page, "TeamResultsGrid", 4, 4, 746, 458);
    freeze_panes(individual_grid, 1, 4);
    freeze_panes(team_grid, 1, 0);

    // Eight buttons to a row, counted from slot 0. Slot 9 gives row 9 / 8 = 1 and column 9 % 8 =
    // 1, so the button stands at x = 256 + 95 = 351 and y = 526 + 30 = 556.
    auto at = [this](const char* name, int slot, const char* caption) {
        const int row = slot / 8, column = slot % 8;
        return button(this, QString::fromUtf8(name), 256 + column * 95, 526 + row * 30, 90, 26,
                      QString::fromUtf8(caption));
    };
    compute_composite_button = at("统计综合成绩_超级按钮5", 0, "统计综合成绩");
    rank_results_button = at("成绩排名_超级按钮6", 1, "成绩排名");
    team_results_button = at("统计团体_超级按钮15", 2, "统计团体");
    team_places_button = at("超级按钮17", 3, "团体排名");
    edit_selected_score_button = at("修改成绩_按钮6", 4, "修改选定成绩");
    delete_selected_score_button = at("删除选定成绩_按钮7", 5, "删除选定成绩");
    clear_composite_button = at("删除综合成绩_超级按钮8", 6, "删除综合成绩");
    clear_ranking_button = at("删除排名_超级按钮7", 7, "删除排名");
    delete_all_shown_button = at("删除全部成绩_按钮17", 8, "删除全部成绩");
    clear_team_results_button = at("超级按钮16", 9, "删除团体成绩");
    print_award_list_button = at("打印成绩获奖_按钮2", 10, "打印成绩获奖");
    print_ranking_list_button = at("打印成绩名次_按钮1", 11, "打印成绩名次");
    print_team_award_list_button = at("打印团体获奖_按钮1", 12, "打印团体获奖");
    export_scores_button = at("成绩导出_超级按钮1", 13, "导出成绩");
    export_team_scores_button = at("成绩导出_超级按钮2", 14, "导出团体成绩");
    ranking_progress_label = label(this, QStringLiteral("透明标签80"), 256, 590, 370, 20, QString());
    export_progress_label = label(this, "ExportProgressLabel", 640, 590, 370, 20, QString());
    set_item_chosen(false);

    // Selection, not the current row: a list that gets the focus makes its
    // first row current without anyone choosing it.
    controls::on_choice(category_list, [this] { on_statistics_category_selected(); });
    controls::on_choice(item_list, [this] { on_statistics_item_selected(); });
    controls::on_choice(group_list, [this] { on_statistics_group_selected(); });
    // QComboBox sends activated for a choice by the user only, not for setCurrentIndex() or a
    // refill. Its index may be the one already shown, in which case the grid is simply read again.
    connect(unit_combo, &QComboBox::activated, this, &ScoreStatisticsPage::on_statistics_unit_selected);
    connect(school_combo, &QComboBox::activated, this, &ScoreStatisticsPage::on_statistics_school_selected);
    // clicked is not sent by setChecked(), nor for the button that loses its mark, so one click
    // leads to one reload. With toggled, both buttons would report the change.
    connect(male_radio, &QRadioButton::clicked, this, &ScoreStatisticsPage::on_statistics_male_radio_clicked);
    connect(female_radio, &QRadioButton::clicked, this, &ScoreStatisticsPage::on_statistics_female_radio_clicked);
    connect(all_sexes_radio, &QRadioButton::clicked, this, &ScoreStatisticsPage::on_statistics_all_sexes_radio_clicked);
    connect(individual_grid, &Grid::currentCellChanged, this,
            [this](int row) { on_individual_results_grid_cursor_moved(row); });
    // Unlike the signals of the combos and radios, this one is also sent when code changes the
    // tab, as show_individual_results() does; the handler ignores index 0 for that case.
    connect(results_tab, &QTabWidget::currentChanged, this, &ScoreStatisticsPage::on_results_tab_page_changed);
    connect(compute_composite_button, &QPushButton::clicked, this,
            &ScoreStatisticsPage::on_compute_composite_scores_clicked);
    connect(clear_composite_button, &QPushButton::clicked, this, &ScoreStatisticsPage::on_clear_composite_scores_clicked);
    connect(clear_ranking_button, &QPushButton::clicked, this, &ScoreStatisticsPage::on_clear_ranking_clicked);
    connect(clear_team_results_button, &QPushButton::clicked, this, &ScoreStatisticsPage::on_clear_team_results_clicked);
    connect(delete_all_shown_button, &QPushButton::clicked, this,
            &ScoreStatisticsPage::on_delete_all_shown_scores_clicked);
    connect(rank_results_button, &QPushButton::clicked, this, &ScoreStatisticsPage::on_rank_results_button_clicked);
    connect(team_results_button, &QPushButton::clicked, this, &ScoreStatisticsPage::on_team_results_button_clicked);
    connect(team_places_button, &QPushButton::clicked, this, &ScoreStatisticsPage::on_team_places_button_clicked);
    connect_score_edits();
}

// Returns the page to its starting state. The codes in `state` are left as they were;
// set_item_chosen(false) is what keeps the operations from using them until an item is chosen
// again.
void ScoreStatisticsPage::enter_page() {
    filters = {};
    {
        // Blocked so that emptying the lists runs no choice handler while the page is only half
        // reset.
        QSignalBlocker a(category_list), b(item_list), c(group_list), d(school_combo);
        lists_.clear();
        school_combo->clear();
    }
    clear_grid(individual_grid);
    clear_grid(team_grid);
    show_individual_results();
    set_item_chosen(false);
    load_score_statistics_page();
}

void ScoreStatisticsPage::load_score_statistics_page() {
    QSignalBlocker quiet(category_list);
    // The first column is the code and the second the name. The category handler reads them back
    // as text(0) and text(1), so the order of the columns matters.
    fill_list(category_list, g_db.query("select lbdm,lbmc from wq_mxlb order by scrq,lbdm "), {"lbdm", "lbmc"});
}

// The flag says that the item handler has run, so `state` holds the keys of the item; the second
// test covers a selection that has gone since. Disabled buttons alone would not do, because a
// double-click in a grid also starts an edit.
bool ScoreStatisticsPage::has_chosen_item() const {
    return item_chosen_ && controls::chosen_item(item_list) != nullptr;
}

// Empty when no item is selected. A code without a settings row makes
// load_individual_results_grid() stop after the header.
QString ScoreStatisticsPage::current_item_code() const {
    QTreeWidgetItem* row = controls::chosen_item(item_list);
    return row ? row->text(0) : QString();
}

QString ScoreStatisticsPage::current_item_name() const {
    QTreeWidgetItem* row = controls::chosen_item(item_list);
    return row ? row->text(1) : QString();
}

// Code and name for the questions and messages: code 12 and name 跳远 give "12、跳远". The text comes
// from the list while the statements take their keys from `state`; both name the same item because
// the item handler sets `state` from the selected row.
QString ScoreStatisticsPage::item_in_question() const {
    return current_item_code() + QStringLiteral("、") + current_item_name();
}

// Flag and buttons change together here, so a button in the list is enabled exactly while
// item_chosen_ is true. A new operation on the item's keys belongs in this list and should test
// has_chosen_item() as well.
void ScoreStatisticsPage::set_item_chosen(bool chosen) {
    item_chosen_ = chosen;
    // The buttons that act on the item of the keys; the prints and exports
    // take what the grids show.
    for (QPushButton* b : {compute_composite_button, clear_composite_button, clear_ranking_button,
                           delete_all_shown_button, clear_team_results_button, rank_results_button,
                           team_results_button, team_places_button, edit_selected_score_button,
                           delete_selected_score_button})
        b->setEnabled(chosen);
}

// Leaving the team tab also means that its grid is read again, under the filters then in force,
// when the user next opens it.
void ScoreStatisticsPage::show_individual_results() { results_tab->setCurrentIndex(0); }

// Choices ------------------------------------------------------------------

void ScoreStatisticsPage::on_statistics_category_selected() {
    QTreeWidgetItem* row = controls::chosen_item(category_list);
    if (!row) return;
    show_individual_results();
    {
        QSignalBlocker quiet(item_list);
        item_list->clear();
    }
    // Row 0 is the header, so one remaining row means an empty grid.
    individual_grid->setRowCount(1);
    // From here until an item is chosen, state.g_score_stats_item still holds the item of the
    // previous category. With the flag off, no operation can pair that code with the new category.
    set_item_chosen(false);
    const QString code = row->text(0);
    filters.g_score_stats_filter_category = db::Condition::equals("wq_bmxxb.mxlb", code);
    state.g_score_stats_category = code;
    state.g_score_stats_category_name = row->text(1);
    // The item, group, unit, school and sex choices stay until an item is
    // chosen.
    QSignalBlocker quiet(item_list);
    // Only items with cjtjf='Y' can be chosen on this page. The blocker above keeps the refill
    // from running the item handler, so the item stays unchosen until the user picks one.
    fill_list(item_list,
              g_db.query(db::Statement("select mxxm,xmmc from wq_mxxm where lbdm=? and cjtjf='Y' order by mxxm", {code})),
              {"mxxm", "xmmc"});
}

void ScoreStatisticsPage::on_statistics_item_selected() {
    QTreeWidgetItem* row = controls::chosen_item(item_list);
    if (!row) return;
    show_individual_results();
    const QString code = row->text(0);
    // A new item starts without filters. The clear_filter conditions in `state` are reset along
    // with them, because the grid reads by one set and the deletion of all shown scores by the
    // other; they have to describe the same choice.
    filters.g_score_stats_filter_group = {};
    filters.g_score_stats_filter_unit = {};
    filters.g_score_stats_filter_school = {};
    filters.g_score_stats_filter_sex = {};
    state.g_score_stats_clear_filter_group = {};
    state.g_score_stats_clear_filter_sex = {};
    filters.g_score_stats_filter_item = db::Condition::equals("wq_xsbm.mxxm", code);
    state.g_score_stats_item = code;
    state.g_score_stats_item_title = code + "." + row->text(1);
    state.g_score_stats_group_name.clear();
    state.g_score_stats_sex_text.clear();
    {
        // Selecting the first group and checking the "全部" radio below would otherwise run handlers
        // that load the grid before the item is completely set up.
        QSignalBlocker a(group_list), b(unit_combo), c(school_combo), d(male_radio), e(female_radio),
            f(all_sexes_radio);
        unit_combo->clear();
        school_combo->clear();
        // The item code alone selects the entries: the same code in another
        // category counts too.
        db::Rows groups = g_db.query(db::Statement(
            "select distinct zb from wq_xsbm where mxxm=? and yhm in (select yhm from wq_bmxxb) order by zb", {code}));
        group_list->clear();
        // This row has to stay first: on_statistics_group_selected() recognises "全部" by its index
        // 0, not by the code in the row.
        add_row(group_list, {"0", QStringLiteral("全部")});
        for (const db::Row& g : groups) add_row(group_list, {g.text("zb"), scoring::group_text(g.integer("zb"))});
        group_list->setCurrentItem(group_list->topLevelItem(0));

        // The category condition names wq_bmxxb.mxlb, so the table must appear here under its own
        // name, without an alias.
        db::Statement units("select distinct wq_bmxxb.dddw from wq_bmxxb where ");
        units.add(filters.g_score_stats_filter_category)
            .add(" and exists (select 1 from wq_xsbm where wq_xsbm.yhm=wq_bmxxb.yhm and wq_xsbm.mxxm=?)", {code})
            .add(" order by wq_bmxxb.dddw");
        fill_combo(unit_combo, g_db.query(units), {"dddw"}, ".", QStringLiteral("全部"));
        unit_combo->setCurrentIndex(0);

        fill_combo(school_combo,
                   g_db.query(db::Statement("select distinct xx from wq_bmxxb where exists (select 1 from wq_xsbm "
                                            "where wq_xsbm.yhm=wq_bmxxb.yhm and wq_xsbm.mxxm=?) order by xx",
                                            {code})),
                   {"xx"}, ".", QStringLiteral("全部"));
        school_combo->setCurrentIndex(0);

        all_sexes_radio->setChecked(true);
    }
    // `state`, the filters and the list agree on the item from this point on, so the operations
    // can be enabled and the grid loaded.
    set_item_chosen(true);
    load_individual_results_grid();
}

void ScoreStatisticsPage::on_statistics_group_selected() {
    QTreeWidgetItem* row = controls::chosen_item(group_list);
    if (!row) return;
    show_individual_results();
    if (group_list->indexOfTopLevelItem(row) == 0) {
        filters.g_score_stats_filter_group = {};
        state.g_score_stats_clear_filter_group = {};
        state.g_score_stats_group_name.clear();
    } else {
        const qint64 code = db::Rows::to_integer(row->text(0));
        filters.g_score_stats_filter_group = db::Condition::equals("wq_bmxxb.zb", code);
        // The same group code is kept in two conditions because the statements see different
        // tables. The grid query filters on wq_bmxxb.zb, whereas the deletion works on wq_cjb and
        // needs the column of the record itself.
        state.g_score_stats_clear_filter_group = db::Condition::equals("wq_cjb.zb", code);
        state.g_score_stats_group_name = row->text(1);
    }
    load_individual_results_grid();
}

void ScoreStatisticsPage::on_statistics_unit_selected(int index) {
    if (index < 0) return;
    show_individual_results();
    // Entry 0 is "全部" and gives an empty condition. Unit and school need no second condition for
    // the deletion, since that statement uses these filters inside a subquery on wq_bmxxb.
    filters.g_score_stats_filter_unit =
        index == 0 ? db::Condition() : db::Condition::equals("wq_bmxxb.dddw", unit_combo->itemText(index));
    load_individual_results_grid();
}

void ScoreStatisticsPage::on_statistics_school_selected(int index) {
    if (index < 0) return;
    show_individual_results();
    filters.g_score_stats_filter_school =
        index == 0 ? db::Condition() : db::Condition::equals("wq_bmxxb.xx", school_combo->itemText(index));
    load_individual_results_grid();
}

// An empty text stands for both sexes. Otherwise the grid filters on the sex of the entry
// (wq_xsbm.xb) and the deletion on that of the score record (wq_cjb.xb).
void ScoreStatisticsPage::on_sex_chosen(const QString& sex) {
    show_individual_results();
    if (sex.isEmpty()) {
        filters.g_score_stats_filter_sex = {};
        state.g_score_stats_clear_filter_sex = {};
    } else {
        filters.g_score_stats_filter_sex = db::Condition::equals("wq_xsbm.xb", sex);
        state.g_score_stats_clear_filter_sex = db::Condition::equals("wq_cjb.xb", sex);
    }
    state.g_score_stats_sex_text = sex;
    load_individual_results_grid();
}

void ScoreStatisticsPage::on_statistics_male_radio_clicked() {
    if (male_radio->isChecked()) on_sex_chosen(model::sex::kMale);
}

void ScoreStatisticsPage::on_statistics_female_radio_clicked() {
    if (female_radio->isChecked()) on_sex_chosen(model::sex::kFemale);
}

void ScoreStatisticsPage::on_statistics_all_sexes_radio_clicked() {
    if (all_sexes_radio->isChecked()) on_sex_chosen(QString());
}

void ScoreStatisticsPage::on_individual_results_grid_cursor_moved(int row) {
    // Qt reports row -1 when no cell is current. It is held as 0, the header row, which the edit
    // and delete handlers treat as naming no record.
    state.g_score_stats_row = std::max(row, 0);
}

void ScoreStatisticsPage::on_results_tab_page_changed(int index) {
    // The team results are read at each opening of their tab. Index 0 needs no load, because the
    // choice handlers reload the individual grid themselves.
    if (index == 1) load_team_results_grid();
}

// Grids ----------------------------------------------------------------------

void ScoreStatisticsPage::load_individual_results_grid() {
    QuietFill quiet(individual_grid);
    individual_grid->setRowCount(1);
    // The signals are blocked, so the cursor handler cannot drop the row held for the previous
    // contents; without this an edit could use a row number from the old list.
    state.g_score_stats_row = 0;

    const QTreeWidgetItem* chosen_category = controls::chosen_item(category_list);
    const QString category = chosen_category ? chosen_category->text(0) : QString();
    const QString item = current_item_code();
    db::Rows settings =
        g_db.query(db::Statement("select cjs,cjbt from wq_mxxm where lbdm=? and mxxm=?", {category, item}));
    const bool found = settings.ok() && settings.row_count() > 0;
    // Clamped before the narrowing to int, so that a huge cjs cannot wrap round into the valid
    // range. Both ends of the clamp fail the test for 1 to 10 below: a cjs of 5000 becomes 1000
    // and shows no records.
    const int raw = found ? int(std::clamp<qint64>(settings.integer("cjs"), -1, 1000)) : 0;
    const QStringList titles = model::score_titles(found ? settings.text("cjbt") : QString(), raw);
    const int c = int(titles.size());
    // Titles beyond the raw scores belong to composite scores: with cjs = 3 and five titles, raw
    // is 3 and composite is 2.
    const int composite = c - raw;
    state.g_score_stats_raw_count = raw;
    state.g_score_stats_formula_count = composite;

    QStringList headers = {QStringLiteral("序号"), QStringLiteral("参赛编号"), QStringLiteral("姓名"),
                           QStringLiteral("性别"), QStringLiteral("单位"), QStringLiteral("组别")};
    headers << titles << QStringLiteral("名次") << QStringLiteral("奖级") << QStringLiteral("用户名");
    QList<int> widths = {40, 100, 60, 35, 180, 40};
    for (int i = 0; i < c; ++i) widths << 55;
    // Width 0 hides the last column, the account, but the column must exist and stay last: the
    // edit and delete handlers read it at columnCount() - 1 as part of the record's key. They also
    // find rank and award by counting back from the end.
    widths << 40 << 70 << 0;
    lay_out_grid(individual_grid, headers, widths);
    // Raw scores have only the columns cj1 to cj10, so any other count has nothing to read and the
    // grid keeps its header alone.
    if (raw < 1 || raw > 10) {
        centre_header(individual_grid);
        return;
    }

    // The grid's columns as result columns: an empty name leaves the cell
    // empty (running number and group are written by the format below, the
    // composite columns stay empty beyond six composite titles).
    QStringList score_columns = kRawScoreColumns.mid(0, raw);
    // All or nothing: with seven composite titles none of the composite columns is read, not even
    // the first six.
    const bool composites_shown = composite >= 1 && composite <= 6;
    if (composites_shown) score_columns << kCompositeColumns.mid(0, composite);
    QStringList columns = {"", "sfzh", "xsxm", "xb", "xx", "zb"};
    columns << score_columns;
    while (columns.size() < 6 + c) columns << QString();
    // The names must match the headers one for one: six fixed columns, c score columns and these
    // three. A missing name would shift the values after it under the wrong titles.
    columns << "pm" << "jjm" << "yhm";

    // "where" is joined directly to the text of entries_with_scores_from(), which therefore has to
    // end in white space. Only records with sfyx='Y' are shown.
    db::Statement rows(db::Sql::trusted(
        "select wq_xsbm.sfzh,wq_xsbm.xsxm,wq_xsbm.xb,wq_bmxxb.xx,wq_xsbm.zb,wq_xsbm.mxxm,wq_mxxm.xmmc," +
        score_columns.join(',') + ",wq_cjb.pm,wq_cjb.jjm,wq_cjb.sfyx,wq_xsbm.yhm" +
        scoring::entries_with_scores_from().text() + "where wq_cjb.sfyx='Y'"));
    // Each condition is added after " and " whether it is set or not, so a default-constructed
    // Condition must also yield text that is valid there.
    for (const db::Condition* f : {&filters.g_score_stats_filter_category, &filters.g_score_stats_filter_item,
                                   &filters.g_score_stats_filter_group, &filters.g_score_stats_filter_unit,
                                   &filters.g_score_stats_filter_school, &filters.g_score_stats_filter_sex})
        rows.add(" and ").add(*f);
    // Clearing the ranking writes pm = 0, so records without a rank come before rank 1.
    rows.add(" order by pm");
    db::Rows result = g_db.query(rows);
    if (!result.ok()) {
        centre_header(individual_grid);
        return;
    }

    // Places of the score cells and the account. With raw = 3 and composite = 2, c is 5: raw
    // scores fill columns 6 to 8, composite scores 9 and 10, rank 11, award 12, and the account is
    // 8 + 5 = 13.
    const int first_raw = 6, first_composite = 6 + raw, account = 8 + c;
    // Remembers the row for which lock_raw was worked out, so the raw scores are scanned once for
    // a row instead of once for each cell. -1 matches no row, which forces the scan at the first
    // one.
    int locked_row = -1;
    bool lock_raw = false;
    fill_grid(individual_grid, result, columns, [&](const db::Row& r, int column, const GridCell& cell) {
        if (column == 0) {
            // Result rows count from 0 and grid row 0 is the header, so record 0 is number 1 and
            // stands in row 1. The lock and colour calls below add 1 for the same reason.
            cell->setText(QString::number(r.index() + 1));
        } else if (column == 5) {
            cell->setText(scoring::group_text(r.integer("zb")));
        } else if (column >= first_raw && column < first_composite) {
            cell->setText(model::score_text(r, columns[column]));
            if (locked_row != r.index()) {
                locked_row = r.index();
                // One raw score of 0 or more locks all raw cells of the row; the composite names
                // at the end of the list are not looked at. Scores of -1, 0, -1 lock the row,
                // since 0 is above -0.0000001, while -1, -1, -1 leave it open for typing.
                lock_raw = std::any_of(score_columns.begin(), score_columns.begin() + raw,
                                       [&](const QString& s) { return r.real(s) >= -kScoreTolerance; });
            }
            if (lock_raw) lock_cell(individual_grid, r.index() + 1, column);
        } else if (composites_shown && column >= first_composite && column < first_composite + composite) {
            cell->setText(model::score_text(r, columns[column]));
            set_cell_background(individual_grid, r.index() + 1, column, kCompositeColour);
        } else if (column == account) {
            // Locked although hidden, because its text is used as a key by the edit and delete
            // handlers.
            lock_cell(individual_grid, r.index() + 1, column);
        }
    });
    centre_header(individual_grid);
}

void ScoreStatisticsPage::load_team_results_grid() {
    QuietFill quiet(team_grid);
    team_grid->setRowCount(1);
    lay_out_grid(team_grid,
                 {QStringLiteral("参赛编号"), QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("单位"),
                  QStringLiteral("组别"), QStringLiteral("名次"), QStringLiteral("名次和"), QStringLiteral("团体名次"),
                  QStringLiteral("团体奖级"), QStringLiteral("用户名")},
                 {150, 60, 35, 180, 40, 40, 70, 70, 70, 0});
    // Only records with a rank sum are listed, the same test by which place_teams() finds its
    // teams. The joins also bring in wq_bmxxb and wq_xsbm, which the category, item and group
    // conditions name.
    db::Statement rows(
        "select wq_cjb.sfzh,wq_cjb.xsxm,wq_cjb.xb,wq_bmxxb.xx,wq_cjb.zb,wq_cjb.pm,wq_cjb.ttmch,wq_cjb.ttmc,wq_cjb.ttjj,"
        "wq_cjb.yhm from wq_cjb join wq_bmxxb on wq_bmxxb.yhm=wq_cjb.yhm and wq_bmxxb.mxlb=wq_cjb.lbdm "
        "join wq_xsbm on wq_xsbm.yhm=wq_cjb.yhm and wq_xsbm.lbdm=wq_cjb.lbdm and wq_xsbm.mxxm=wq_cjb.mxxm "
        "and wq_xsbm.sfzh=wq_cjb.sfzh where wq_cjb.ttmch<>0");
    // The unit, school and sex filters are left out, so a team is listed with its members of both
    // sexes whatever is chosen there.
    for (const db::Condition* f : {&filters.g_score_stats_filter_category, &filters.g_score_stats_filter_item,
                                   &filters.g_score_stats_filter_group})
        rows.add(" and ").add(*f);
    // The school after the rank sum keeps teams apart when two schools in a group have the same
    // sum; within a school the members follow by rank.
    rows.add(" order by wq_cjb.zb,ttmch,xx,pm");
    db::Rows result = g_db.query(rows);
    if (result.ok())
        fill_grid(team_grid, result, {"sfzh", "xsxm", "xb", "xx", "zb", "pm", "ttmch", "ttmc", "ttjj", "yhm"},
                  [](const db::Row& r, int column, const GridCell& cell) {
                      // The text must come from group_text(): after an edit,
                      // on_team_results_grid_double_clicked() finds the rows of the team by
                      // comparing this cell with group_text() of the saved group.
                      if (column == 4) cell->setText(scoring::group_text(r.integer("zb")));
                      if (column >= 4) cell->setTextAlignment(Qt::AlignCenter);
                  });
    centre_header(team_grid);
}

// Operations on the item's results --------------------------------------------

namespace {

// The set list of the composite-score update from an item's stored formula:
// split at the ASCII bar only, 1 to 6 pieces, each parsed on its own, so that
// the SQL is generated from the parse and never taken from the text. Nothing
// when a piece does not parse; *why says what is wrong.
std::optional<QString> composite_assignments(const QString& formula, QString* why) {
    // An empty formula still gives one piece, an empty one, and so goes to the parser rather than
    // producing an empty set list.
    const QStringList pieces = formula.split(QLatin1Char('|'));
    // Has to come before the loop, which uses the number of the piece as an index into
    // kCompositeColumns.
    if (pieces.size() > model::kMaxCompositeScores) {
        *why = QStringLiteral("最多%1个公式").arg(model::kMaxCompositeScores);
        return std::nullopt;
    }
    QStringList assignments;
    for (int i = 0; i < pieces.size(); ++i) {
        QString error;
        auto piece = model::parse_score_formula(pieces[i], &error);
        // A full-width bar is no separator here: such a piece parses as two.
        if (piece && piece->piece_count() != 1) error = QStringLiteral("不能含有“｜”");
        // The number of the piece is named only when there are several: an error in the second of
        // three reads "第2个公式：…", an error in a single formula appears as it is.
        if (!piece || piece->piece_count() != 1) {
            *why = pieces.size() == 1 ? error : QStringLiteral("第%1个公式：%2").arg(i + 1).arg(error);
            return std::nullopt;
        }
        assignments << kCompositeColumns[i] + "=" + piece->piece_sql(0).text();
    }
    // Two pieces give "cj11=…,cj12=…". Columns without a piece are not in the list, so cj13 to
    // cj16 keep the values they had.
    return assignments.join(',');
}

}  // namespace

void ScoreStatisticsPage::on_compute_composite_scores_clicked() {
    if (!has_chosen_item()) return;
    if (!ui::ask_ok_cancel(QStringLiteral("是否对当前项目：") + item_in_question() + QStringLiteral("，进行排序吗？"), this))
        return;
    const QString failed = QStringLiteral("统计综合成绩失败，综合成绩未作任何修改。");
    // Read after the question has been answered, so the formula in use is the one stored at that
    // moment and not one remembered from loading the grid.
    db::Rows item = g_db.query(db::Statement("select cjgs from wq_mxxm where lbdm=? and mxxm=?",
                                             {state.g_score_stats_category, state.g_score_stats_item}));
    if (!item.ok()) {
        ui::show_failure(g_db, failed, this);
        return;
    }
    // The item deleted meanwhile: nothing to compute.
    if (item.row_count() == 0) return;
    QString why;
    auto assignments = composite_assignments(item.text("cjgs"), &why);
    if (!assignments) {
        ui::show_message(QStringLiteral("项目") + item_in_question() + QStringLiteral("的综合成绩公式不能使用（") + why +
                             QStringLiteral("），没有统计任何成绩。请在项目管理中改正公式后再统计。"),
                         ui::Icon::None, this);
        return;
    }
    // Composite scores are ranked as 4-byte reals: a result beyond their
    // range (or beyond a double's, which the server refuses) is not stored.
    const QString overflow = QStringLiteral("项目") + item_in_question() +
                             QStringLiteral("的综合成绩超出可保存的数值范围，没有统计任何成绩。请改正该项目的成绩或公式后再统计。");
    const db::Values keys{state.g_score_stats_category, state.g_score_stats_item};
    // The server computes the scores in the update and the range check reads them afterwards
    // within the same transaction. Scores out of range are thus found before the commit and can
    // still be undone.
    db::Transaction transaction(g_db);
    // Rolled back before any message, so that no row stays locked while it shows.
    auto refuse = [&](const QString& message) {
        transaction.rollback();
        ui::show_message(message, ui::Icon::None, this);
    };
    if (!transaction.begin()) return refuse(failed);
    db::Outcome done =
        g_db.execute(db::Statement(db::Sql::trusted("update wq_cjb set " + *assignments + " where lbdm=? and mxxm=?"), keys));
    // An overflow is told from other failures by the words "out of range" in the server's error
    // text. A server that words it differently leads to the general failure message; the scores
    // are rolled back either way.
    if (!done.ok) return refuse(done.error.contains(QLatin1String("out of range")) ? overflow : failed);
    if (done.affected_rows == 0) return;  // no records: nothing computed
    QStringList beyond;
    // Splits the formula as composite_assignments() does, so each column just written gets its
    // test: two pieces give "abs(cj11)>=? or abs(cj12)>=?". Testing the other columns too would
    // let old values refuse the new ones.
    for (int i = 0; i < int(item.text("cjgs").split(QLatin1Char('|')).size()); ++i)
        beyond << "abs(" + kCompositeColumns[i] + ")>=?";
    db::Statement check(db::Sql::trusted("select count(*) as n from wq_cjb where lbdm=? and mxxm=? and (" +
                                         beyond.join(" or ") + ")"),
                        keys);
    // The limits are bound after the two keys, in the order of the question marks in the text, one
    // for each test.
    for (int i = 0; i < beyond.size(); ++i) check.bind(db::kReal4Limit);
    db::Rows outside = g_db.query(check);
    if (!outside.ok()) return refuse(failed);
    if (outside.integer("n") > 0) return refuse(overflow);
    if (!transaction.commit()) return refuse(failed);
    load_individual_results_grid();
    ui::show_message(QStringLiteral("综合成绩统计成功！"), ui::Icon::None, this);
}

// Asks, then runs a single statement, which needs no transaction of its own. False covers a
// cancelled question, a failure and no matching record alike; the callers then return without
// reloading or reporting success.
bool ScoreStatisticsPage::ask_and_run(const QString& question, const db::Statement& statement) {
    if (!has_chosen_item() || !ui::ask_ok_cancel(question, this)) return false;
    db::Outcome done = g_db.execute(statement);
    // No row matched: another client deleted the item's records meanwhile.
    return done.ok && done.affected_rows > 0;
}

// Sets only the composite scores to 0. Ranks and team sums worked out from them stay until they
// are cleared or computed again.
void ScoreStatisticsPage::on_clear_composite_scores_clicked() {
    if (!ask_and_run(QStringLiteral("是否要删除当前项目：") + item_in_question() + QStringLiteral("，的综合成绩吗？"),
                     db::Statement("update wq_cjb set cj11=0,cj12=0,cj13=0,cj14=0,cj15=0,cj16=0 where lbdm=? and mxxm=?",
                                   {state.g_score_stats_category, state.g_score_stats_item})))
        return;
    load_individual_results_grid();
    ui::show_message(QStringLiteral("删除综合成绩成功！"), ui::Icon::None, this);
}

// Resets the three columns that ranking::rank_item() writes. The team sums in ttmch, added up from
// pm, are not touched.
void ScoreStatisticsPage::on_clear_ranking_clicked() {
    if (!ask_and_run(QStringLiteral("确实要删除当前项目：") + item_in_question() + QStringLiteral("，的排名吗？"),
                     db::Statement("update wq_cjb set pm=0,jjh=0,jjm='' where lbdm=? and mxxm=?",
                                   {state.g_score_stats_category, state.g_score_stats_item})))
        return;
    load_individual_results_grid();
    ui::show_message(QStringLiteral("删除排名成功！！！"), ui::Icon::None, this);
}

// Resets what compute_team_results() and place_teams() write. Zeroing ttpm matters for the next
// run, which counts positions left by an earlier one when it decides whether a team is complete.
// With ttmch at 0 the records also drop out of the team grid and of the placing.
void ScoreStatisticsPage::on_clear_team_results_clicked() {
    if (!ask_and_run(QStringLiteral("是否要对当前项目：") + item_in_question() + QStringLiteral("，删除团体排名吗？"),
                     db::Statement("update wq_cjb set ttpm=0,ttcj1=0,ttcj2=0,ttcj3=0,ttcj4=0,ttcj5=0,ttcj6=0,ttmch=0,"
                                   "ttmc=0,ttjj='',ttjjh=0 where lbdm=? and mxxm=?",
                                   {state.g_score_stats_category, state.g_score_stats_item})))
        return;
    ui::show_message(QStringLiteral("删除团体成绩成功！"), ui::Icon::None, this);
}

void ScoreStatisticsPage::on_delete_all_shown_scores_clicked() {
    // The record's own group and sex, the form's unit and school; records
    // not yet saved go with the listed ones.
    db::Statement remove("delete from wq_cjb where lbdm=? and mxxm=?",
                         {state.g_score_stats_category, state.g_score_stats_item});
    remove.add(" and ").add(state.g_score_stats_clear_filter_group);
    remove.add(" and ").add(state.g_score_stats_clear_filter_sex);
    // Unit and school are columns of wq_bmxxb, so they select accounts in a subquery. The table
    // keeps its own name there because the filter conditions are written with it, and the bracket
    // is closed only after the last condition.
    remove.add(" and yhm in (select wq_bmxxb.yhm from wq_bmxxb where wq_bmxxb.mxlb=?", {state.g_score_stats_category});
    remove.add(" and ").add(filters.g_score_stats_filter_unit);
    remove.add(" and ").add(filters.g_score_stats_filter_school).add(")");
    // The statement is complete before the question is asked, so it deletes by the filters in
    // force at the click.
    if (!ask_and_run(QStringLiteral("是否真的要删除当前表格中的所有成绩吗?"), remove)) return;
    ui::show_message(QStringLiteral("删除成功！"), ui::Icon::None, this);
    individual_grid->setRowCount(1);
}

// Ranking and teams -------------------------------------------------------------

namespace {

const QString kRankingFailed = QStringLiteral("成绩排名失败，排名未作任何修改。");

// An item's stored ranking order that does not parse is never run.
QString unusable_order_message(const QString& item, const QString& why, const QString& nothing_done) {
    // nothing_done must be a whole sentence with its own full stop, as the advice follows it
    // directly.
    return QStringLiteral("项目") + item + QStringLiteral("的排名方式不能使用（") + why + QStringLiteral("），") +
           nothing_done + QStringLiteral("请在项目管理中改正排名方式后再试。");
}

// Clamped before the narrowing to int: 5000000000 becomes 1000000 instead of wrapping to some
// other number. The bounds also keep the later sum of boys and girls within an int.
int whole_number(const db::Rows& row, const char* column) {
    return int(std::clamp<qint64>(row.integer(column), -1000000, 1000000));
}

}  // namespace

void ScoreStatisticsPage::on_rank_results_button_clicked() {
    if (!has_chosen_item()) return;
    if (!ui::ask_ok_cancel(QStringLiteral("是否要对当前项目：") + item_in_question() + QStringLiteral("，进行排名吗？"), this))
        return;
    // Settings that cannot be read (a failing server) rank nothing, and say
    // so; an item deleted meanwhile ranks nothing with a count of 0.
    db::Rows item = g_db.query(db::Statement("select pmfs,pmfs1,pmfs2 from wq_mxxm where lbdm=? and mxxm=?",
                                             {state.g_score_stats_category, state.g_score_stats_item}));
    if (!item.ok()) {
        ui::show_failure(g_db, kRankingFailed, this);
        return;
    }
    ranking_progress_label->setText(QStringLiteral("* 正在排名请稍候……"));
    // The page does not return to the event loop before the run ends.
    ranking_progress_label->repaint();
    // pmfs is the order text, pmfs1 the scope and pmfs2 the partition.
    rank_item_results(item.text("pmfs"), whole_number(item, "pmfs1"), whole_number(item, "pmfs2"));
}

// Each way out clears the progress label that the click handler set; a new return has to do the
// same, or the page would go on saying that ranking is under way.
void ScoreStatisticsPage::rank_item_results(const QString& order_text, int scope, int partition) {
    if (!has_chosen_item()) {
        ranking_progress_label->clear();
        return;
    }
    QString why;
    const std::optional<model::RankingOrder> order = model::parse_stored_ranking_order(order_text, &why);
    if (!order) {
        ranking_progress_label->clear();
        ui::show_message(unusable_order_message(item_in_question(), why, QStringLiteral("没有写入任何排名。")),
                         ui::Icon::None, this);
        return;
    }
    // Scope 1 ranks all records together, 2 by dddw and 3 by xx; partition 1 splits these further
    // by group and sex, 2 by group, 3 by sex. Any other number, such as scope 4, writes nothing
    // and sets neither flag, so the message below shows 0.
    const ranking::RankingRun run =
        ranking::rank_item(g_db, state.g_score_stats_category, state.g_score_stats_item, *order, scope, partition);
    if (run.overflow || run.failed) {
        ranking_progress_label->clear();
        ui::show_message(run.overflow ? QStringLiteral("项目") + item_in_question() +
                                            QStringLiteral("的综合成绩超出可保存的数值范围，没有写入任何排名。"
                                                           "请改正该项目的成绩或公式，重新统计综合成绩后再排名。")
                                      : ui::failure_message(g_db, kRankingFailed),
                         ui::Icon::None, this);
        return;
    }
    load_individual_results_grid();
    ranking_progress_label->clear();
    // The number of records that received a rank.
    ui::show_message(QString::number(run.written), ui::Icon::None, this);
}

void ScoreStatisticsPage::on_team_results_button_clicked() {
    if (!has_chosen_item()) return;
    if (!ui::ask_ok_cancel(QStringLiteral("是否要对当前项目：") + item_in_question() + QStringLiteral("，进行团体排名吗？"),
                           this))
        return;
    db::Rows item = g_db.query(db::Statement("select sftt,hhtt,boytt,girltt,pmfs from wq_mxxm where lbdm=? and mxxm=?",
                                             {state.g_score_stats_category, state.g_score_stats_item}));
    // Without its settings no team can be formed: a run with sizes 0 would
    // "complete" an empty team at every school.
    if (!item.ok()) {
        if (item.connection_lost()) ui::show_unreachable_server(this);
        return;
    }
    if (item.row_count() == 0) return;
    // Only the exact text "N" turns team results off; other values go on to the team sizes.
    if (item.text("sftt") == QLatin1String("N")) {
        ui::show_message(QStringLiteral("当前项目团体成绩无需统计！"), ui::Icon::None, this);
        return;
    }
    compute_team_results(whole_number(item, "hhtt"), whole_number(item, "boytt"), whole_number(item, "girltt"),
                         item.text("pmfs"));
}

void ScoreStatisticsPage::compute_team_results(int mixed_size, int boys, int girls, const QString& order_text) {
    if (!has_chosen_item()) return;
    const QString none = QStringLiteral("无团体队，统计团体不成功！");
    // A team of no members is no team.
    if (mixed_size == 0 && boys + girls == 0) {
        ui::show_message(none, ui::Icon::None, this);
        return;
    }
    model::RankingOrder order;
    // Only a mixed team is chosen by the stored order. Teams of boys and girls are picked by the
    // rank already in pm, so an order that cannot be parsed does not stop them.
    if (mixed_size != 0) {
        QString why;
        std::optional<model::RankingOrder> parsed = model::parse_stored_ranking_order(order_text, &why);
        if (!parsed) {
            ui::show_message(unusable_order_message(item_in_question(), why, QStringLiteral("没有统计团体成绩。")),
                             ui::Icon::None, this);
            return;
        }
        order = *parsed;
    }
    // The item has to be ranked before this. The team's rank sum ttmch is added up from pm, and
    // with pm at 0 throughout it is 0, which hides the team from the team grid and from
    // place_teams().
    const ranking::TeamRun run = ranking::compute_team_results(g_db, state.g_score_stats_category,
                                                               state.g_score_stats_item, mixed_size, boys, girls, order);
    // No teams can mean a failed run or no complete team. A lost connection is reported first, so
    // that it does not appear as a lack of teams.
    if (run.teams < 1 && ui::show_if_unreachable(g_db, this)) return;
    ui::show_message(run.teams >= 1 ? QStringLiteral("统计团体成功！") : none, ui::Icon::None, this);
}

void ScoreStatisticsPage::on_team_places_button_clicked() {
    if (!has_chosen_item()) return;
    const ranking::PlacesRun run = ranking::place_teams(g_db, state.g_score_stats_category, state.g_score_stats_item);
    // Tested before the record count, because records is also 0 when the read failed.
    if (!run.read) {
        ui::show_if_unreachable(g_db, this);
        return;
    }
    if (run.records == 0) {
        ui::show_message(QStringLiteral("无团体单位排名！！！"), ui::Icon::None, this);
        return;
    }
    // placed is set only after the commit, so a value above 0 means that the places are stored.
    ui::show_message(run.placed > 0 ? QStringLiteral("团体排名成功")
                                    : ui::failure_message(g_db, QStringLiteral("团体排名失败")),
                     ui::Icon::None, this);
}
