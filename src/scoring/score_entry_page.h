#pragma once

#include "platform/db/statement.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QTableWidget;
class QTreeWidget;

// The page's filter conditions, joined with "and" by its list loader; empty
// means no restriction. Entering the page resets all five.
extern db::Condition g_score_entry_filter_category;
extern db::Condition g_score_entry_filter_item;
extern db::Condition g_score_entry_filter_group;
extern db::Condition g_score_entry_filter_school;
extern db::Condition g_score_entry_filter_sex;

// Sets the five conditions back to no restriction.
void reset_score_entry_filters();

// Page 6 of the main window: judges and units enter the scores of an item.
class ScoreEntryPage : public QWidget {
    Q_OBJECT
public:
    explicit ScoreEntryPage(QWidget* parent = nullptr);

    QTreeWidget* category_list;  // ScoreEntryCategoryList
    QTreeWidget* item_list;      // ScoreEntryItemList
    QTreeWidget* group_list;     // 组别_成绩录入_超级列表框2
    QComboBox* school_combo;     // 学校_成绩录入_组合框2
    QComboBox* sort_combo;       // 排序_成绩录入_组合框1
    QTableWidget* grid;          // ScoreEntryGrid
    QLabel* entry_mode_label;    // 透明标签111

    // Adds one row per enabled category (code, name) to the category list;
    // a failed statement leaves the list as it is.
    void load_score_entry_page();
};
