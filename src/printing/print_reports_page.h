#pragma once

#include "export/excel_export.h"
#include "platform/db/statement.h"
#include "platform/print/print_table.h"
#include "platform/ui/grid.h"
#include "printing/entry_sheet_list.h"

#include <QPlainTextEdit>
#include <QWidget>

#include <atomic>
#include <thread>

class DataStatisticsPage;
namespace printing {
class Credentials;
class EntryCards;
class ScoreRecordSheet;
}  // namespace printing
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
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

// The rest of a sheet page's state: kept across visits of the page.
struct CheckInSheetState {
    db::Sql g_checkin_sheet_order_by;
    QString g_checkin_sheet_sex_name = QStringLiteral("全部");
    QString g_checkin_sheet_category_name;
    QString g_checkin_sheet_item_title;
};
struct ScoreRecordSheetState {
    db::Sql g_score_record_sheet_order_by;
    QString g_score_record_sheet_sex_name = QStringLiteral("全部");
    QString g_score_record_sheet_category_name;
    QString g_score_record_sheet_item_title;
};

// The booklet's category and school conditions on wq_bmxxb; never reset.
struct OrderBookletState {
    db::Condition g_booklet_filter_category;
    db::Condition g_booklet_filter_school;
};

// The order-booklet text box: text goes in and comes out with CR LF line
// ends (the text document keeps its own), also when copied.
class BookletTextBox : public QPlainTextEdit {
public:
    explicit BookletTextBox(QWidget* parent = nullptr) : QPlainTextEdit(parent) {}
    // Adds the text at the end, whatever the cursor.
    void append_text(const QString& text);
    QString text() const;

protected:
    QMimeData* createMimeDataFromSelection() const override;
};

// An inner row of pages for the printed reports and the data statistics.
class PrintReportsPage : public QWidget {
    Q_OBJECT
public:
    explicit PrintReportsPage(QWidget* parent = nullptr);
    ~PrintReportsPage() override;  // waits for a running athlete list

    static inline CheckInSheetFilters checkin_sheet_filters;
    static inline ScoreRecordSheetFilters score_record_sheet_filters;
    static inline CheckInSheetState checkin_sheet_state;
    static inline ScoreRecordSheetState score_record_sheet_state;
    static inline OrderBookletState booklet_state;

    QTabWidget* inner_tab;                 // 高级选择夹2
    QWidget* order_booklet_page;           // OrderBookletPage
    QWidget* entry_card_page;              // EntryCardPage
    QWidget* checkin_sheet_page;           // CheckInSheetPage
    QWidget* score_record_sheet_page;      // ScoreRecordSheetPage
    QWidget* credentials_page;             // CredentialsPage
    DataStatisticsPage* data_statistics_page;

    // Order booklet.
    QTreeWidget* booklet_notice_list;      // 通知_超级列表框1
    QPushButton* booklet_add_notices_button;   // 秩序册通知添加_按钮6
    QTreeWidget* booklet_category_list;    // 模型类别_秩序册超级列表框1
    QTreeWidget* booklet_school_list;      // 学校_超级列表框2
    QPushButton* booklet_add_athletes_button;  // 秩序册名单添加_按钮7
    BookletTextBox* booklet_text;          // 编辑框3
    QPushButton* booklet_clear_button;     // 按钮16
    QPushButton* booklet_print_button;     // 按钮15

    // Entry cards.
    QTreeWidget* entry_card_category_list;  // 模型类别_打印参赛证
    QTreeWidget* entry_card_school_list;    // 参赛学校_打印参赛证
    QTableWidget* entry_card_grid;          // 高级表格4
    printing::EntryCards* entry_cards;      // its handlers and print

    // Check-in sheet.
    printing::EntrySheetList* checkin_sheet;
    controls::Grid* checkin_grid;           // 检录单_高级表格5
    QPushButton* generate_custom_order_button;  // 自定义序列_按钮
    QPushButton* save_custom_order_button;      // 保存自定义序列_按钮34
    QPushButton* print_checkin_sheet_button;    // 按钮1
    QPushButton* checkin_export_button;         // 按钮2
    QLabel* checkin_progress_label;             // 标签54
    print::PrintTable checkin_sheet_print_source;  // CheckinSheetPrintSource

    // Score record sheet.
    printing::EntrySheetList* score_record_sheet;
    controls::Grid* score_record_grid;      // 成绩记录表__高级表格1
    printing::ScoreRecordSheet* score_record_output;  // its grid loader, print and export

    // Credentials.
    QComboBox* credentials_category_combo;  // 模型类别_组合框2
    QTreeWidget* leader_coach_list;         // 领队教练_超级列表框1
    QLineEdit* referee_box;                 // 裁判_编辑框4
    printing::Credentials* credentials;     // its handlers and print

    // Check-in sheet grid columns.
    enum CheckinColumn {
        kNumberColumn = 0, kIdColumn = 1, kNameColumn = 2, kSexColumn = 3, kSchoolColumn = 4,
        kGroupColumn = 5, kItemColumn = 6, kRemarkColumn = 7, kCustomOrderColumn = 8, kAccountColumn = 9,
        kCheckinColumns = 10,
    };

    // The label the check-in export writes its final text into
    // (ExportProgressLabel, on the score-statistics page).
    void set_export_progress_label(QLabel* label) { export_progress_label_ = label; }
    QLabel* export_progress_label() const { return export_progress_label_; }
    exports::ExcelExport& checkin_export() { return checkin_export_; }
    // True while an athlete list is being written.
    bool booklet_worker_running() const { return booklet_running_; }

    // What every entry of the page does: inner page 0 made current and
    // brought to its starting state, also when it already was the current one.
    void enter_page();
    // Brings the inner page that has become current to its starting state.
    void on_print_tab_page_changed();

    void on_booklet_add_notices_button_clicked();
    void on_booklet_category_selected();
    void on_booklet_school_selected();
    void on_booklet_add_athletes_button_clicked();
    void on_booklet_clear_button_clicked();

    void load_checkin_sheet_grid();
    void on_generate_custom_order_button_clicked();
    void on_save_custom_order_button_clicked();
    void on_print_checkin_sheet_button_clicked();
    void on_checkin_export_button_clicked();

    // The score record sheet's grid, rebuilt from its list's choices.
    void load_score_record_sheet_grid();
    void setup_entry_card_grid_header();

private:
    void load_order_booklet_page();
    void load_entry_card_page();
    void load_checkin_sheet_page();
    void load_score_record_sheet_page();
    void load_credentials_page();
    void build_order_booklet_page();
    void build_entry_card_page();
    void build_checkin_sheet_page();
    void build_score_record_sheet_page();
    void build_credentials_page();
    QString checkin_cell(int row, int column) const;

    exports::ExcelExport checkin_export_;
    QLabel* export_progress_label_ = nullptr;
    std::thread booklet_worker_;
    std::atomic<bool> booklet_running_{false};
};
