#pragma once

#include "app/account_fields.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class StoredTextEdit;
class GbkLineEdit;
}  // namespace ui

// The form with which a super user adds a login account or changes one,
// opened from the school accounts list or from the judges and super users
// list. The opener hands in the mode, its own list as the origin and, to
// change, the account's name; after a save the form shows its message,
// emits saved() (the opener reloads its list) and closes.
class UserFormDialog : public QDialog {
    Q_OBJECT
public:
    enum Mode { kAdd = 1, kModify = 2 };
    enum Origin { kSchoolAccounts = 1, kJudgesAndSuperUsers = 2 };

    UserFormDialog(Mode mode, Origin origin, const QString& user_name, QWidget* parent = nullptr);

    ui::GbkLineEdit* user_name_edit;     // 用户名_编辑框1
    ui::GbkLineEdit* password_edit;      // 密码_编辑框2
    ui::GbkLineEdit* confirm_edit;       // 确认密码_编辑框3
    QComboBox* type_combo;               // 组合框1
    QLineEdit* applied_edit;             // 申请日期_编辑框2
    ui::StoredTextEdit* remark_edit;       // 备注_编辑框11
    account_fields::HolderBoxes holder;  // the right column
    QRadioButton* audited_radio;         // 单选框1
    QRadioButton* unaudited_radio;       // 单选框2
    QPushButton* confirm_button;         // 增加修改按钮
    QPushButton* cancel_button;          // 取消

    // The user type an added account receives ("1", "2", "3") and the
    // audited flag the form writes.
    QString g_user_form_type_code;
    QString g_user_form_audited;

    void on_user_form_confirm_clicked();
    void on_user_form_cancel_clicked();
    void on_user_form_type_selected(int position);
    void on_user_form_audited_clicked();
    void on_user_form_unaudited_clicked();

signals:
    void saved();

private:
    void on_user_form_created();
    void save_new_account();
    void save_changed_account();
    // The common checks of both modes; false when one refused.
    bool fields_accepted(bool password_required);

    const Mode g_user_form_mode;
    const Origin g_user_form_origin;
    const QString g_user_form_user_name;
};
