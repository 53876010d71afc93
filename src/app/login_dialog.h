#pragma once

#include "app/startup.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

// The first window: log in, sign up, read the notices, or leave. Its
// creation opens the database connection and reads what is known before a
// user logs in. It has no close box and Esc does not close it.
class LoginDialog : public QDialog {
    Q_OBJECT
public:
    explicit LoginDialog(QWidget* parent = nullptr);

    // True once a login succeeded; the dialog is then closed.
    bool logged_in() const { return logged_in_; }

    void on_login_clicked();
    void on_login_exit_clicked();
    void on_sign_up_clicked();
    void on_website_label_clicked();
    void on_login_keep_alive_tick();
    void on_login_notice_double_clicked();
    // Fills the notice list, newest first, with the bare titles.
    void load_login_notice_titles();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* heading1;            // 标题1
    QLabel* heading2;            // 标题2
    QLineEdit* user_name_edit;   // 登录_编辑框1
    QLineEdit* password_edit;    // 密码_编辑框2
    QComboBox* user_type_combo;  // 类型_组合框1
    QPushButton* login_button;   // 超级按钮1
    QPushButton* sign_up_button; // 超级按钮2
    QPushButton* exit_button;    // 超级按钮3
    QListWidget* notice_list;    // 列表框1
    QLabel* website_label;       // 透明标签5
    QLabel* status_label;        // 透明标签4
    QTimer* keep_alive_timer;    // 时钟1, LoginKeepAliveTimer

    // Runs the start-up sequence and shows what it found.
    void on_login_dialog_created();
    // The connection status, caption, heading and notice titles from what
    // start-up read.
    void show_server_values(const StartupResult& read);
    void fill_login_notice_titles(const db::Rows& titles);

    bool logged_in_ = false;
};
