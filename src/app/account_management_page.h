#pragma once

#include "platform/db/statement.h"

#include "app/account_list.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// The page's state for the whole run. `state = {}` resets it.
struct AccountManagementState {
    // Flipped by every header click; after the flip 1 sorts descending.
    int g_account_sort_descending = 0;
};

// The school accounts with their audit: add, change, delete, audit, sort by
// four columns, search by work unit.
class AccountManagementPage : public QWidget {
    Q_OBJECT
public:
    explicit AccountManagementPage(QWidget* parent = nullptr);

    static inline AccountManagementState state;

    // What every entry of the page does: the search box emptied and every school account listed.
    void enter_page();

    QTreeWidget* account_list;      // 用户管理_超级列表框5
    QPushButton* add_button;        // 增加用户_按钮3
    QPushButton* delete_button;     // 删除用户_按钮5
    QPushButton* modify_button;     // 修改用户_按钮4
    QPushButton* audit_button;      // 审核_按钮6
    QPushButton* cancel_audit_button;  // 取消审核_按钮7
    QLabel* search_label;           // 透明标签107
    QLineEdit* search_box;          // 查找用户_编辑框4
    QPushButton* search_button;     // 超级按钮13

    // The list's columns, in order.
    enum Column {
        kNumber, kUserName, kType, kAudited, kName, kWorkUnit, kUnitAddress, kUnitPhone, kPhone, kEmail, kQq,
        kRemark, kApplied, kLastLogin, kColumnCount
    };

    // The order of every listing but a sort: unaudited first, newest application first.
    static inline const db::Sql kDefaultOrder = " order by sfsh,sqrq desc";

    // Lists the school accounts that meet the condition, in the given order
    // (one of the page's fixed ORDER BY texts). The audit buttons keep their state.
    void load_school_account_list(const db::Condition& condition, const db::Sql& order_by);
    // Every school account in the default order; the search box is not touched.
    void reload_school_account_list();

    void on_school_account_header_clicked(int column);
    void on_school_account_selected();
    void on_school_account_double_clicked();
    void on_add_school_account_clicked();
    void on_modify_school_account_clicked();
    void on_delete_school_account_clicked();
    void on_audit_school_account_clicked();
    void on_cancel_audit_school_account_clicked();
    void on_search_school_account_clicked();

private:
    account_list::FormOpeners form_openers_;
};
