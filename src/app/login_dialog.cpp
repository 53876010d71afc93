/*
 * Builds the login window, runs the start-up sequence from its constructor and shows what that
 * read from the server. If start-up did not reach the server, the login button tries the read
 * again before log_in decides. A successful login sets logged_in_ and accepts the dialog; a
 * refusal is shown and leaves it open. The notice list holds titles only, newest first, and a
 * double-click maps the list position back to a row of a fresh query.
 */
#include "app/login_dialog.h"

#include "platform/ui/controls.h"
#include "app/login.h"
#include "app/notice_viewer_window.h"
#include "app/notices.h"
#include "app/sign_up_dialog.h"
#include "app/startup.h"
#include "model/code_tables.h"
#include "model/login_state.h"
#include "platform/ui/seams.h"
#include "platform/ui/window_frame.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

using controls::label;
using controls::on_left_press;
using controls::place;

// g_connection_settings has to be filled before this runs, since the website label takes its text
// from it.
LoginDialog::LoginDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("LoginDialog");
    setFixedSize(460, 314);
    ui::title_only_frame(this);
    ui::centre_on_screen(this);

    heading1 = label(this, "标题1", 96, 9, 360, 48, "Tovrena");
    heading2 = label(this, "标题2", 96, 44, 360, 48, "Qelvant");
    QFont big = heading1->font();
    big.setPointSize(18);
    big.setBold(true);
    heading1->setFont(big);
    heading2->setFont(big);

    auto* l1 = label(this, "透明标签1", 24, 103, 96, 24, QStringLiteral("用户名："));
    user_name_edit = place<QLineEdit>(this, "登录_编辑框1", 104, 103, 122, 24);
    user_name_edit->setAccessibleName(l1->text());
    auto* l2 = label(this, "透明标签2", 24, 147, 96, 24, QStringLiteral("密  码："));
    password_edit = place<QLineEdit>(this, "密码_编辑框2", 104, 147, 122, 24);
    password_edit->setEchoMode(QLineEdit::Password);
    password_edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // masked with "*"
    password_edit->setAccessibleName(l2->text());
    auto* l3 = label(this, "透明标签3", 24, 191, 96, 24, QStringLiteral("类  型："));
    user_type_combo = place<QComboBox>(this, "类型_组合框1", 104, 191, 122, 22);
    // The position in this list is turned into the user type code at login, so the order must
    // agree with model::user_type::code_at_position.
    user_type_combo->addItems({QStringLiteral("单位用户"), QStringLiteral("裁判用户"), QStringLiteral("超级用户")});
    user_type_combo->setAccessibleName(l3->text());

    login_button = place<QPushButton>(this, "超级按钮1", 24, 238, 60, 24);
    login_button->setText(QStringLiteral("登录"));
    sign_up_button = place<QPushButton>(this, "超级按钮2", 94, 238, 60, 24);
    sign_up_button->setText(QStringLiteral("注册"));
    exit_button = place<QPushButton>(this, "超级按钮3", 164, 238, 60, 24);
    exit_button->setText(QStringLiteral("退出"));
    // Push buttons in a QDialog are auto-default unless told otherwise; with this off, Enter in a
    // text field does not click one of them.
    for (QPushButton* b : {login_button, sign_up_button, exit_button}) b->setAutoDefault(false);

    notice_list = place<QListWidget>(this, "列表框1", 240, 103, 200, 160);
    website_label = label(this, "透明标签5", 8, 268, 136, 16, g_connection_settings.website_url);
    on_left_press(website_label, [this] { on_website_label_clicked(); });
    status_label = label(this, "透明标签4", 328, 264, 129, 24, QString());

    // Only created here; on_login_dialog_created sets the interval and starts it.
    keep_alive_timer = new QTimer(this);
    keep_alive_timer->setObjectName(QString::fromUtf8("时钟1"));

    connect(login_button, &QPushButton::clicked, this, &LoginDialog::on_login_clicked);
    connect(sign_up_button, &QPushButton::clicked, this, &LoginDialog::on_sign_up_clicked);
    connect(exit_button, &QPushButton::clicked, this, &LoginDialog::on_login_exit_clicked);
    connect(keep_alive_timer, &QTimer::timeout, this, &LoginDialog::on_login_keep_alive_tick);
    connect(notice_list, &QListWidget::itemDoubleClicked, this, &LoginDialog::on_login_notice_double_clicked);

    // Has to come last: it writes to the labels, the notice list and the combo box and starts the
    // timer, so all of them must exist.
    on_login_dialog_created();
}

void LoginDialog::on_login_dialog_created() {
    StartupResult started = run_startup(this);
    // 120000 ms is two minutes. The timer starts whether or not the connection succeeded.
    keep_alive_timer->setInterval(120000);
    keep_alive_timer->start();
    show_server_values(started);
    if (!started.outdated) user_type_combo->setCurrentIndex(0);
}

// Called after start-up and again from the login button once a later attempt connects, so it must
// be able to run more than once.
void LoginDialog::show_server_values(const StartupResult& read) {
    status_label->setText(read.connected ? QStringLiteral("网站服务器连接成功！")
                                         : QStringLiteral("网站服务器连接失败！"));
    // The status text above is updated in every case. Without a connection, or with an outdated
    // program, caption, heading and notices keep what they had.
    if (read.outdated || !read.connected) return;
    // Connection and settings are separate results: if the settings were not read, caption and
    // heading stay but the notices are still filled.
    if (read.settings_read) {
        setWindowTitle(g_title_prefix + QStringLiteral("竞赛系统") + g_program_version);
        heading1->setText(g_title_prefix);
    }
    fill_login_notice_titles(read.notice_titles);
}

// Needs the same "order by xh asc" as the double-click handler, which works out its row from the
// list position.
void LoginDialog::load_login_notice_titles() {
    fill_login_notice_titles(g_db.query("select bt from wq_xxb order by xh asc"));
}

void LoginDialog::fill_login_notice_titles(const db::Rows& rows) {
    // Clearing first lets a refill replace the titles and not add to them.
    notice_list->clear();
    // Newest first: the rows come oldest first.
    for (int i = rows.row_count() - 1; i >= 0; --i) notice_list->addItem(rows.row(i).text("bt"));
}

// Ends the whole program with code 0 and does not merely reject the dialog.
void LoginDialog::on_login_exit_clicked() { ui::end_program(0); }

// Sends a small statement at each tick so that the connection does not sit idle while the dialog
// waits. The result is not looked at.
void LoginDialog::on_login_keep_alive_tick() { g_db.execute("set names 'gbk' "); }

void LoginDialog::on_website_label_clicked() { ui::open_web_address(g_connection_settings.website_url); }

void LoginDialog::on_login_clicked() {
    // The server could not be reached at start: what start-up reads comes
    // first (the version check may still end the program).
    if (!g_startup_read) {
        // If this attempt does not connect either, nothing is shown here: log_in finds
        // g_startup_read still false and returns the unreachable-server message.
        StartupResult read = read_server_values(this);
        if (read.outdated) return;
        if (read.connected) show_server_values(read);
    }
    QString refusal = log_in(model::user_type::code_at_position(user_type_combo->currentIndex()),
                             user_name_edit->text(), password_edit->text());
    // Empty text means success; anything else is the message for the user, and the typed values
    // stay for another try.
    if (!refusal.isEmpty()) {
        ui::show_message(refusal, ui::Icon::None, this);
        return;
    }
    // Set before accept closes the dialog, so whoever waited for it can tell a login from any
    // other way out.
    logged_in_ = true;
    accept();
}

void LoginDialog::on_sign_up_clicked() {
    // Only the value kNo closes sign-up; any other value opens the form.
    if (g_signup_open == model::yes_no::kNo) {
        ui::show_message(QStringLiteral("当前系统已设置了禁止申请用户"), ui::Icon::None, this);
        return;
    }
    open_sign_up_dialog(this);
}

void LoginDialog::on_login_notice_double_clicked() {
    int position = notice_list->currentRow();
    // A list can keep a current row while nothing is selected, so both are checked.
    if (position < 0 || notice_list->selectedItems().isEmpty()) return;
    // Read again because the list keeps only titles. The order must match the one used to fill it:
    // with 5 notices, position 0 is row 5 - 0 - 1 = 4, the newest, and position 4 is row 0.
    db::Rows rows = g_db.query("select * from wq_xxb order by xh asc");
    if (!rows.ok()) return;
    // The list runs newest first, the rows oldest first. When notices were
    // deleted meanwhile and the position has no row, the notice reads empty.
    int row = rows.row_count() - position - 1;
    db::Row notice = rows.row(row);
    NoticeViewerWindow viewer(notice.text("bt"), notice.text("nr"), notice.text("sq"), this);
    viewer.exec();
}

// QDialog's own handler rejects the dialog on Esc, so that key must not reach it; other keys are
// passed on.
void LoginDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) return;  // Esc does not leave the dialog
    QDialog::keyPressEvent(event);
}

