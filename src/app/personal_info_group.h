#pragma once

#include "app/account_fields.h"

#include <QGroupBox>

class QLineEdit;
class QPushButton;

namespace ui {
class StoredTextEdit;
class GbkLineEdit;
}  // namespace ui

// The logged-in account's own data ("我的个人信息"): shown on every entry of
// the page, changed with "修改". The login name, type and audit stay.
class PersonalInfoGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit PersonalInfoGroup(QWidget* parent = nullptr);

    ui::GbkLineEdit* user_name_edit;     // 用户名_编辑框1
    ui::GbkLineEdit* password_edit;      // 密码_编辑框2
    ui::GbkLineEdit* confirm_edit;       // 确认密码_编辑框3
    QLineEdit* applied_edit;             // 申请日期_编辑框2
    QLineEdit* last_login_edit;          // 登录日期_编辑框1
    ui::StoredTextEdit* remark_edit;       // 备注_编辑框11
    account_fields::HolderBoxes holder;  // the right column
    QPushButton* modify_button;          // 修改个人信息_按钮8
    QPushButton* cancel_button;          // 按钮9, no action

    // Reads the account of g_user_name into the boxes; a failed read leaves
    // them as they were.
    void load();
    void on_modify_personal_info_clicked();
};
