/*
 * Adds an account or changes an existing one, depending on the mode given to the constructor.
 * on_user_form_created() sets the form up for that mode, and the confirm button leads to
 * save_new_account() or save_changed_account(), which share the checks in fields_accepted(). The
 * audit state lives in g_user_form_audited, which the radio buttons' click handlers keep up to
 * date. A successful save shows its message, emits saved() and accepts the dialog; a failed one
 * leaves the form open with its contents.
 */
#include "app/user_form_dialog.h"

#include "app/account_fields.h"
#include "model/code_tables.h"
#include "model/date_text.h"
#include "model/login_state.h"
#include "model/records.h"
#include "platform/db/session.h"
#include "platform/ui/controls.h"
#include "platform/ui/stored_text_edit.h"
#include "platform/ui/gbk_line_edit.h"
#include "platform/ui/seams.h"
#include "platform/ui/unreachable_server.h"
#include "platform/ui/window_frame.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString kIncomplete = QStringLiteral("带*必须填写!");
const QString kConfirmDiffers = QStringLiteral("确认密码不正确，请重输。");
const QString kNameTaken = QStringLiteral("用户名已存在！请换名。");
const QString kAddFailed = QStringLiteral("申请失败！");
const QString kAdded = QStringLiteral("申请成功！");
const QString kModifyFailed = QStringLiteral("修改失败！");
const QString kModified = QStringLiteral("修改成功！");
const QString kAddCaption = QStringLiteral("增加用户");
const QString kModifyCaption = QStringLiteral("修改用户");
const QString kKeepPasswordHint = QStringLiteral("不修改密码请留空");

}  // namespace

UserFormDialog::UserFormDialog(Mode mode, Origin origin, const QString& user_name, QWidget* parent)
    : QDialog(parent), g_user_form_mode(mode), g_user_form_origin(origin), g_user_form_user_name(user_name) {
    setObjectName("UserFormDialog");
    setFixedSize(560, 361);
    ui::centre_on_screen(this);

    using account_fields::line;
    // The remark box in row 5 starts at 12 + 5 * 30 = 162 and, 112 high, ends at 274, above the
    // buttons at 308.
    auto y = [](int row) { return 12 + row * 30; };
    const int lx = 12, bx = 84, w = 170, rlx = 290, rbx = 362;
    // Decides whether the name and password boxes are marked as required. For a change the name is
    // fixed and an empty password is allowed.
    const bool adding = mode == kAdd;
    user_name_edit = line(this, "用户名_编辑框1", QStringLiteral("用户名："), lx, bx, y(0), w, 30, adding);
    password_edit = line(this, "密码_编辑框2", QStringLiteral("密  码："), lx, bx, y(1), w, 10, adding);
    confirm_edit = line(this, "确认密码_编辑框3", QStringLiteral("确认密码："), lx, bx, y(2), w, 10, adding);
    account_fields::mask(password_edit);
    account_fields::mask(confirm_edit);
    controls::label(this, QString(), lx, y(3), bx - lx, 24, QStringLiteral("用户类型："));
    type_combo = controls::place<QComboBox>(this, "组合框1", bx, y(3), w, 24);
    // Filling an empty combo box selects position 0. The slot is not connected yet, so
    // g_user_form_type_code does not follow this change.
    type_combo->addItems(model::user_type::account_form_names());
    type_combo->setAccessibleName(QStringLiteral("用户类型："));
    controls::label(this, QString(), bx + w + 4, y(3), 10, 24, QStringLiteral("*"));
    applied_edit = controls::after_label<QLineEdit>(this, "申请日期_编辑框2", QStringLiteral("申请日期："), lx, y(4),
                                                    bx - lx, w, 24);
    applied_edit->setReadOnly(true);
    remark_edit = account_fields::text(this, "备注_编辑框11", QStringLiteral("备注信息："), lx, bx, y(5), w, 112);

    holder = account_fields::HolderBoxes::build(this, rlx, rbx, y(0), 30, w, {8, 30, 40, 15, 11, 40, 15});
    controls::label(this, QString(), rlx, y(7), rbx - rlx, 24, QStringLiteral("是否审核："));
    audited_radio = controls::place<QRadioButton>(this, "单选框1", rbx, y(7), 80, 24);
    audited_radio->setText(QStringLiteral("已审核"));
    unaudited_radio = controls::place<QRadioButton>(this, "单选框2", rbx + 84, y(7), 80, 24);
    unaudited_radio->setText(QStringLiteral("未审核"));

    confirm_button = controls::button(this, "增加修改按钮", 180, 308, 90, 28, QString());
    cancel_button = controls::button(this, "取消", 290, 308, 90, 28, QStringLiteral("取消"));
    // Without this, Enter in a line edit would press one of the buttons.
    for (QPushButton* b : {confirm_button, cancel_button}) b->setAutoDefault(false);
    connect(confirm_button, &QPushButton::clicked, this, &UserFormDialog::on_user_form_confirm_clicked);
    connect(cancel_button, &QPushButton::clicked, this, &UserFormDialog::on_user_form_cancel_clicked);
    connect(type_combo, &QComboBox::currentIndexChanged, this, &UserFormDialog::on_user_form_type_selected);
    connect(audited_radio, &QRadioButton::clicked, this, &UserFormDialog::on_user_form_audited_clicked);
    connect(unaudited_radio, &QRadioButton::clicked, this, &UserFormDialog::on_user_form_unaudited_clicked);

    // Has to run last: it fills the widgets built above, and its changes to the combo box reach
    // on_user_form_type_selected through the connection just made.
    on_user_form_created();
}

void UserFormDialog::on_user_form_created() {
    const bool from_school_list = g_user_form_origin == kSchoolAccounts;
    if (g_user_form_mode == kAdd) {
        setWindowTitle(kAddCaption);
        confirm_button->setText(kAddCaption);
        user_name_edit->setReadOnly(false);
        user_name_edit->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
        // For display only: save_new_account() stores g_server_now instead.
        applied_edit->setText(model::format_date_cn(QDateTime::currentDateTime()));
        unaudited_radio->setChecked(true);
        // setChecked does not emit clicked, so the audit state has to be set by hand beside the
        // radio button.
        g_user_form_audited = model::yes_no::kNo;
        // A school account from the school list; any type from the other list,
        // starting at the judge.
        type_combo->setCurrentIndex(from_school_list ? 0 : 1);
        // Set directly because the combo box already stands at position 0 after it was filled: for
        // the school list, selecting 0 again emits no signal and the slot would not run.
        g_user_form_type_code = from_school_list ? model::user_type::kSchool : model::user_type::kJudge;
        // From the school list the type stays fixed at school; the other list leaves the choice
        // open.
        type_combo->setEnabled(!from_school_list);
        return;
    }

    setWindowTitle(kModifyCaption);
    confirm_button->setText(kModifyCaption);
    // The name selects the row to update, so it cannot be edited here. The grey background shows
    // this.
    user_name_edit->setReadOnly(true);
    user_name_edit->setStyleSheet(QStringLiteral("background-color: rgb(209, 209, 209);"));
    type_combo->setEnabled(!from_school_list);
    // The stored password is never read into the form: both boxes start
    // empty, and empty keeps it.
    password_edit->setPlaceholderText(kKeepPasswordHint);
    confirm_edit->setPlaceholderText(kKeepPasswordHint);
    db::Rows account = g_db.query(db::Statement(
        "select yhm,yhlx,xm,gzdw,dwdz,dwdh,lxdh,dzyj,qq,bz,sfsh,sqrq from wq_yhb where yhm=?", {g_user_form_user_name}));
    if (!account.ok() || account.row_count() == 0) {
        // Nothing to show: saving stops at the required boxes.
        type_combo->setCurrentIndex(-1);
        // The combo box at -1 makes fields_accepted() fail, so an empty form cannot overwrite the
        // account.
        return;
    }
    // Kept as read. A value that is neither kYes nor kNo leaves both radio buttons as they are and
    // is written back unchanged unless one of them is clicked.
    g_user_form_audited = account.text("sfsh");
    user_name_edit->setText(account.text("yhm"));
    type_combo->setCurrentIndex(model::user_type::position_of(account.text("yhlx")));
    holder.show(account_fields::account_of(account));
    applied_edit->setText(model::format_date_cn(account.date_time("sqrq")));
    remark_edit->set_stored(account.text("bz"));
    if (g_user_form_audited == model::yes_no::kYes) audited_radio->setChecked(true);
    else if (g_user_form_audited == model::yes_no::kNo) unaudited_radio->setChecked(true);
}

// Returns true when the form may be saved. Otherwise it has shown one message, for the first check
// that failed, and the caller just returns.
bool UserFormDialog::fields_accepted(bool password_required) {
    const bool adding = g_user_form_mode == kAdd;
    // A type must be selected in both modes. The name and password boxes count only when adding,
    // because a change may leave the password empty.
    bool complete = type_combo->currentIndex() != -1 && holder.required_filled();
    if (adding)
        for (QLineEdit* box : {user_name_edit, password_edit, confirm_edit}) complete = complete && !box->text().isEmpty();
    if (!complete || (password_required && password_edit->text().isEmpty())) {
        ui::show_message(kIncomplete, ui::Icon::None, this);
        return false;
    }
    // For a change, two empty boxes are equal and pass. An empty password with "abc" as
    // confirmation is refused.
    if (password_edit->text() != confirm_edit->text()) {
        ui::show_message(kConfirmDiffers, ui::Icon::None, this);
        // Both boxes are emptied so that the password is typed twice again. For a change,
        // confirming straight afterwards would therefore keep the stored password.
        password_edit->clear();
        confirm_edit->clear();
        return false;
    }
    // Only a new name needs this test; when changing, the name box is read-only.
    if (adding && account_fields::has_link_separator(user_name_edit->text())) {
        ui::show_message(account_fields::kLinkSeparatorRefusal, ui::Icon::None, this);
        return false;
    }
    // Covers the text that is stored as typed. The password is not in the list, as in the sign-up
    // dialog.
    QString refusal = db::gbk_refusal(
        {user_name_edit->text(), holder.name->text(), holder.work_unit->text(), holder.unit_address->text(),
         holder.unit_phone->text(), holder.phone->text(), holder.email->text(), holder.qq->text(), remark_edit->stored_text()});
    if (!refusal.isEmpty()) {
        ui::show_message(refusal, ui::Icon::None, this);
        return false;
    }
    return true;
}

void UserFormDialog::on_user_form_confirm_clicked() {
    if (g_user_form_mode == kAdd) save_new_account();
    else save_changed_account();
}

void UserFormDialog::save_new_account() {
    // The checks on the form come before the lookup of the name, so an incomplete form costs no
    // query.
    if (!fields_accepted(true)) return;
    const QString name = user_name_edit->text();
    if (account_fields::user_name_taken(name)) {
        ui::show_message(kNameTaken, ui::Icon::None, this);
        return;
    }
    model::UserAccount account;
    account.yhm = name;
    // Holds the code for the combo box: set when the form was created and again at each change of
    // position.
    account.yhlx = g_user_form_type_code;
    account.xm = holder.name->text();
    account.gzdw = holder.work_unit->text();
    account.dwdz = holder.unit_address->text();
    account.dwdh = holder.unit_phone->text();
    account.lxdh = holder.phone->text();
    account.dzyj = holder.email->text();
    account.qq = holder.qq->text();
    account.bz = remark_edit->stored_text();
    account.sfsh = g_user_form_audited;
    account.sqrq = g_server_now;
    if (!account_fields::insert_account(account, password_edit->text())) {
        // The key refuses a name that another client stored after the check;
        // a connection lost on the way says so instead.
        if (g_db.is_connected() && account_fields::user_name_taken(name))
            ui::show_message(kNameTaken, ui::Icon::None, this);
        else
            ui::show_failure(g_db, kAddFailed, this);
        // No saved() and no accept(): the form stays open for another try.
        return;
    }
    ui::show_message(kAdded, ui::Icon::None, this);
    // Emitted after the row is stored and before the dialog closes, so a directly connected
    // listener can already read the new account.
    emit saved();
    accept();
}

// Takes the type from the combo box, not from g_user_form_type_code. If the stored type is at
// position 0, loading it changes nothing in the combo box, so no signal would have set that
// member.
void UserFormDialog::save_changed_account() {
    if (!fields_accepted(false)) return;
    // An account deleted by another client meanwhile matches no row: that is
    // no change made.
    const bool ok = account_fields::update_account(
        db::Statement("update wq_yhb set yhlx=?,xm=?,gzdw=?,dwdz=?,dwdh=?,lxdh=?,dzyj=?,qq=?,bz=?,sfsh=?",
                      {model::user_type::code_at_position(type_combo->currentIndex()), holder.name->text(),
                       holder.work_unit->text(), holder.unit_address->text(), holder.unit_phone->text(), holder.phone->text(),
                       holder.email->text(), holder.qq->text(), remark_edit->stored_text(), g_user_form_audited}),
        password_edit->text(), g_user_form_user_name);
    // Also reached when no row matched, not just when the statement failed.
    if (!ok) {
        ui::show_failure(g_db, kModifyFailed, this);
        return;
    }
    ui::show_message(kModified, ui::Icon::None, this);
    emit saved();
    accept();
}

void UserFormDialog::on_user_form_cancel_clicked() { reject(); }

// Runs on changes made by the user and by the code alike. The position is -1 when the form found
// no account to show.
void UserFormDialog::on_user_form_type_selected(int position) {
    g_user_form_type_code = model::user_type::code_at_position(position);
}

void UserFormDialog::on_user_form_audited_clicked() {
    // Clicks come from the user, not from setChecked, so loading an account does not pass through
    // here.
    if (audited_radio->isChecked()) g_user_form_audited = model::yes_no::kYes;
}

void UserFormDialog::on_user_form_unaudited_clicked() {
    if (unaudited_radio->isChecked()) g_user_form_audited = model::yes_no::kNo;
}
