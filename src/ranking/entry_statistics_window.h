#pragma once

#include "platform/db/statement.h"

#include <QDialog>
#include <QString>

#include <optional>

class QLabel;
class QTabWidget;
class QTableWidget;

// What the data-statistics page hands the window when it opens it: the
// texts of its choices, for the labels and the print title, and the five
// conditions the counts run under. The page cannot change while the modal
// window is open, so these stay what they were.
struct EntryStatisticsChoices {
    QString category_name;               // column 1 of the chosen category row
    QString group_code;                  // column 0 of the chosen group row; empty when none
    QString unit_text;                   // the unit combo's text
    std::optional<QString> school_name;  // column 1 of the chosen school row; none when none

    db::Condition item_category;  // wq_mxxm.lbdm
    db::Condition category;       // wq_bmxxb.mxlb
    db::Condition group;          // wq_bmxxb.zb
    db::Condition unit;           // wq_bmxxb.dddw
    db::Condition school;         // wq_xsbm.yhm
};

// "参赛统计": the entries of one category counted per item, per school
// registration by designated unit, and the schools' quota verdicts per item.
// It only reads the database.
class EntryStatisticsWindow : public QDialog {
    Q_OBJECT
public:
    explicit EntryStatisticsWindow(EntryStatisticsChoices choices, QWidget* parent = nullptr);

    // The condition label's text as set on creation.
    static QString condition_text(const EntryStatisticsChoices& choices);

    void on_entry_statistics_page_changed();
    void load_entries_by_item();
    void load_entries_by_designated_unit();
    void load_quota_compliance();
    void on_entry_statistics_print_clicked(QTableWidget* grid);

private:
    // The registration's category, group and unit and the entry's school.
    db::Condition counted_entries() const;

    EntryStatisticsChoices choices_;
    QLabel* title_label_;      // EntryStatisticsTitleLabel
    QLabel* condition_label_;  // EntryStatisticsConditionLabel
    QTabWidget* tabs_;         // EntryStatisticsTabControl
    QTableWidget* by_item_grid_;   // EntriesByItemGrid
    QTableWidget* by_unit_grid_;   // EntriesByDesignatedUnitGrid
    QTableWidget* quota_grid_;     // QuotaComplianceGrid
};
