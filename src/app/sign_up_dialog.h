#pragma once

#include <QDialog>

#include <vector>

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace ui {
class StoredTextEdit;
class GbkLineEdit;
}  // namespace ui

// A school applies for an account: the row it inserts cannot log in until a
// super user audits it. No login is needed.
class SignUpDialog : public QDialog {
    Q_OBJECT
public:
    explicit SignUpDialog(QWidget* parent = nullptr);

    ui::GbkLineEdit* user_name_edit;     // 用户名_编辑框1
    ui::GbkLineEdit* password_edit;      // 密码_编辑框2
    ui::GbkLineEdit* confirm_edit;       // 确认密码_编辑框3
    ui::GbkLineEdit* name_edit;          // 姓名_编辑框4
    ui::GbkLineEdit* phone_edit;         // 联系电话_编辑框8
    ui::GbkLineEdit* work_unit_edit;     // 工作单位_编辑框5
    ui::GbkLineEdit* unit_address_edit;  // 单位地址_编辑框6
    ui::GbkLineEdit* unit_phone_edit;    // 单位电话_编辑框7
    ui::GbkLineEdit* email_edit;         // 电子邮件_编辑框9
    ui::GbkLineEdit* qq_edit;            // QQ号码_编辑框10
    ui::StoredTextEdit* remark_edit;       // 备注_编辑框11
    QPushButton* submit_button;          // 超级按钮1
    QPushButton* clear_button;           // 超级按钮2
    QPushButton* audit_status_button;    // 超级按钮4
    QPushButton* cancel_button;          // 超级按钮3

    void on_sign_up_submit_clicked();
    void on_sign_up_clear_clicked();
    void on_sign_up_cancel_clicked();
    void on_audit_status_clicked();

private:
    std::vector<ui::GbkLineEdit*> required_boxes() const;
};

// Every school account with its audit flag, not yet audited first.
class AuditStatusWindow : public QDialog {
    Q_OBJECT
public:
    explicit AuditStatusWindow(QWidget* parent = nullptr);

    QTreeWidget* list;  // 超级列表框1

private:
    void on_audit_status_window_created();
};

// Opens the sign-up dialog modally over the login dialog.
void open_sign_up_dialog(QWidget* parent);
