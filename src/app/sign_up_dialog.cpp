/*
 * Takes a school's application for an account and lists how the applications stand. A submit
 * passes a chain of checks, each of which shows one message and returns with the dialog still
 * open. The checks on the typed text come first and the lookup of the name last; then a record is
 * built and handed to account_fields::insert_account. A stored row clears the form and closes the
 * dialog. AuditStatusWindow works apart from this and runs its query from its own constructor.
 */
#include "app/sign_up_dialog.h"

#include "app/account_fields.h"
#include "model/code_tables.h"
#include "model/login_state.h"
#include "model/records.h"
#include "platform/db/session.h"
#include "platform/ui/controls.h"
#include "platform/ui/stored_text_edit.h"
#include "platform/ui/gbk_line_edit.h"
#include "platform/ui/seams.h"
#include "platform/ui/unreachable_server.h"
#include "platform/ui/window_frame.h"

#include <QPushButton>
#include <QTreeWidget>

namespace {

const QString kIncomplete = QStringLiteral("带*号的请填写完整!");
const QString kConfirmDiffers = QStringLiteral("确认密码错误！");
const QString kNameTaken = QStringLiteral("用户名已存在！请换名。");
const QString kFailed = QStringLiteral("申请失败！");
const QString kDone = QStringLiteral("申请成功！");

// A dialog with a title and a close box, no minimise or maximise box.
void close_box_only(QDialog* d) {
    // CustomizeWindowHint turns off the default title bar hints, so just the ones named here
    // apply. Changing the flags hides a widget that is already visible, so call this before the
    // dialog is shown.
    d->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

}  // namespace

SignUpDialog::SignUpDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("SignUpDialog");
    setWindowTitle(QStringLiteral("用户申请"));
    close_box_only(this);
    setFixedSize(568, 485);
    ui::centre_on_screen(this);

    using account_fields::line;
    const int lx = 16, bx = 88, w = 288;
    // Row 10 starts at 12 + 10 * 32 = 332. The remark box there is 55 high and ends at 387, above
    // the notice at 398.
    auto y = [](int row) { return 12 + row * 32; };
    // The number after the width is the length limit that the hint repeats: 30 for the name, 20
    // for the password. Change the two together.
    user_name_edit = line(this, "用户名_编辑框1", QStringLiteral("用户名："), lx, bx, y(0), w, 30, true,
                          QStringLiteral("* 任意字符，不得超过30位"));
    password_edit = line(this, "密码_编辑框2", QStringLiteral("密  码："), lx, bx, y(1), w, 20, true,
                         QStringLiteral("* 不得超过20位"));
    confirm_edit = line(this, "确认密码_编辑框3", QStringLiteral("确认密码："), lx, bx, y(2), w, 20, true,
                        QStringLiteral("* 同上"));
    account_fields::mask(password_edit);
    account_fields::mask(confirm_edit);
    name_edit = line(this, "姓名_编辑框4", QStringLiteral("姓  名："), lx, bx, y(3), w, 10, true);
    phone_edit = line(this, "联系电话_编辑框8", QStringLiteral("联系电话："), lx, bx, y(4), w, 12, true);
    work_unit_edit = line(this, "工作单位_编辑框5", QStringLiteral("工作单位："), lx, bx, y(5), w, 30, true);
    unit_address_edit = line(this, "单位地址_编辑框6", QStringLiteral("单位地址："), lx, bx, y(6), w, 40, true);
    unit_phone_edit = line(this, "单位电话_编辑框7", QStringLiteral("单位电话："), lx, bx, y(7), w, 12, true);
    email_edit = line(this, "电子邮件_编辑框9", QStringLiteral("电子邮件："), lx, bx, y(8), w, 30, true);
    qq_edit = line(this, "QQ号码_编辑框10", QStringLiteral("QQ号码："), lx, bx, y(9), w, 12, true);
    remark_edit = account_fields::text(this, "备注_编辑框11", QStringLiteral("备注信息："), lx, bx, y(10), w, 55);
    controls::label(this, QString(), lx, 398, 536, 20,
                    QStringLiteral("注意：带*项目为必填项。以上项目必须真实填写，否则无法通过审额！"));

    submit_button = controls::button(this, "超级按钮1", 88, 434, 80, 28, QStringLiteral("申请"));
    clear_button = controls::button(this, "超级按钮2", 184, 434, 80, 28, QStringLiteral("重写"));
    audit_status_button = controls::button(this, "超级按钮4", 280, 434, 80, 28, QStringLiteral("审核情况"));
    cancel_button = controls::button(this, "超级按钮3", 376, 434, 80, 28, QStringLiteral("取消"));
    // Enter in a dialog's line edit presses an auto-default button. With that off, Enter neither
    // submits nor clears the form.
    for (QPushButton* b : {submit_button, clear_button, audit_status_button, cancel_button}) b->setAutoDefault(false);
    connect(submit_button, &QPushButton::clicked, this, &SignUpDialog::on_sign_up_submit_clicked);
    connect(clear_button, &QPushButton::clicked, this, &SignUpDialog::on_sign_up_clear_clicked);
    connect(audit_status_button, &QPushButton::clicked, this, &SignUpDialog::on_audit_status_clicked);
    connect(cancel_button, &QPushButton::clicked, this, &SignUpDialog::on_sign_up_cancel_clicked);
}

// The submit check and the clear handler both walk this list, so a box added here becomes required
// and is cleared too. The remark is optional and of another type, so both handlers treat it
// separately.
std::vector<ui::GbkLineEdit*> SignUpDialog::required_boxes() const {
    return {user_name_edit, password_edit,  confirm_edit,      name_edit,       phone_edit,
            work_unit_edit, unit_address_edit, unit_phone_edit, email_edit,      qq_edit};
}

void SignUpDialog::on_sign_up_submit_clicked() {
    for (ui::GbkLineEdit* box : required_boxes()) {
        if (box->text().isEmpty()) {
            ui::show_message(kIncomplete, ui::Icon::None, this);
            return;
        }
    }
    if (password_edit->text() != confirm_edit->text()) {
        ui::show_message(kConfirmDiffers, ui::Icon::None, this);
        // With both boxes emptied, the next submit stops at the required check until the password
        // has been typed twice again.
        password_edit->clear();
        confirm_edit->clear();
        return;
    }
    const QString name = user_name_edit->text();
    if (account_fields::has_link_separator(name)) {
        ui::show_message(account_fields::kLinkSeparatorRefusal, ui::Icon::None, this);
        return;
    }
    // The record below reads this list by index: texts[2] is the phone for lxdh, texts[5] the unit
    // phone for dwdh. Reordering the list without those lines would put values into the wrong
    // columns.
    const QStringList texts = {name,
                               name_edit->text(),
                               phone_edit->text(),
                               work_unit_edit->text(),
                               unit_address_edit->text(),
                               unit_phone_edit->text(),
                               email_edit->text(),
                               qq_edit->text(),
                               remark_edit->stored_text()};
    // The password is stored as its hash, which any text has.
    if (QString refusal = db::gbk_refusal(texts); !refusal.isEmpty()) {
        ui::show_message(refusal, ui::Icon::None, this);
        return;
    }
    // The lookup does not reserve the name, so the insert below can still be refused for the same
    // reason.
    if (account_fields::user_name_taken(name)) {
        ui::show_message(kNameTaken, ui::Icon::None, this);
        return;
    }
    model::UserAccount account;
    account.yhm = name;
    // The form offers no choice of type or audit state: an application is stored as a school
    // account that is not audited.
    account.yhlx = model::user_type::kSchool;
    account.xm = texts[1];
    account.lxdh = texts[2];
    account.gzdw = texts[3];
    account.dwdz = texts[4];
    account.dwdh = texts[5];
    account.dzyj = texts[6];
    account.qq = texts[7];
    account.bz = texts[8];
    account.sfsh = model::yes_no::kNo;
    // The date is the server time held in the login state, not this computer's clock.
    account.sqrq = g_server_now;
    if (!account_fields::insert_account(account, password_edit->text())) {
        // The key refuses a name that another client stored after the check;
        // a connection lost on the way says so instead.
        if (g_db.is_connected() && account_fields::user_name_taken(name))
            ui::show_message(kNameTaken, ui::Icon::None, this);
        else
            ui::show_failure(g_db, kFailed, this);
        // The boxes keep their contents, so the user can change the name or try again.
        return;
    }
    ui::show_message(kDone, ui::Icon::None, this);
    on_sign_up_clear_clicked();
    accept();
}

void SignUpDialog::on_sign_up_clear_clicked() {
    for (ui::GbkLineEdit* box : required_boxes()) box->clear();
    remark_edit->clear_stored();
}

void SignUpDialog::on_sign_up_cancel_clicked() { reject(); }

void SignUpDialog::on_audit_status_clicked() {
    // The window is built anew for each click and so queries again. exec() keeps this dialog
    // waiting until the list is closed.
    AuditStatusWindow window(this);
    window.exec();
}

AuditStatusWindow::AuditStatusWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("AuditStatusWindow");
    setWindowTitle(QStringLiteral("审核情况"));
    close_box_only(this);
    setFixedSize(546, 401);
    ui::centre_on_screen(this);
    list = controls::list_view(this, "超级列表框1", 8, 8, 520, 352,
                               {QStringLiteral("序号"), QStringLiteral("申请学校"), QStringLiteral("审核情况"),
                                QStringLiteral("申请日期")});
    const int widths[] = {50, 260, 80, 100};
    for (int i = 0; i < 4; ++i) list->setColumnWidth(i, widths[i]);
    // Comes last because the rows go into the list built above.
    on_audit_status_window_created();
}

void AuditStatusWindow::on_audit_status_window_created() {
    // Within one audit state the newest application comes first.
    db::Rows rows = g_db.query("select gzdw,sfsh,sqrq from wq_yhb where yhlx='1' order by sfsh,sqrq desc");
    for (const db::Row& r : rows) {
        // The server's own text of the date-time up to and including its
        // first blank: the date part, zeros kept.
        QString applied = r.text("sqrq");
        int blank = applied.indexOf(QLatin1Char(' '));
        // In "2024-05-06 08:30:00" the blank is at index 10, so left(11) keeps the date and that
        // blank. A text without a blank is shown whole.
        if (blank >= 0) applied = applied.left(blank + 1);
        // The first column is a running number made from the row index, not a stored value.
        controls::add_row(list, {QString::number(r.index() + 1), r.text("gzdw"), r.text("sfsh"), applied});
    }
}

void open_sign_up_dialog(QWidget* parent) {
    // exec() returns once the dialog closes; whether it was accepted is not passed on to the
    // caller.
    SignUpDialog dialog(parent);
    dialog.exec();
}
