#pragma once

#include "export/excel_export.h"
#include "platform/db/statement.h"
#include "platform/ui/grid.h"
#include "ranking/entry_statistics_window.h"

#include <QWidget>

class QComboBox;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

// The page's conditions, joined with "and" by its loaders, and the second set
// that the entry-statistics window counts under. Only a category choice
// resets them together; entering the page resets g_data_stats_sql and
// g_entry_stats_filter_group alone. `state = {}` is the program's start.
struct DataStatisticsState {
    db::Condition g_data_stats_filter_category;
    db::Condition g_data_stats_filter_item;
    db::Condition g_data_stats_filter_group;
    db::Condition g_data_stats_filter_unit;
    db::Condition g_data_stats_filter_school;
    db::Condition g_data_stats_filter_sex;
    db::Condition g_data_stats_filter_checkin;

    db::Condition g_entry_stats_filter_item_category;
    db::Condition g_entry_stats_filter_category;
    db::Condition g_entry_stats_filter_group;
    db::Condition g_entry_stats_filter_unit;
    db::Condition g_entry_stats_filter_school;

    // The entries query of the last grid load in its export form (with the
    // item name), values bound; empty until a grid load after entering.
    db::Statement g_data_stats_sql;
    // Set while a category choice refills the other lists: their handlers
    // then do nothing.
    bool g_data_stats_refilling = false;
};

// The print page's "数据统计": registrations and entries narrowed by
// category, item, group, designated unit, school, sex and check-in; the
// entry-statistics window, the two workbook exports and the number plates.
class DataStatisticsPage : public QWidget {
    Q_OBJECT
public:
    explicit DataStatisticsPage(QWidget* parent = nullptr);

    static inline DataStatisticsState state;

    // Each time the page becomes current: the category and group lists
    // refilled, the school list and the grid emptied. A user who runs a
    // designated unit is bound to it from here on.
    void load_data_statistics_page();

    void on_data_stats_category_selected();
    void on_data_stats_item_selected();
    void on_data_stats_group_selected();
    void on_data_stats_unit_selected();
    void on_data_stats_school_selected();
    void on_data_stats_sex_clicked(QRadioButton* radio);
    void on_data_stats_checkin_clicked(QRadioButton* radio);

    void on_entry_statistics_button_clicked();
    void on_generate_number_plates_clicked();
    void on_export_data_statistics_entries_button_clicked();
    void on_export_school_registrations_button_clicked();

    // What the entry-statistics window is opened with: the chosen rows'
    // texts and the window's five conditions.
    EntryStatisticsChoices entry_statistics_choices() const;

    void fill_data_stats_unit_combo();
    void load_data_stats_school_list();
    void load_data_stats_entry_grid();

    // The export form of the entries query under the current conditions.
    static db::Statement entries_statement(bool with_item_name);

private:
    void clear_school_list_and_grid();
    void reset_radios();
    // The chosen row of a list; null when none is chosen.
    static QTreeWidgetItem* chosen(QTreeWidget* list);
    bool runs_designated_unit() const;
    void bind_to_own_unit();

    QTreeWidget* category_list_;  // DataStatsCategoryList
    QTreeWidget* item_list_;      // DataStatsItemList
    QTreeWidget* group_list_;     // DataStatsGroupList
    QComboBox* unit_combo_;       // DataStatsUnitCombo
    QRadioButton* female_radio_;  // 数据统计_单选框1
    QRadioButton* male_radio_;    // 数据统计_单选框2
    QRadioButton* any_sex_radio_; // 数据统计_单选框3
    QRadioButton* absent_radio_;  // 数据统计_单选框4
    QRadioButton* present_radio_; // 数据统计_单选框5
    QRadioButton* any_checkin_radio_;  // 数据统计_单选框6
    QTreeWidget* school_list_;    // DataStatsSchoolList
    controls::Grid* entry_grid_;  // DataStatsEntryGrid

    exports::ExcelExport entries_export_;
    exports::ExcelExport schools_export_;
};
