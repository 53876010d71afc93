#pragma once

#include "platform/db/statement.h"
#include "scoring/selection_lists.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QTableWidget;
class QTreeWidget;

// The page's filter conditions, joined with "and" by its list loader; empty
// means no restriction. `filters = {}` resets all five.
struct ScoreEntryFilters {
    db::Condition g_score_entry_filter_category;
    db::Condition g_score_entry_filter_item;
    db::Condition g_score_entry_filter_group;
    db::Condition g_score_entry_filter_school;
    db::Condition g_score_entry_filter_sex;
};

// Judges and units enter the scores of an item.
class ScoreEntryPage : public QWidget {
    Q_OBJECT
public:
    explicit ScoreEntryPage(QWidget* parent = nullptr);

    static inline ScoreEntryFilters filters;

    // What every entry of the page does: filters, lists, combos, grid and
    // mode label emptied, then the categories loaded.
    void enter_page();

    QTreeWidget* category_list;  // ScoreEntryCategoryList
    QTreeWidget* item_list;      // ScoreEntryItemList
    QTreeWidget* group_list;     // 组别_成绩录入_超级列表框2
    QComboBox* school_combo;     // 学校_成绩录入_组合框2
    QComboBox* sort_combo;       // 排序_成绩录入_组合框1
    QTableWidget* grid;          // ScoreEntryGrid
    QLabel* entry_mode_label;    // 透明标签111

    // Lists the enabled categories (code, name); a failed statement leaves
    // the list empty.
    void load_score_entry_page();

private:
    SelectionLists lists_;
};
