#pragma once

#include "platform/db/statement.h"
#include "scoring/selection_lists.h"

#include <QWidget>

class QComboBox;
class QTabWidget;
class QTableWidget;
class QTreeWidget;

// The page's filter conditions, joined with "and" by its grid loaders; empty
// means no restriction. `filters = {}` resets all six.
struct ScoreStatisticsFilters {
    db::Condition g_score_stats_filter_category;
    db::Condition g_score_stats_filter_item;
    db::Condition g_score_stats_filter_group;
    db::Condition g_score_stats_filter_unit;
    db::Condition g_score_stats_filter_school;
    db::Condition g_score_stats_filter_sex;
};

// The scores of an item, ranked, with its individual and team results.
class ScoreStatisticsPage : public QWidget {
    Q_OBJECT
public:
    explicit ScoreStatisticsPage(QWidget* parent = nullptr);

    static inline ScoreStatisticsFilters filters;

    // What every entry of the page does: filters, lists, school combo and
    // grids emptied, the first results page shown, then the categories
    // loaded. The unit combo keeps its entries.
    void enter_page();

    QTreeWidget* category_list;      // StatisticsCategoryList
    QTreeWidget* item_list;          // StatisticsItemList
    QTreeWidget* group_list;         // 组别_成绩统计_超级列表框1
    QComboBox* unit_combo;           // 定点单位_成绩统计_组合框1
    QComboBox* school_combo;         // 学校_成绩统计_组合框1
    QTabWidget* results_tab;         // 高级选择夹5
    QWidget* individual_page;        // IndividualResultsPage
    QWidget* team_page;              // TeamResultsPage
    QTableWidget* individual_grid;   // IndividualResultsGrid
    QTableWidget* team_grid;         // TeamResultsGrid

    // Lists every category, enabled or not (code, name); a failed statement
    // leaves the list empty.
    void load_score_statistics_page();

private:
    SelectionLists lists_;
};
