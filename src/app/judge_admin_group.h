#pragma once

#include "app/account_list.h"

#include <QGroupBox>

class QPushButton;
class QTreeWidget;

// The judge and super-user accounts, "admin" never among them, with their
// audit: the box at the foot of the rights-management page.
class JudgeAdminGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit JudgeAdminGroup(QWidget* parent = nullptr);

    QTreeWidget* account_list;         // 用户管理_超级列表框2
    QPushButton* add_button;           // 按钮26
    QPushButton* delete_button;        // 按钮27
    QPushButton* modify_button;        // 按钮28
    QPushButton* audit_button;         // 按钮29
    QPushButton* cancel_audit_button;  // 按钮30

    // Lists the accounts, unaudited first, newest application first; the
    // audit buttons keep their state.
    void reload_judge_admin_list();

    void on_judge_admin_selected();
    void on_judge_admin_double_clicked();
    void on_add_judge_admin_clicked();
    void on_modify_judge_admin_clicked();
    void on_delete_judge_admin_clicked();
    void on_audit_judge_admin_clicked();
    void on_cancel_audit_judge_admin_clicked();

private:
    account_list::FormOpeners form_openers_;
};
