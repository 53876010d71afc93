#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTreeWidget;

namespace ui {
class StoredTextEdit;
}

// The designated units, their schools and their linked accounts: add,
// change and delete units, link each to at most one audited school account,
// and list the forms of the schools that chose a unit for a category.
class DesignatedUnitsPage : public QWidget {
    Q_OBJECT
public:
    explicit DesignatedUnitsPage(QWidget* parent = nullptr);

    // What every entry of the page does: the form emptied, the units, regions and the
    // schools grid header loaded.
    void enter_page();

    // Run in this order on every entry of the page.
    void clear_unit_form();
    void load_designated_unit_list();
    void load_region_combo();
    void setup_unit_schools_grid_header();

    // "无", then "<gzdw>|<yhm>" of every audited school account; nothing chosen.
    void load_unit_link_choices();

    void on_unit_selected();
    void on_clear_unit_form_clicked();
    void on_add_unit_clicked();
    void on_modify_unit_clicked();
    void on_delete_unit_clicked();
    void on_unit_category_selected();

    // Page state kept across entries and "清空".
    struct UnitFormState {
        QString g_selected_unit_link;  // user2 of the unit last loaded into the form
    };
    static UnitFormState unit_form;

    QListWidget* unit_list = nullptr;            // 列表框1
    QLineEdit* name_edit = nullptr;              // 单位名称_编辑框1
    QLineEdit* address_edit = nullptr;           // 单位地址_编辑框3
    QComboBox* region_combo = nullptr;           // 区域_组合框1
    QLineEdit* head_edit = nullptr;              // 学校负责_编辑框4
    QLineEdit* head_phone_edit = nullptr;        // 学校电话_编辑框5
    QLineEdit* contest_head_edit = nullptr;      // 竞赛负责_编辑框6
    QLineEdit* contest_phone_edit = nullptr;     // 竞赛电话_编辑框7
    ui::StoredTextEdit* introduction_edit = nullptr;  // 学校简介_编辑框8
    QComboBox* link_combo = nullptr;             // 定点单位关联_组合框2
    QPushButton* clear_button = nullptr;         // 清空_按钮1
    QPushButton* add_button = nullptr;           // 添加_按钮2
    QPushButton* modify_button = nullptr;        // 修改_按钮3
    QPushButton* delete_button = nullptr;        // 删除_按钮4
    QTreeWidget* category_list = nullptr;        // 定点单位_模型类别_超级列表框4
    QTableWidget* schools_grid = nullptr;        // 高级表格3

private:
    QString chosen_unit() const;
    // The link chosen in the form when it names an account (neither "无" nor empty).
    bool link_names_account(const QString& link) const;
    // True when another unit than `unit` holds the link; a count that cannot
    // be read holds nobody.
    bool link_held_by_other_unit(const QString& link, const QString& unit) const;
};
