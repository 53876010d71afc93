#pragma once

#include "platform/db/statement.h"

#include <QWidget>

class QComboBox;
class QTabWidget;
class QTableWidget;
class QTreeWidget;

// The page's filter conditions, joined with "and" by its grid loaders; empty
// means no restriction. Entering the page resets all six.
extern db::Condition g_score_stats_filter_category;
extern db::Condition g_score_stats_filter_item;
extern db::Condition g_score_stats_filter_group;
extern db::Condition g_score_stats_filter_unit;
extern db::Condition g_score_stats_filter_school;
extern db::Condition g_score_stats_filter_sex;

// Sets the six conditions back to no restriction.
void reset_score_stats_filters();

// Page 7 of the main window: the scores of an item, ranked, with its
// individual and team results.
class ScoreStatisticsPage : public QWidget {
    Q_OBJECT
public:
    explicit ScoreStatisticsPage(QWidget* parent = nullptr);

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

    // Adds one row per category, enabled or not (code, name), to the category
    // list; a failed statement leaves the list as it is.
    void load_score_statistics_page();
};
