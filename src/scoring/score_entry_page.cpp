/*
 * Runs the page where a category, then an item, is chosen and the participants' raw scores are
 * shown, typed and uploaded. Each choice sets one condition in filters, and the grid is reloaded
 * from all of them together. The item chosen also decides the score columns and, through its entry
 * mode, what the page allows. Uploading copies the grid into a snapshot on the GUI thread, stores
 * it on a worker thread and comes back through a queued call that reports, reloads and restores
 * unsaved typing. At most one upload runs at a time, guarded by uploading_.
 */
#include "scoring/score_entry_page.h"

#include "model/code_tables.h"
#include "model/login_state.h"
#include "platform/ui/controls.h"
#include "platform/ui/grid_cells.h"
#include "platform/ui/seams.h"
#include "scoring/score_records.h"

#include <QComboBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>

using namespace controls;

namespace {

const QColor kLockedBackground(230, 230, 230);
// Items with exactly five raw scores show their stored rows darker.
const QColor kLockedFiveScoresBackground(128, 128, 128);
constexpr int kFiveScores = 5;

const QString kUploadCaption = QStringLiteral("上传成绩");
const QString kUploadingCaption = QStringLiteral("正在上传……");

// What one entry mode shows and permits: upload and competition enable their buttons, editable
// lets score cells be typed in.
struct ModeSettings {
    QString label;
    bool upload, competition, editable;
};

// ScoreEntryMode: what each entry mode allows on the page.
const ModeSettings* mode_settings(int mode) {
    static const ModeSettings modes[] = {
        {QStringLiteral("（录入方式：手工录入<录入时可按TAB跳格>）"), true, false, true},
        {QStringLiteral("（录入方式：竞赛录入）"), false, true, false},
        {QStringLiteral("（录入方式：手工及竞赛都可）"), true, true, true},
    };
    // Modes count from 1, the table from 0: mode 2 is modes[1]. Any other number gives null, which
    // callers must check.
    return mode >= 1 && mode <= 3 ? &modes[mode - 1] : nullptr;
}

// A tree can have a current row that is not selected, for instance after its selection was
// cleared. Such a row does not count as a choice here and gives an empty code.
QString current_code(const QTreeWidget* list) {
    const QTreeWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? item->text(0) : QString();
}

bool has_selected_row(const QTreeWidget* list) { return !list->selectedItems().isEmpty(); }

}  // namespace

// Builds the widgets first and connects them last. No data is loaded here; enter_page() does that
// each time it is called.
ScoreEntryPage::ScoreEntryPage(QWidget* parent) : QWidget(parent) {
    setObjectName("ScoreEntryPage");
    lists_ = SelectionLists::build(this, "ScoreEntryCategoryList", "ScoreEntryItemList",
                                   QStringLiteral("组别_成绩录入_超级列表框2"), 120);
    category_list = lists_.category_list;
    item_list = lists_.item_list;
    group_list = lists_.group_list;
    school_combo = after_label<QComboBox>(this, "学校_成绩录入_组合框2", QStringLiteral("4、学校"), 8, 544, 60, 180, 22);

    auto* sex_box = place<QGroupBox>(this, QStringLiteral("成绩录入_分组框1"), 8, 572, 240, 46);
    sex_box->setTitle(QStringLiteral("5、性别"));
    female_radio = place<QRadioButton>(sex_box, QStringLiteral("成绩录入_单选框1"), 10, 20, 60, 20);
    female_radio->setText(QStringLiteral("女"));
    male_radio = place<QRadioButton>(sex_box, QStringLiteral("成绩录入_单选框2"), 80, 20, 60, 20);
    male_radio->setText(QStringLiteral("男"));
    all_sexes_radio = place<QRadioButton>(sex_box, QStringLiteral("成绩录入_单选框3"), 150, 20, 70, 20);
    all_sexes_radio->setText(QStringLiteral("全部"));
    all_sexes_radio->setChecked(true);

    label(this, QStringLiteral("透明标签72"), 256, 8, 70, 22, QStringLiteral("成绩录入"));
    sort_combo = after_label<QComboBox>(this, "排序_成绩录入_组合框1", QStringLiteral("6、排序方式"), 330, 8, 80, 200, 22);
    entry_mode_label = label(this, "透明标签111", 620, 8, 390, 22, QString());
    grid = controls::grid<Grid>(this, "ScoreEntryGrid", 256, 36, 754, 520);
    grid->setAccessibleName(QStringLiteral("成绩录入"));
    // Nothing can be edited until an item is chosen and its entry mode allows typing.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setTabKeyNavigation(true);

    search_box = place<QLineEdit>(this, "ScoreEntrySearchBox", 256, 564, 130, 24);
    search_box->setAccessibleName(QStringLiteral("查询"));
    search_button = button(this, "ScoreEntrySearchButton", 390, 564, 60, 24, QStringLiteral("查询"));
    upload_button = button(this, "UploadScoresButton", 460, 564, 80, 24, kUploadCaption);
    competition_button = button(this, "CompetitionButton", 546, 564, 80, 24, QStringLiteral("竞    赛"));
    progress_button = button(this, "ScoreEntryProgressButton", 632, 564, 80, 24, QStringLiteral("录入信息"));
    export_button = button(this, "ExportScoresButton", 718, 564, 80, 24, QStringLiteral("导出成绩"));
    import_button = button(this, "ImportScoresButton", 804, 564, 130, 24, QStringLiteral("从EXCEL导入成绩"));
    status_label = label(this, "ScoreEntryStatusLabel", 256, 594, 754, 22, QString());

    // The lists act on the user's selection only: every fill from code runs
    // under a signal blocker.
    controls::on_choice(category_list, [this] { on_score_entry_category_selected(); });
    controls::on_choice(item_list, [this] { on_score_entry_item_selected(); });
    controls::on_choice(group_list, [this] { on_score_entry_group_selected(); });
    connect(school_combo, &QComboBox::activated, this, &ScoreEntryPage::on_score_entry_school_selected);
    // activated fires again when the user picks the entry already shown, so
    // that a second choice of the custom order checks again.
    connect(sort_combo, &QComboBox::activated, this, &ScoreEntryPage::on_score_entry_sort_order_selected);
    connect(male_radio, &QRadioButton::clicked, this, &ScoreEntryPage::on_score_entry_male_radio_clicked);
    connect(female_radio, &QRadioButton::clicked, this, &ScoreEntryPage::on_score_entry_female_radio_clicked);
    connect(all_sexes_radio, &QRadioButton::clicked, this, &ScoreEntryPage::on_score_entry_all_sexes_radio_clicked);
    connect(search_button, &QPushButton::clicked, this, &ScoreEntryPage::on_score_entry_search_clicked);
    connect(grid, &Grid::currentCellChanged, this, &ScoreEntryPage::on_score_entry_grid_cursor_moved);
    // The double-click is passed on through the page's own signal, which the next line connects to
    // the page's handler.
    connect(grid, &Grid::cellDoubleClicked, this, &ScoreEntryPage::grid_double_clicked);
    connect(this, &ScoreEntryPage::grid_double_clicked, this, &ScoreEntryPage::on_score_entry_grid_double_clicked);
    connect(competition_button, &QPushButton::clicked, this, &ScoreEntryPage::on_competition_button_clicked);
    connect(upload_button, &QPushButton::clicked, this, &ScoreEntryPage::on_upload_scores_button_clicked);
    connect_workbook_buttons();
}

// The worker calls back through this page, so it must have ended before the page goes. Destroying
// a std::thread that is still joinable would also end the program. A finish call already queued is
// dropped by Qt together with the page.
ScoreEntryPage::~ScoreEntryPage() { join_upload(); }

// The grid holds six identity columns, the scores and the account column: 10 columns mean 3
// scores. The lower bound covers a grid whose columns have not been set yet.
int ScoreEntryPage::grid_score_count() const { return std::max(0, grid->columnCount() - kNonScoreColumns); }
// The account column comes last, so its index moves with the score count: 9 for three scores, 11
// for five.
int ScoreEntryPage::account_column() const { return grid->columnCount() - 1; }

// Returns the page to its starting state: no filters, empty lists and grid, and only the
// categories read afresh. The combo boxes need no signal blocker because activated fires for the
// user's choices only.
void ScoreEntryPage::enter_page() {
    filters = {};
    {
        const QSignalBlocker b1(category_list), b2(item_list), b3(group_list);
        lists_.clear();
    }
    school_combo->clear();
    sort_combo->clear();
    clear_grid(grid);
    entry_mode_label->clear();
    load_score_entry_page();
}

void ScoreEntryPage::load_score_entry_page() {
    const QSignalBlocker blocker(category_list);
    fill_list(category_list, g_db.query("select lbdm,lbmc from wq_mxlb where sfqy='Y' order by lbdm"),
              {"lbdm", "lbmc"});
}

// The forms that name the unit the account runs; an account that runs none
// sees the forms that name none. Bound even when empty.
db::Condition ScoreEntryPage::unit_condition() const {
    return db::Condition::equals("wq_bmxxb.dddw", g_user_designated_unit);
}

// Joins the page's five filters. A default-made condition is how a filter says "all", as the
// group, school and sex handlers use it.
db::Condition ScoreEntryPage::list_conditions() const {
    return db::Condition::all_of({filters.g_score_entry_filter_category, filters.g_score_entry_filter_item,
                                  filters.g_score_entry_filter_group, filters.g_score_entry_filter_school,
                                  filters.g_score_entry_filter_sex});
}

// Changes only the buttons. The sex filter itself is reset where an item is chosen.
void ScoreEntryPage::check_all_sexes() {
    const QSignalBlocker b1(male_radio), b2(female_radio), b3(all_sexes_radio);
    all_sexes_radio->setChecked(true);
}

// Empties whatever depended on the former category before listing the new items. The grid stays
// empty until an item is chosen.
void ScoreEntryPage::on_score_entry_category_selected() {
    if (!has_selected_row(category_list)) return;
    state.g_score_entry_category = current_code(category_list);
    {
        const QSignalBlocker b1(item_list), b2(group_list);
        item_list->clear();
        group_list->clear();
    }
    school_combo->clear();
    check_all_sexes();
    status_label->clear();
    clear_grid(grid);
    // The conditions of the former item, group, school and sex are left alone here; choosing an
    // item replaces or resets them.
    filters.g_score_entry_filter_category = db::Condition::equals("wq_bmxxb.mxlb", state.g_score_entry_category);
    // Kept apart from filters, which enter_page() resets while it leaves this copy in state alone.
    state.g_score_entry_progress_filter_category = filters.g_score_entry_filter_category;
    const QSignalBlocker blocker(item_list);
    fill_list(item_list,
              g_db.query(db::Statement("select mxxm,xmmc from wq_mxxm where lbdm=? and cjtjf='Y' order by mxxm",
                                       {state.g_score_entry_category})),
              {"mxxm", "xmmc"});
}

// Resets group, school, sex and sort order to their first choice, offers the groups and schools
// found among the item's entries, applies its entry mode and loads the grid once at the end. The
// controls are set without triggering their handlers, which would each load the grid again.
void ScoreEntryPage::on_score_entry_item_selected() {
    if (!has_selected_row(item_list)) return;
    state.g_score_entry_item = current_code(item_list);
    state.g_score_entry_titles.clear();
    {
        const QSignalBlocker blocker(group_list);
        group_list->clear();
    }
    filters.g_score_entry_filter_group = {};
    filters.g_score_entry_filter_school = {};
    filters.g_score_entry_filter_sex = {};
    filters.g_score_entry_filter_item = db::Condition::equals("wq_xsbm.mxxm", state.g_score_entry_item);
    school_combo->clear();
    sort_combo->clear();

    // Leaves out group, school and sex, so that the lists offer every group and school the item
    // has within this unit.
    db::Condition entries = db::Condition::all_of(
        {filters.g_score_entry_filter_category, filters.g_score_entry_filter_item, unit_condition()});
    {
        const QSignalBlocker blocker(group_list);
        // Must stay the first row: the group handler takes row 0 as "no group filter" by its
        // position, not by its code.
        add_row(group_list, {"0", QStringLiteral("全部")});
        db::Rows groups = g_db.query(
            db::Statement(db::Sql("select distinct wq_xsbm.zb") + scoring::entries_from() + "where ")
                .add(entries));
        for (const db::Row& g : groups)
            add_row(group_list, {g.text("zb"), model::group_code::name_of(g.integer("zb"))});
        group_list->topLevelItem(0)->setSelected(true);
        group_list->setCurrentItem(group_list->topLevelItem(0));
    }
    fill_combo(school_combo,
               g_db.query(db::Statement(db::Sql("select distinct wq_bmxxb.xx") + scoring::entries_from() + "where ")
                              .add(entries)
                              .add(" order by wq_bmxxb.xx")),
               {"xx"}, {}, QStringLiteral("全部"));
    // Entry 0 stands for all schools, which agrees with the school filter emptied above.
    school_combo->setCurrentIndex(0);
    check_all_sexes();
    sort_combo->addItems(model::entry_sort_order::texts());
    sort_combo->setCurrentIndex(0);
    // Keeps the stored order in step with the entry just shown in the combo box.
    state.g_score_entry_order_by = model::entry_sort_order::order_by_at(0);

    db::Rows item = g_db.query(db::Statement("select cjs,lc,lrfs from wq_mxxm where lbdm=? and mxxm=?",
                                             {current_code(category_list), state.g_score_entry_item}));
    if (item && item.row_count() > 0) {
        state.g_score_entry_score_count = int(item.integer("cjs"));
        state.g_score_entry_rounds = int(item.integer("lc"));
        state.g_score_entry_mode = int(item.integer("lrfs"));
        apply_entry_mode(state.g_score_entry_mode);
    }
    load_score_entry_grid();
}

// Applies a row of the mode table. Mode 2, for example, turns the upload button off, the
// competition button on and typing off. Cells locked in the grid are a separate matter and are not
// changed here.
void ScoreEntryPage::apply_entry_mode(int mode) {
    const ModeSettings* m = mode_settings(mode);
    if (!m) return;  // a mode outside the table changes nothing
    entry_mode_label->setText(m->label);
    upload_button->setEnabled(m->upload);
    competition_button->setEnabled(m->competition);
    // Typing starts editing and Tab moves on; a double-click opens the
    // competition window, never an editor.
    grid->setEditTriggers(m->editable ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                                      : QAbstractItemView::NoEditTriggers);
}

// The code in the row's first column becomes the filter as a number: a row reading "2" keeps the
// entries whose zb is 2.
void ScoreEntryPage::on_score_entry_group_selected() {
    QList<QTreeWidgetItem*> selected = group_list->selectedItems();
    if (selected.isEmpty()) return;
    QTreeWidgetItem* row = selected.first();
    filters.g_score_entry_filter_group = group_list->indexOfTopLevelItem(row) == 0
                                             ? db::Condition()
                                             : db::Condition::equals("wq_bmxxb.zb", row->text(0).toLongLong());
    load_score_entry_grid();
}

// Filters by the school's own text, since the combo box was filled with names. Index -1, an empty
// box, changes nothing.
void ScoreEntryPage::on_score_entry_school_selected() {
    int index = school_combo->currentIndex();
    if (index < 0) return;
    filters.g_score_entry_filter_school =
        index == 0 ? db::Condition() : db::Condition::equals("wq_bmxxb.xx", school_combo->itemText(index));
    load_score_entry_grid();
}

// An empty text removes the sex filter, which is what the 全部 button passes.
void ScoreEntryPage::set_sex_filter(const QString& sex) {
    filters.g_score_entry_filter_sex = sex.isEmpty() ? db::Condition() : db::Condition::equals("wq_xsbm.xb", sex);
    load_score_entry_grid();
}

void ScoreEntryPage::on_score_entry_male_radio_clicked() {
    if (male_radio->isChecked()) set_sex_filter(model::sex::kMale);
}
void ScoreEntryPage::on_score_entry_female_radio_clicked() {
    if (female_radio->isChecked()) set_sex_filter(model::sex::kFemale);
}
void ScoreEntryPage::on_score_entry_all_sexes_radio_clicked() {
    if (all_sexes_radio->isChecked()) set_sex_filter({});
}

// Changes the order and reloads. The custom order is accepted only when no entry under the current
// filters still has user4 at 0; otherwise a message appears and both the grid and the stored order
// stay as they were.
void ScoreEntryPage::on_score_entry_sort_order_selected(int position) {
    // Without a valid position the grid is reloaded in the order already stored.
    if (position < 0) {
        load_score_entry_grid();
        return;
    }
    if (position == model::entry_sort_order::kCustomPosition) {
        db::Rows unset = g_db.query(
            db::Statement(db::Sql("select count(*) as n") + scoring::entries_from() +
                          " join wq_mxlb on wq_mxlb.lbdm=wq_bmxxb.mxlb where wq_mxlb.sfqy='Y' and ")
                .add(db::Condition::all_of({list_conditions(), unit_condition()}))
                .add(" and wq_xsbm.user4=0"));
        if (unset && unset.integer("n") > 0) {
            ui::show_message(model::entry_sort_order::kCustomOrderNotSetMessage);
            return;
        }
        // If the count could not be read, the former order is kept and the reload below still
        // runs.
        if (unset) state.g_score_entry_order_by = model::entry_sort_order::order_by_at(position);
    } else {
        state.g_score_entry_order_by = model::entry_sort_order::order_by_at(position);
    }
    load_score_entry_grid();
}

// Looks from the top each time, so repeating a search finds the same row again. A match in the
// name also puts the cursor on the number column. An empty search text matches the first row;
// without a match the cursor stays where it is.
void ScoreEntryPage::on_score_entry_search_clicked() {
    const QString wanted = search_box->text();
    for (int r = 1; r < grid->rowCount(); ++r) {
        for (int c : {kNumberColumn, kNameColumn}) {
            if (grid->item(r, c)->text().contains(wanted, Qt::CaseSensitive)) {
                grid->setCurrentCell(r, kNumberColumn);
                return;
            }
        }
    }
}

void ScoreEntryPage::on_score_entry_grid_cursor_moved() {
    // Qt reports -1 when there is no current cell; it is stored as 0, the header row.
    state.g_score_entry_row = std::max(0, grid->currentRow());
}

// Rebuilds the whole grid from the database: first the columns from the item's score count, then
// one row per entry under the current filters and order. Typed scores that were not stored are
// lost, so a caller that needs them has to keep them, as finish_upload() does.
void ScoreEntryPage::load_score_entry_grid() {
    status_label->clear();
    clear_grid(grid);
    db::Rows item = g_db.query(db::Statement("select cjs,cjbt from wq_mxxm where lbdm=? and mxxm=?",
                                             {current_code(category_list), current_code(item_list)}));
    // The count is read again here, so the columns follow the item now selected. No item or a
    // failed read gives 0 and leaves just the header.
    const int k = item && item.row_count() > 0 ? int(item.integer("cjs")) : 0;
    state.g_score_entry_titles = scoring::raw_score_titles(item.text("cjbt"));

    QStringList header{QStringLiteral("序号"), QStringLiteral("参赛编号"), QStringLiteral("姓名"),
                       QStringLiteral("性别"), QStringLiteral("单位"), QStringLiteral("组别")};
    // Without a usable score count there is nothing to select: the header
    // row only, without score columns.
    const bool valid = scoring::is_valid_score_count(k);
    for (int i = 0; valid && i < k; ++i) header << scoring::raw_score_title(state.g_score_entry_titles, i);
    header << QStringLiteral("用户名");
    set_grid_header(grid, header);
    const int widths[] = {40, 100, 60, 35, 180, 40};
    for (int c = 0; c < kIdentityColumns; ++c) grid->setColumnWidth(c, widths[c]);
    for (int c = kFirstScoreColumn; c < kFirstScoreColumn + grid_score_count(); ++c) grid->setColumnWidth(c, 55);
    const int account = account_column();
    // The account column of the former layout may now be a score column: column 9 is the account
    // with three scores but holds the fourth score with five. Everything is therefore shown again
    // before the new account column is hidden.
    for (int c = 0; c < grid->columnCount(); ++c) grid->setColumnHidden(c, false);
    hide_column(grid, account);
    for (int c = 0; c < grid->columnCount(); ++c) lock_cell(grid, 0, c);
    freeze_panes(grid, 1, kIdentityColumns);
    if (!valid) return;

    db::Statement query(db::Sql("select wq_xsbm.sfzh,wq_xsbm.xsxm,wq_xsbm.xb,wq_bmxxb.xx,") +
                        scoring::group_name_column() + ",wq_xsbm.mxxm,wq_mxxm.xmmc," + scoring::raw_score_columns(k) +
                        ",wq_cjb.sfyx,wq_xsbm.yhm" + scoring::entries_with_scores_from() + "where ");
    // The conditions continue the open "where" and the order must follow them, as SQL requires.
    query.add(db::Condition::all_of({list_conditions(), unit_condition()}));
    query.add(" " + state.g_score_entry_order_by);
    db::Rows rows = g_db.query(query);
    if (!rows) return;

    const QColor locked_colour = k == kFiveScores ? kLockedFiveScoresBackground : kLockedBackground;
    // One entry per grid column, in grid order. The empty names mark 序号 and the score columns,
    // whose texts the function below sets.
    QStringList columns{"", "sfzh", "xsxm", "xb", "xx", "zbmc"};
    for (int i = 0; i < k; ++i) columns << QString();
    columns << "yhm";
    // A row's score cells show what is stored once it counts (sfyx), and
    // are then locked when any of them holds a score.
    fill_grid(grid, rows, columns, [&](const db::Row& row, int column, const GridCell& cell) {
        // Numbers the rows as they are listed, so a number changes with the filter and the sort
        // order.
        if (column == 0) cell->setText(QString::number(row.index() + 1));
        if (column < kFirstScoreColumn || column == account) {
            lock_cell(grid, cell.row(), column);
            return;
        }
        // The k score cells are handled together when the first of them comes up. Rows whose
        // record does not count yet are left blank and open for typing.
        if (column != kFirstScoreColumn || row.text("sfyx") != model::yes_no::kYes) return;
        bool any_score = false;
        for (int i = 0; i < k; ++i) {
            const QString score = "cj" + QString::number(i + 1);
            grid->item(cell.row(), kFirstScoreColumn + i)->setText(row.text(score));
            // Tests for null and not for the text, so a stored 0 counts as a score. One score is
            // enough to lock all k cells, including those still empty.
            any_score = any_score || !row.is_null(score);
        }
        if (any_score) lock_cells(grid, cell.row(), kFirstScoreColumn, kFirstScoreColumn + k - 1, locked_colour);
    });
}

// Closes the score cells of one row in the colour the reload would use. With five scores that is
// columns 6 to 10. The header, a row outside the grid and a grid without score columns are
// ignored.
void ScoreEntryPage::lock_score_cells(int row) {
    const int k = grid_score_count();
    if (row < 1 || row >= grid->rowCount() || k < 1) return;
    lock_cells(grid, row, kFirstScoreColumn, kFirstScoreColumn + k - 1,
               k == kFiveScores ? kLockedFiveScoresBackground : kLockedBackground);
}

// One locked cell is enough, because a row's score cells are locked together.
bool ScoreEntryPage::score_cells_locked(int row) const {
    for (int c = kFirstScoreColumn; c < kFirstScoreColumn + grid_score_count(); ++c)
        if (is_cell_locked(grid, row, c)) return true;
    return false;
}

// Copies everything the upload needs while still on the GUI thread, because widgets must not be
// touched from the worker. Changes made to the grid afterwards do not reach the running upload.
scoring::UploadSnapshot ScoreEntryPage::take_upload_snapshot() const {
    scoring::UploadSnapshot s;
    s.score_count = grid_score_count();
    s.lbdm = current_code(category_list);
    s.mxxm = current_code(item_list);
    s.user_name = g_user_name;
    s.server_now = g_server_now;
    auto text = [this](int r, int c) { return grid->item(r, c)->text(); };
    for (int r = 1; r < grid->rowCount(); ++r) {
        // The values must follow the order of UploadRow's fields. The empty braces are the scores,
        // added just below, and the last value tells whether the row was already locked.
        scoring::UploadRow row{text(r, kNumberColumn), text(r, kNameColumn), text(r, kSexColumn),
                               text(r, kGroupColumn), text(r, account_column()), {}, score_cells_locked(r)};
        for (int i = 0; i < s.score_count; ++i) row.scores << text(r, kFirstScoreColumn + i);
        s.rows.push_back(std::move(row));
    }
    return s;
}

// Checks the selection, asks for confirmation, then commits the open editor, takes the snapshot
// and starts the worker, in that order. A snapshot taken before the commit would miss the cell
// still being typed in.
void ScoreEntryPage::on_upload_scores_button_clicked() {
    if (!has_selected_row(category_list)) {
        ui::show_message(QStringLiteral("请先选择模型类别！"));
        return;
    }
    if (!has_selected_row(item_list)) {
        ui::show_message(QStringLiteral("请先选择模型项目！"));
        return;
    }
    if (grid->rowCount() <= 1) {
        ui::show_message(QStringLiteral("当前项目无人员参赛，不能上传！"));
        return;
    }
    // The disabled button alone would not prevent a second upload, because choosing another item
    // applies its entry mode and can enable it again. uploading_ is tested first, so no question
    // is asked while one is running.
    if (uploading_ || !ui::ask_ok_cancel(QStringLiteral("是否将以上成绩进行上传！"))) return;
    upload_button->setEnabled(false);
    upload_button->setText(kUploadingCaption);
    // A cell being typed in holds its text in the editor until it is committed.
    if (QWidget* editor = grid->focusWidget(); editor && editor != grid) grid->setFocus();
    scoring::UploadSnapshot snapshot = take_upload_snapshot();
    // The former worker has finished its job, but its thread object stays joinable until joined,
    // and assigning a new thread over a joinable one ends the program.
    join_upload();
    uploading_ = true;
    upload_worker_ = std::thread(&ScoreEntryPage::upload_scores_thread, this, std::move(snapshot));
}

// Runs on the worker thread. It works on the snapshot alone and hands the outcome to the GUI
// thread as a queued call, since messages and the grid belong there.
void ScoreEntryPage::upload_scores_thread(scoring::UploadSnapshot snapshot) {
    scoring::UploadResult result = scoring::upload_scores(g_db, snapshot);
    QMetaObject::invokeMethod(
        this, [this, snapshot = std::move(snapshot), result] { finish_upload(snapshot, result); },
        Qt::QueuedConnection);
}

// On the GUI thread: the count, the rows not stored, the reload (their typed
// texts put back), the button.
void ScoreEntryPage::finish_upload(const scoring::UploadSnapshot& snapshot, const scoring::UploadResult& result) {
    if (result.stored > 0) ui::show_message(QStringLiteral("上传成功（%1)").arg(result.stored));
    QString failed = scoring::not_stored_message(result);
    if (!failed.isEmpty()) ui::show_message(failed);
    // When nothing was stored the grid is not reloaded, so it still holds what was typed.
    if (result.stored > 0) {
        load_score_entry_grid();
        // Rows not stored keep what was typed, where the reload lists them
        // again with open score cells.
        QHash<QString, const scoring::UploadRow*> typed;
        // The null character keeps the two parts apart: "ab" with "c" and "a" with "bc" would
        // otherwise give the same key. The pointers refer to the snapshot, which lives until this
        // function returns.
        for (const scoring::UploadRow& row : snapshot.rows) typed.insert(row.yhm + QChar(0) + row.sfzh, &row);
        for (int r = 1; r < grid->rowCount(); ++r) {
            auto cell = [this, r](int c) { return grid->item(r, c)->text(); };
            const scoring::UploadRow* row = typed.value(cell(account_column()) + QChar(0) + cell(kNumberColumn));
            // Skips rows that were not in the snapshot and rows whose stored scores are now shown
            // and locked. A different score count means the grid now has other columns than the
            // snapshot, so its texts would not fit.
            if (!row || score_cells_locked(r) || grid_score_count() != snapshot.score_count) continue;
            for (int i = 0; i < snapshot.score_count; ++i) cell_at(grid, r, kFirstScoreColumn + i)->setText(row->scores[i]);
        }
    }
    upload_button->setEnabled(true);
    upload_button->setText(kUploadCaption);
    // Cleared before the signal, because wait_for_upload() reads it as soon as the signal ends its
    // loop.
    uploading_ = false;
    emit upload_finished(result);
}

void ScoreEntryPage::join_upload() {
    // Does nothing when no worker was started or the last one is already joined; otherwise blocks
    // until it ends.
    if (upload_worker_.joinable()) upload_worker_.join();
}

// Waits in a local event loop and not by joining, because finish_upload() arrives as a queued call
// and could not run while this thread is blocked. Returns false when the time runs out first; the
// upload then goes on.
bool ScoreEntryPage::wait_for_upload(int timeout_ms) {
    if (!uploading_) return true;
    QEventLoop loop;
    connect(this, &ScoreEntryPage::upload_finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeout_ms, &loop, &QEventLoop::quit);
    loop.exec();
    return !uploading_;
}
