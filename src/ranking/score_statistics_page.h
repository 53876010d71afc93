#pragma once

#include "platform/db/statement.h"
#include "platform/ui/grid.h"
#include "scoring/selection_lists.h"

#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;

// The page's filter conditions, joined with "and" by its grid loaders; empty
// means no restriction. Every entry of the page resets all six
// (`filters = {}`).
struct ScoreStatisticsFilters {
    db::Condition g_score_stats_filter_category;  // wq_bmxxb.mxlb
    db::Condition g_score_stats_filter_item;      // wq_xsbm.mxxm
    db::Condition g_score_stats_filter_group;     // wq_bmxxb.zb
    db::Condition g_score_stats_filter_unit;      // wq_bmxxb.dddw
    db::Condition g_score_stats_filter_school;    // wq_bmxxb.xx
    db::Condition g_score_stats_filter_sex;       // wq_xsbm.xb
};

// What the page's choices leave for the operations on an item's results and
// for the prints: the keys, the heading texts, the score columns of the
// individual grid, its cursor row and the conditions of "删除全部成绩".
// Page entry keeps all of it; the item choice resets the group and sex parts.
struct ScoreStatisticsState {
    QString g_score_stats_category;       // lbdm of the chosen category
    QString g_score_stats_item;           // mxxm of the chosen item
    QString g_score_stats_category_name;  // lbmc
    QString g_score_stats_item_title;     // mxxm + "." + xmmc
    QString g_score_stats_group_name;     // "小学" ..., empty for all
    QString g_score_stats_sex_text;       // "男", "女", empty for all
    // Raw-score columns (cjs) and composite-score columns (titles - cjs) of
    // the individual grid as last loaded: columns 6 .. 5+raw hold cj1..,
    // then formula_count columns cj11..
    int g_score_stats_raw_count = 0;
    int g_score_stats_formula_count = 0;
    int g_score_stats_row = 0;  // cursor row of the individual grid, 0 for none
    int g_team_stats_row = 0;   // row of the team grid last double-clicked, 0 for none
    db::Condition g_score_stats_clear_filter_group;  // wq_cjb.zb
    db::Condition g_score_stats_clear_filter_sex;    // wq_cjb.xb
};

// "成绩统计": the saved scores of one item, with the operations on its
// results (composite scores, clearing, ranking, teams, single scores) and
// the award lists and exports, which read its two grids.
class ScoreStatisticsPage : public QWidget {
    Q_OBJECT
public:
    explicit ScoreStatisticsPage(QWidget* parent = nullptr);

    static inline ScoreStatisticsFilters filters;
    static inline ScoreStatisticsState state;

    // What every entry of the page does: filters, lists, school combo and
    // grids emptied, the first results page shown, then the categories
    // loaded. The unit combo, the sex radios, the keys and print texts keep
    // their values.
    void enter_page();

    // True while an item row chosen since the page was entered (and since
    // the last category choice) is current: only then do the keys name the
    // item the grid shows. Every operation on the item's results checks it;
    // its buttons are disabled otherwise.
    bool has_chosen_item() const;
    // Code and name of the current row of the item list (the texts of the
    // operations' questions); empty when there is none.
    QString current_item_code() const;
    QString current_item_name() const;

    QTreeWidget* category_list;      // StatisticsCategoryList
    QTreeWidget* item_list;          // StatisticsItemList
    QTreeWidget* group_list;         // 组别_成绩统计_超级列表框1
    QComboBox* unit_combo;           // 定点单位_成绩统计_组合框1
    QComboBox* school_combo;         // 学校_成绩统计_组合框1
    QRadioButton* female_radio;      // StatisticsFemaleRadio
    QRadioButton* male_radio;        // StatisticsMaleRadio
    QRadioButton* all_sexes_radio;   // StatisticsAllSexesRadio
    QTabWidget* results_tab;         // 高级选择夹5
    QWidget* individual_page;        // IndividualResultsPage
    QWidget* team_page;              // TeamResultsPage
    controls::Grid* individual_grid;  // IndividualResultsGrid
    controls::Grid* team_grid;        // TeamResultsGrid

    QPushButton* compute_composite_button;     // 统计综合成绩_超级按钮5
    QPushButton* clear_composite_button;       // 删除综合成绩_超级按钮8
    QPushButton* clear_ranking_button;         // 删除排名_超级按钮7
    QPushButton* delete_all_shown_button;      // 删除全部成绩_按钮17
    QPushButton* clear_team_results_button;    // 超级按钮16
    QPushButton* rank_results_button;          // 成绩排名_超级按钮6
    QPushButton* team_results_button;          // 统计团体_超级按钮15
    QPushButton* team_places_button;           // 超级按钮17
    QPushButton* edit_selected_score_button;   // 修改成绩_按钮6
    QPushButton* delete_selected_score_button; // 删除选定成绩_按钮7
    QPushButton* print_award_list_button;      // 打印成绩获奖_按钮2
    QPushButton* print_ranking_list_button;    // 打印成绩名次_按钮1
    QPushButton* print_team_award_list_button; // 打印团体获奖_按钮1
    QPushButton* export_scores_button;         // 成绩导出_超级按钮1
    QPushButton* export_team_scores_button;    // 成绩导出_超级按钮2
    QLabel* ranking_progress_label;            // 透明标签80
    QLabel* export_progress_label;             // ExportProgressLabel (透明标签101)

    // Lists every category, enabled or not (code, name); a failed statement
    // leaves the list empty.
    void load_score_statistics_page();

    // The saved score records of the chosen item under the six filters, in
    // rank order: c + 9 columns for c score titles; sets the two counts of
    // `state` first. A failed read leaves the header row alone.
    void load_individual_results_grid();
    // The team members of the chosen item (ttmch not 0) under the category,
    // item and group filters, by group, team, school and rank.
    void load_team_results_grid();

    // Choices (each does nothing while its list reports no current row).
    void on_statistics_category_selected();
    void on_statistics_item_selected();
    void on_statistics_group_selected();
    void on_statistics_unit_selected(int index);
    void on_statistics_school_selected(int index);
    void on_statistics_male_radio_clicked();
    void on_statistics_female_radio_clicked();
    void on_statistics_all_sexes_radio_clicked();
    void on_individual_results_grid_cursor_moved(int row);
    void on_results_tab_page_changed(int index);

    // Operations on every score record of the chosen item.
    void on_compute_composite_scores_clicked();
    void on_clear_composite_scores_clicked();
    void on_clear_ranking_clicked();
    void on_clear_team_results_clicked();
    // Deletes the records the page's own choices select.
    void on_delete_all_shown_scores_clicked();

    // "成绩排名": asks, reads the item's ranking order, scope and partition,
    // shows the progress text and ranks. The ranking itself: every record of
    // the item in a list gets its rank and award in one transaction; then the
    // grid is reloaded, the progress text cleared and the records written
    // shown. An order that does not parse writes nothing: a warning names
    // the item instead of the count.
    void on_rank_results_button_clicked();
    void rank_item_results(const QString& order, int scope, int partition);
    // "统计团体": asks, reads the item's team settings; refuses an item
    // without team results ("N"), else forms the teams and sums the
    // complete ones.
    void on_team_results_button_clicked();
    void compute_team_results(int mixed_size, int boys, int girls, const QString& order);
    // "团体排名": places and awards the teams of each group, no question.
    void on_team_places_button_clicked();
    // One stored result: the edit dialog on the held row (a double-click
    // holds the clicked row first), the deletion of the held row's record,
    // and the team dialog on the double-clicked member's team. Each opener
    // copies what the dialog stored into its own grid.
    void on_individual_results_grid_double_clicked();
    void on_edit_selected_score_clicked();
    void on_delete_selected_score_clicked();
    void on_team_results_grid_double_clicked();

private:
    void connect_score_edits();
    void open_score_edit_dialog();
    void show_individual_results();
    void set_item_chosen(bool chosen);
    void on_sex_chosen(const QString& sex);
    // Asks (only while an item of this visit is chosen), then runs the
    // statement over the item's records; true when it matched any.
    bool ask_and_run(const QString& question, const db::Statement& statement);
    // "code、name" of the current item for the questions.
    QString item_in_question() const;

    SelectionLists lists_;
    bool item_chosen_ = false;
};
