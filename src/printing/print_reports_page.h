#pragma once

#include "platform/db/statement.h"

#include <QWidget>

class DataStatisticsPage;
class QPlainTextEdit;
class QTabWidget;
class QTreeWidget;

// Conditions of the check-in sheet list; entering its inner page resets them.
struct CheckInSheetFilters {
    db::Condition g_checkin_sheet_filter_category;
    db::Condition g_checkin_sheet_filter_item;
    db::Condition g_checkin_sheet_filter_group_or_school;
    db::Condition g_checkin_sheet_filter_sex;
};

// Conditions of the score record sheet list; entering its inner page resets them.
struct ScoreRecordSheetFilters {
    db::Condition g_score_record_sheet_filter_category;
    db::Condition g_score_record_sheet_filter_item;
    db::Condition g_score_record_sheet_filter_group_or_school;
    db::Condition g_score_record_sheet_filter_sex;
};

// An inner row of pages for the printed reports and the data statistics.
class PrintReportsPage : public QWidget {
    Q_OBJECT
public:
    explicit PrintReportsPage(QWidget* parent = nullptr);

    static inline CheckInSheetFilters checkin_sheet_filters;
    static inline ScoreRecordSheetFilters score_record_sheet_filters;

    QTabWidget* inner_tab;                 // 高级选择夹2
    QWidget* order_booklet_page;           // OrderBookletPage
    QWidget* entry_card_page;              // EntryCardPage
    QWidget* checkin_sheet_page;           // CheckInSheetPage
    QWidget* score_record_sheet_page;      // ScoreRecordSheetPage
    QWidget* credentials_page;             // CredentialsPage
    DataStatisticsPage* data_statistics_page;
    QTreeWidget* booklet_notice_list;      // 通知_超级列表框1
    QPlainTextEdit* booklet_text;          // 编辑框3

    // What every entry of the page does: inner page 0 made current and
    // brought to its starting state, also when it already was the current one.
    void enter_page();
    // Prepares the inner page that has become current.
    void on_print_tab_page_changed();

private:
    void load_order_booklet_page();
};
