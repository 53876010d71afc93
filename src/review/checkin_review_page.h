#pragma once

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;

// What the review page keeps between its handlers. `state = {}` resets it.
struct CheckInReviewState {
    // The current data row of the review grid; 0 when none.
    int g_review_grid_row = 0;
    // The accounts of the schools listed in the school combo, at the same
    // positions (from 1) as its entries.
    QStringList g_school_user_names;
};

// A designated unit (or a super user) reviews the
// registrations of the schools that chose it and records their check-in.
class CheckInReviewPage : public QWidget {
    Q_OBJECT
public:
    explicit CheckInReviewPage(QWidget* parent = nullptr);

    static inline CheckInReviewState state;

    // What every entry of the page does: the page back to its starting state
    // and the hosted categories that the user reviews listed.
    void enter_page();

private:
    QComboBox* hosted_category_combo;  // 组合框4
    QComboBox* school_combo;           // ReviewSchoolCombo (组合框3)
    QTreeWidget* category_list;        // ReviewCategoryList (模型类别_超级列表框5)
    QComboBox* unit_combo;             // 组合框2
    QCheckBox* checkin_box;            // 选择框10
    QLineEdit* entry_count_box;        // ReviewEntryCountBox (编辑框31)
    QLineEdit* page_box;               // 页数_编辑框1
    QLineEdit* page_count_box;         // 总页数_编辑框1
    QPushButton* prev_page_button;     // 上页_按钮1
    QPushButton* next_page_button;     // 下页_按钮1
    QPushButton* add_button;           // 按钮21
    QPushButton* modify_button;        // 按钮18
    QPushButton* confirm_button;       // 按钮23
    QPushButton* delete_form_button;   // 按钮22
    QPushButton* print_button;         // 参赛学校_按钮1
    QLabel* registration_info_label;   // 报名信息_透明标签1
    QTableWidget* entry_grid;          // ReviewEntryGrid (高级表格5)
};
