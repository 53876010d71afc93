#pragma once

#include "platform/db/rows.h"

#include <QStringList>
#include <QWidget>

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace print {
class PrintTable;
}

// What the review page keeps between its handlers. The registration context
// it shares with the registration page is g_registration_context. `state =
// {}` resets it.
struct CheckInReviewState {
    // The current data row of the review grid; 0 when none.
    int g_review_grid_row = 0;
    // The accounts of the schools listed in the school combo, at the same
    // positions as its entries.
    QStringList g_school_user_names;
    // The category codes of the hosted-category combo's entries, likewise.
    QStringList g_hosted_category_codes;
    // The check-in value being edited: "Y" or empty, always what the
    // check-in box shows.
    QString g_checkin_flag;
};

// A designated unit (or a super user) reviews the registration of one school
// for one category: (1) a hosted category, (2) a school, (3) one of that
// school's categories; then its form, check-in flag and participants.
class CheckInReviewPage : public QWidget {
    Q_OBJECT
public:
    explicit CheckInReviewPage(QWidget* parent = nullptr);
    ~CheckInReviewPage() override;

    static inline CheckInReviewState state;

    // The nine group radios: code and control name, default five first.
    struct GroupRadio {
        qint64 code;
        const char* name;
        bool alternate;
    };
    static const std::array<GroupRadio, 9>& group_radios();

    // What every entry of the page does.
    void enter_page();

    void load_checkin_page();
    void on_hosted_category_selected();
    void on_review_school_selected();
    // The current row of the category list changed (also to none).
    void on_review_category_selected();

    // Fills page g_participant_list_page of the chosen school and category;
    // "请选择模型类别！" when no category is chosen.
    void load_review_entry_page();
    void on_review_next_page_clicked();
    void on_review_previous_page_clicked();
    // Only Enter (Qt::Key_Return, Qt::Key_Enter or 13) acts.
    void on_review_page_number_key_pressed(int key);
    void on_review_grid_row_selected();

    void on_checkin_box_clicked();
    void on_review_form_save_clicked();

    void on_review_add_participant_clicked();
    void on_review_modify_participant_clicked();
    void on_review_entry_grid_double_clicked();
    void on_review_delete_participant_clicked();
    void on_review_delete_all_entries_clicked();
    void on_review_delete_form_clicked();
    void on_review_registration_info_clicked();

    void on_checkin_review_print_clicked();

    // The chosen school's account (empty when none is chosen), and the chosen
    // category: the current row of the category list (nullptr: none), its
    // code (column 0) and name (column 1). Read from the page every time.
    QString chosen_school() const;
    QTreeWidgetItem* chosen_category() const;
    QString chosen_category_code() const;
    QString chosen_category_name() const;
    // The selected grid row when it names a data row of the grid; else 0.
    int selected_row() const;

signals:
    // The statement a handler is about to run, for the main window's hidden
    // query box.
    void statement_about_to_run(const QString& sql);

public:
    QComboBox* hosted_category_combo;  // 组合框4
    QComboBox* school_combo;           // ReviewSchoolCombo (组合框3)
    QTreeWidget* category_list;        // ReviewCategoryList (模型类别_超级列表框5)
    QTreeWidget* item_list;            // 模型类别_超级列表框4
    QGroupBox* form_box;               // "2.填写报名信息"
    QLineEdit* school_edit;            // 编辑框46
    QLineEdit* address_edit;           // 编辑框44
    QLineEdit* postcode_edit;          // 编辑框41
    QLineEdit* phone_edit;             // 编辑框43
    std::array<QRadioButton*, 9> radios{};  // in the order of group_radios()
    QButtonGroup* radio_group;
    QLineEdit* expected_count_edit;    // 预计参赛人数_编辑框1
    QLineEdit* entry_count_box;        // ReviewEntryCountBox (编辑框31)
    QLineEdit* leaders_edit;           // 编辑框37
    QLineEdit* leader_phone_edit;      // 编辑框39
    QLineEdit* coaches_edit;           // 编辑框33
    QLineEdit* coach_phone_edit;       // 编辑框35
    QLineEdit* caretakers_edit;        // 编辑框104
    QLineEdit* caretaker_phone_edit;   // 编辑框106
    // ldbzsrs, ldbzsts, ldgzsrs, ldgzsts, xsbzsrs, xsbzsts, xsgzsrs, xsgzsts:
    // 编辑框78, 80, 83, 85, 89, 91, 94, 96.
    std::array<QLineEdit*, 8> lodging_edits{};
    QComboBox* unit_combo;             // 组合框2
    QCheckBox* checkin_box;            // 选择框10
    QLabel* hint_label;                // 标签40
    QPushButton* confirm_button;       // 按钮23
    QPushButton* delete_form_button;   // 按钮22
    QTableWidget* entry_grid;          // ReviewEntryGrid (高级表格5)
    QPushButton* prev_page_button;     // 上页_按钮1
    QLineEdit* page_box;               // 页数_编辑框1
    QLineEdit* page_count_box;         // 总页数_编辑框1
    QPushButton* next_page_button;     // 下页_按钮1
    QPushButton* add_button;           // 按钮21
    QPushButton* delete_button;        // 按钮20
    QPushButton* modify_button;        // 按钮18
    QPushButton* delete_all_button;    // 按钮17
    QPushButton* export_button;        // 按钮7 (no action)
    QPushButton* print_button;         // 参赛学校_按钮1
    QLabel* registration_info_label;   // 报名信息_透明标签1
    print::PrintTable* print_source;   // CheckinReviewPrintSource (打印数据源1)

private:
    enum class Emptying { PageEntry, HostedCategory, School };
    void empty_below(Emptying step);
    void empty_form_fields(const QString& count_text);
    void show_registration(const QString& code, const db::Row& form, const db::Rows& items);
    void fill_unit_combo(const QString& code);
    void set_participant_buttons_enabled(bool enabled);
    void uncheck_radios(bool default_five_only);
    void show_default_radios(bool default_five);
    bool is_super_user() const;
    // Mode 3 adds a participant to the chosen school, mode 4 changes the one
    // of the selected row; the page writes the saved participant into its
    // grid and count box.
    void open_participant_dialog(int mode);
};
