#pragma once

#include "platform/db/statement.h"
#include "platform/ui/grid.h"
#include "scoring/score_upload.h"
#include "scoring/selection_lists.h"

#include <QStringList>
#include <QWidget>

#include <atomic>
#include <thread>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
namespace exports {
class ExcelExport;
}

namespace scoring {
struct SavedRound;
}

// The page's filter conditions, joined with "and" by its grid loader (then
// the own-unit condition); empty means no restriction. Page entry resets all
// five (`filters = {}`).
struct ScoreEntryFilters {
    db::Condition g_score_entry_filter_category;  // wq_bmxxb.mxlb
    db::Condition g_score_entry_filter_item;      // wq_xsbm.mxxm
    db::Condition g_score_entry_filter_group;     // wq_bmxxb.zb
    db::Condition g_score_entry_filter_school;    // wq_bmxxb.xx
    db::Condition g_score_entry_filter_sex;       // wq_xsbm.xb
};

// The rest of the page's state, which page entry keeps: the chosen category
// and item with their settings, the order, the titles of the last grid load
// and the current grid row. The competition window, the raw-score workbook,
// the edit dialogs and the progress window read it.
struct ScoreEntryState {
    db::Sql g_score_entry_order_by;        // one of model::entry_sort_order's orders
    QString g_score_entry_category;        // lbdm
    QString g_score_entry_item;            // mxxm
    int g_score_entry_score_count = 0;     // cjs
    int g_score_entry_rounds = 0;          // lc
    int g_score_entry_mode = 0;            // lrfs (ScoreEntryMode)
    QStringList g_score_entry_titles;      // raw-score titles of the last grid load
    int g_score_entry_row = 0;             // grid row of the current cell; 0 = none
    db::Condition g_score_entry_progress_filter_category;  // wq_bmxxb.mxlb, for the progress window
};

// Judges and designated units enter the scores of an item: they pick a
// category and item, narrow the entries by group, school and sex, order them,
// type the scores into the grid and upload them in one batch.
class ScoreEntryPage : public QWidget {
    Q_OBJECT
public:
    explicit ScoreEntryPage(QWidget* parent = nullptr);
    ~ScoreEntryPage() override;  // waits for a running upload

    static inline ScoreEntryFilters filters;
    static inline ScoreEntryState state;

    // Grid layout: six identity columns, then the k score columns, then the
    // hidden school account.
    static constexpr int kNumberColumn = 1, kNameColumn = 2, kSexColumn = 3, kSchoolColumn = 4, kGroupColumn = 5;
    static constexpr int kFirstScoreColumn = 6;
    static constexpr int kIdentityColumns = 6;
    // The score cells of the grid's row k = the column count minus this.
    static constexpr int kNonScoreColumns = 7;
    int grid_score_count() const;
    int account_column() const;

    // What every entry of the page does: filters reset, lists, combos, grid
    // and mode label emptied, then the categories loaded.
    void enter_page();
    // Lists the enabled categories (code, name).
    void load_score_entry_page();
    // Rebuilds the grid for the current category and item rows, the page's
    // conditions and order; typed scores are discarded.
    void load_score_entry_grid();

    // Locks one row's score cells (columns 6..5+k), grey as a stored row is
    // shown; the competition window calls it for the row whose round it saved.
    void lock_score_cells(int row);
    bool score_cells_locked(int row) const;

    // Handlers, as the controls call them.
    void on_score_entry_category_selected();
    void on_score_entry_item_selected();
    void on_score_entry_group_selected();
    void on_score_entry_school_selected();
    void on_score_entry_male_radio_clicked();
    void on_score_entry_female_radio_clicked();
    void on_score_entry_all_sexes_radio_clicked();
    void on_score_entry_sort_order_selected(int position);
    void on_score_entry_search_clicked();
    void on_score_entry_grid_cursor_moved();
    // Open the competition window for the grid's current data row, after the
    // same checks (competition_openers.cpp).
    void on_score_entry_grid_double_clicked();
    void on_competition_button_clicked();
    // Shows a round the window stored in the participant's row, locked.
    void on_competition_round_saved(const scoring::SavedRound& round);
    void on_upload_scores_button_clicked();
    // The raw-score workbook: the grid exported on a worker (one workbook run
    // at a time in the program), and a workbook read back into the grid's
    // score cells, never into the database.
    void on_export_entry_scores_button_clicked();
    void export_entry_scores_to_excel();
    void on_import_scores_button_clicked();
    // "请选择竞赛类别！" without a chosen category, else the modal
    // ScoreEntryProgressWindow of the category.
    void on_score_entry_progress_button_clicked();
    exports::ExcelExport& scores_export() const { return *scores_export_; }

    // The grid rows with their texts and locks, the column count, the chosen
    // category and item, the user and the held server time, as an upload
    // takes them when it is confirmed.
    scoring::UploadSnapshot take_upload_snapshot() const;

    bool upload_running() const { return uploading_; }
    // Runs the GUI thread's events until the running upload has ended (its
    // messages and the reload included). False on timeout.
    bool wait_for_upload(int timeout_ms = 60000);

    QTreeWidget* category_list;   // ScoreEntryCategoryList
    QTreeWidget* item_list;       // ScoreEntryItemList
    QTreeWidget* group_list;      // 组别_成绩录入_超级列表框2
    QComboBox* school_combo;      // 学校_成绩录入_组合框2
    QRadioButton* female_radio;   // 成绩录入_单选框1
    QRadioButton* male_radio;     // 成绩录入_单选框2
    QRadioButton* all_sexes_radio;  // 成绩录入_单选框3
    QComboBox* sort_combo;        // 排序_成绩录入_组合框1
    QLabel* entry_mode_label;     // 透明标签111
    QLabel* status_label;         // ScoreEntryStatusLabel
    QLineEdit* search_box;        // ScoreEntrySearchBox
    QPushButton* search_button;   // ScoreEntrySearchButton
    QPushButton* upload_button;   // UploadScoresButton
    QPushButton* competition_button;  // CompetitionButton
    QPushButton* progress_button;     // ScoreEntryProgressButton
    QPushButton* export_button;       // ExportScoresButton
    QPushButton* import_button;       // ImportScoresButton
    controls::Grid* grid;         // ScoreEntryGrid

signals:
    // A double-click on a grid cell (row, column), never a cell editor; the
    // competition window opens from it.
    void grid_double_clicked(int row, int column);
    // Emitted on the GUI thread when an upload has ended, after its messages
    // and the reload.
    void upload_finished(const scoring::UploadResult& result);

private:
    db::Condition unit_condition() const;
    db::Condition list_conditions() const;
    void apply_entry_mode(int mode);
    void set_sex_filter(const QString& sex);
    void check_all_sexes();
    void open_competition_window();
    void finish_upload(const scoring::UploadSnapshot& snapshot, const scoring::UploadResult& result);
    void join_upload();
    // The worker: stores the snapshot, then hands the result to the GUI thread.
    void upload_scores_thread(scoring::UploadSnapshot snapshot);

    void connect_workbook_buttons();

    SelectionLists lists_;
    exports::ExcelExport* scores_export_ = nullptr;
    std::atomic<bool> uploading_{false};
    std::thread upload_worker_;
};
