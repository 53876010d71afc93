#pragma once

#include "catalogue/catalogue_store.h"

#include <QString>
#include <QWidget>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
namespace ui {
class FieldTipBalloon;
class GbkLineEdit;
class NullableDateTimeEdit;
}  // namespace ui

// The item form's kept values. Saving writes these, not the boxes: a stored
// flag other than "Y"/"N" or a group value the boxes cannot show is loaded
// here and saved again unchanged.
struct ItemFormValues {
    qint64 g_item_group_bits = 0;
    QString g_item_remark_flag = QStringLiteral("N");
    QString g_item_partner_flag = QStringLiteral("N");
    QString g_item_age_rule_flag = QStringLiteral("N");
    QString g_item_scored_flag = QStringLiteral("N");
    QString g_item_team_flag = QStringLiteral("N");
    QString g_item_counts_toward_max_flag = QStringLiteral("N");
};

// "项目管理": the competition categories with their venues (upper half) and
// the items of the chosen category (lower half).
class ItemManagementPage : public QWidget {
    Q_OBJECT
public:
    explicit ItemManagementPage(QWidget* parent = nullptr);

    // What every entry of the page does: the item list emptied and the
    // category list refilled; the forms and the venue list keep what they show.
    void enter_page();
    void load_item_management_page();

    static ItemFormValues item_form;

    // Category form (group box "竞赛项目管理").
    QTreeWidget* category_list;          // 模型类别_超级列表框1
    ui::GbkLineEdit* category_code_box;  // 编辑框5
    ui::GbkLineEdit* category_name_box;  // 编辑框6
    QCheckBox* category_enabled_box;     // 选择框7
    ui::NullableDateTimeEdit* period_start_box;  // 模型类别_起始日期框1
    ui::NullableDateTimeEdit* period_end_box;    // 模型类别_结束日期框2
    QLineEdit* max_items_box;                    // 最大选择项目_编辑框4
    ui::NullableDateTimeEdit* age_date_box;      // 模型类别_年龄日期框5
    QTreeWidget* venue_list;                     // 竞赛地点_超级列表框1
    QPushButton* venue_settings_button;          // 按钮6
    QPushButton* add_category_button;            // 模型类别增加_按钮8
    QPushButton* modify_category_button;         // 模型类别修改_按钮11
    QPushButton* delete_category_button;         // 模型类别删除_按钮10

    // Item form (group box "项目设置").
    QTreeWidget* item_list;  // 类别项目_超级列表框2
    QLineEdit* item_category_code_box;   // 编辑框27
    QLineEdit* item_category_name_box;   // 编辑框28
    QLineEdit* item_code_box;            // 编辑框29
    QLineEdit* item_name_box;            // 编辑框30
    QCheckBox* remark_box;               // 选择框1
    QCheckBox* partner_box;              // 选择框2
    std::array<QCheckBox*, 9> group_boxes;  // 选择框3..6, 11, 13..16, in group-code order
    QLineEdit* max_entries_box;          // 最大报名数_编辑框2
    QLineEdit* min_entries_box;          // 最少报名数_编辑框1
    QLineEdit* sex_ratio_box;            // 男女比例_编辑框3
    QCheckBox* age_rule_box;             // 选择框17
    ui::NullableDateTimeEdit* birth_from_box;  // 日期框3
    ui::NullableDateTimeEdit* birth_to_box;    // 日期框4
    QCheckBox* counts_toward_max_box;    // 选择框12
    QCheckBox* scored_box;               // 统计成绩否_选择框18
    QLineEdit* score_count_box;          // 成绩数_编辑框1
    QLineEdit* rounds_box;               // 轮次_编辑框1
    QComboBox* entry_mode_combo;         // 录入方式_组合框4
    QLineEdit* score_titles_box;         // 成绩标题_编辑框3
    QLineEdit* score_formula_box;        // 成绩公式_编辑框4
    QLineEdit* ranking_order_box;        // 排名方式_编辑框7
    QComboBox* ranking_scope_combo;      // 排名方式1_组合框
    QComboBox* ranking_partition_combo;  // 排名方式2_组合框
    std::array<QLineEdit*, 3> award_boxes;  // 奖级比例1_编辑框8 .. 奖级比例3_编辑框10
    QCheckBox* team_box;                 // 选择框8
    std::array<QLineEdit*, 3> team_size_boxes;  // 团体人数_编辑框1, 男团体_编辑框2, 女团体_编辑框3
    QPlainTextEdit* rules_box;           // 竞赛规则_编辑框11
    QPushButton* add_item_button;        // 项目增加_按钮8
    QPushButton* modify_item_button;     // 项目修改_按钮10
    QPushButton* delete_item_button;     // 项目删除_按钮11
    ui::FieldTipBalloon* tips;

    // Category handlers.
    void on_category_selected();
    void on_category_list_right_clicked();
    void on_add_category_clicked();
    void on_modify_category_clicked();
    void on_delete_category_clicked();
    void on_venue_settings_clicked();

    // Item handlers.
    void on_item_selected();
    void on_item_list_right_clicked();
    void on_scored_box_clicked();
    void set_item_score_settings_enabled(bool enabled);
    void on_group_box_clicked(int index);
    void on_remark_box_clicked();
    void on_partner_box_clicked();
    void on_counts_toward_max_box_clicked();
    void on_age_rule_box_clicked();
    void on_team_box_clicked();
    void on_add_item_clicked();
    void on_modify_item_clicked();
    void on_delete_item_clicked();

private:
    void build_category_form();
    void build_item_form();
    // The item half as a category choice leaves it.
    void clear_item_form_for_category();
    void fill_item_list(const QString& category_code);

    QTreeWidgetItem* selected_category() const;
    QTreeWidgetItem* selected_item() const;
    std::vector<catalogue::VenueChoice> listed_venues() const;
    // The category form's fields, or nothing (silently) when the maximum is
    // no whole number, or (with a message) when a text cannot be stored.
    std::optional<catalogue::CategoryFields> category_fields();
    void show_save_failure(const QString& action, const catalogue::SaveResult& r);

    struct ItemSave;
    enum class ItemSaveKind { add, modify };
    std::optional<ItemSave> item_save(ItemSaveKind kind);
    QStringList item_row_texts(int position) const;
    void write_item_row(QTreeWidgetItem* row) const;
    void clear_after_item_add();
};
