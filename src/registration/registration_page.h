#pragma once

#include "platform/db/rows.h"

#include <QString>
#include <QWidget>

#include <array>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace exports {
class ExcelExport;
}
namespace print {
class PrintTable;
}
namespace registration {
enum class ParticipantMode;
}
namespace ui {
class FieldTipBalloon;
}

// The registration page's own state; the registration context it shares with
// the review page is g_registration_context (model/registration_context.h).
// `state = {}` resets it.
struct RegistrationPageState {
    // GroupCode of the group radio clicked since the category was chosen; 0 none.
    qint64 g_reg_group_choice = 0;
    // Current row of the entry grid; 0 the header row or none.
    int g_registration_grid_row = 0;
};

// A school registers for one competition category: (1) the category, (2) its
// registration form, (3) its participants, 20 a page.
class RegistrationPage : public QWidget {
    Q_OBJECT
public:
    explicit RegistrationPage(QWidget* parent = nullptr);
    ~RegistrationPage() override;

    static inline RegistrationPageState state;

    // The nine group radios: code and caption, default layout first.
    struct GroupRadio {
        qint64 code;
        const char* name;
        bool alternate;
    };
    static const std::array<GroupRadio, 9>& group_radios();

    // What every entry of the page does.
    void enter_page();

    // The category list refilled, without a selection; form, grid, buttons
    // and the registration context stay as they are.
    void load_registration_page();
    // The selected row of the category list changed (also to none).
    void on_registration_category_selected();
    void on_group_radio_clicked(int index);

    // Fills page g_participant_list_page of the chosen category's
    // participants; "请选择竞赛类别！" when no category is chosen.
    void load_entered_students_page();
    void on_registration_prev_page_clicked();
    void on_registration_next_page_clicked();
    // Only Enter (Qt::Key_Return, Qt::Key_Enter or 13) acts.
    void on_registration_page_number_key_pressed(int key);
    void on_registration_grid_row_selected();

    void on_registration_form_confirm_clicked();
    void on_registration_form_delete_clicked();
    void on_school_name_default_clicked();
    void on_school_address_default_clicked();
    void on_school_phone_default_clicked();

    void on_print_registration_form_clicked();

    // Entries: 按钮11 添加, 按钮13 修改 and the grid's double-click open the
    // participant dialog; 按钮12 删除 and 按钮14 删除全部 delete here.
    void on_add_participant_clicked();
    void on_modify_participant_clicked();
    void on_registration_grid_double_clicked();
    void on_delete_participant_clicked();
    void on_delete_all_participants_clicked();
    void on_registration_info_label_clicked();
    void on_export_entered_students_button_clicked();
    // The chosen data row of the entry grid, 0 when none (also a row past
    // the grid's last).
    int chosen_entry_row() const;

    // The chosen category: the selected row of the category list (nullptr:
    // none), its code (column 0) and name (column 1).
    QTreeWidgetItem* chosen_category() const;
    QString chosen_category_code() const;
    QString chosen_category_name() const;

    // The grid columns and item-column map for the group, after a form was
    // read or inserted; false when the item statement failed.
    bool build_entry_grid(qint64 group);
    // Enables or disables the six entry buttons under the grid.
    void set_entry_buttons_enabled(bool enabled);

    QTreeWidget* category_list;       // RegistrationCategoryList (模型类别_超级列表框2)
    QTreeWidget* item_list;           // 模型类别_超级列表框3
    QGroupBox* form_box;              // 分组框8
    QLineEdit* school_edit;           // 编辑框8
    QLineEdit* address_edit;          // 编辑框10
    QLineEdit* postcode_edit;         // 编辑框12
    QLineEdit* phone_edit;            // 编辑框14
    std::array<QRadioButton*, 9> radios{};  // in the order of group_radios()
    QButtonGroup* radio_group;
    QLineEdit* expected_count_edit;   // 预计参赛人数_编辑框
    QLineEdit* entry_count_box;       // RegistrationEntryCountBox (编辑框52)
    QLineEdit* leaders_edit;          // 编辑框16
    QLineEdit* leader_phone_edit;     // 编辑框18
    QLineEdit* coaches_edit;          // 编辑框20
    QLineEdit* coach_phone_edit;      // 编辑框22
    QLineEdit* caretakers_edit;       // 编辑框100
    QLineEdit* caretaker_phone_edit;  // 编辑框102
    // ldbzsrs, ldbzsts, ldgzsrs, ldgzsts, xsbzsrs, xsbzsts, xsgzsrs, xsgzsts:
    // 编辑框58, 61, 63, 65, 68, 70, 73, 75.
    std::array<QLineEdit*, 8> lodging_edits{};
    QComboBox* unit_combo;            // RegistrationUnitCombo (组合框1)
    QPushButton* unit_notice_button;  // 超级按钮3 "公告"
    QPushButton* school_default_button;   // 超级按钮1
    QPushButton* address_default_button;  // 超级按钮2
    QPushButton* phone_default_button;    // 超级按钮4
    QPushButton* confirm_button;      // 按钮8
    QPushButton* delete_form_button;  // 按钮10
    QLabel* hint_label;               // 标签22
    QLabel* registration_info_label;  // 报名信息_透明标签
    QTableWidget* entry_grid;         // RegistrationEntryGrid (高级表格1)
    QPushButton* add_button;          // 按钮11
    QPushButton* delete_button;       // 按钮12
    QPushButton* modify_button;       // 按钮13
    QPushButton* delete_all_button;   // 按钮14
    QPushButton* export_button;       // 按钮19
    QPushButton* print_button;        // 参赛学校_按钮23
    QPushButton* prev_page_button;    // 上页_按钮7
    QLineEdit* page_box;              // 页数_编辑框23
    QLineEdit* page_count_box;        // 总页数_编辑框24
    QPushButton* next_page_button;    // 下页_按钮17
    ui::FieldTipBalloon* name_tips;
    print::PrintTable* print_source;  // 打印数据源
    exports::ExcelExport* entered_students_export;  // the registration pair of 按钮19

private:
    // Opens the participant dialog for the chosen category and writes its
    // saved row and counts into the grid and the count box.
    void open_participant_dialog(registration::ParticipantMode mode);
    // The system period, a chosen category and its period, in this order,
    // each refusing with its message.
    bool may_change_entries() const;
    void reset_form();
    void show_existing_form(const QString& code, const db::Row& form, const db::Rows& items);
    void show_no_form(const QString& code, const db::Rows& items);
    void fill_unit_combo(const QString& code);
    void on_unit_notice_clicked();
    void uncheck_radios();
    void insert_form(const QString& code);
    void update_form(const QString& code);
    void copy_account_field(QLineEdit* edit, const QString& column);
    // The boxes both saves require, and the unit combo, filled.
    bool required_fields_filled() const;
    // Shows a message and gives true when a box holds text the server cannot
    // store, or a number outside its column.
    bool refuse_unstorable_text() const;
};
