/*
 * Shows the logged-in account in a group box and writes the user's changes back to wq_yhb. The
 * constructor builds the boxes empty, and load() fills them from the row of g_user_name. A press
 * of the modify button checks required boxes, password confirmation and GBK text in that order,
 * then hands the update to account_fields::update_account. Reading and writing both take the
 * account from g_user_name, so the login name box is display only.
 */
#include "app/personal_info_group.h"

#include "app/account_fields.h"
#include "model/date_text.h"
#include "model/login_state.h"
#include "model/records.h"
#include "platform/db/session.h"
#include "platform/ui/controls.h"
#include "platform/ui/stored_text_edit.h"
#include "platform/ui/gbk_line_edit.h"
#include "platform/ui/seams.h"
#include "platform/ui/unreachable_server.h"

#include <QPushButton>

PersonalInfoGroup::PersonalInfoGroup(QWidget* parent) : QGroupBox(parent) {
    setObjectName("分组框4");
    setTitle(QStringLiteral("我的个人信息"));
    using account_fields::line;
    // Rows are 30 pixels apart, starting at 22. The remark box in row 5 starts at 22 + 5 * 30 =
    // 172 and, 54 high, ends at 226, just above the buttons at 232.
    auto y = [](int row) { return 22 + row * 30; };
    const int lx = 35, bx = 107, rlx = 528, rbx = 600, w = 350;
    user_name_edit = line(this, "用户名_编辑框1", QStringLiteral("用户名："), lx, bx, y(0), w, 30, true);
    user_name_edit->setReadOnly(true);
    // Not required: both empty keep the password.
    password_edit = line(this, "密码_编辑框2", QStringLiteral("密  码："), lx, bx, y(1), w, 10, false);
    confirm_edit = line(this, "确认密码_编辑框3", QStringLiteral("确认密码："), lx, bx, y(2), w, 10, false);
    for (ui::GbkLineEdit* box : {password_edit, confirm_edit}) {
        account_fields::mask(box);
        box->setPlaceholderText(QStringLiteral("不修改密码请留空"));
    }
    applied_edit = controls::after_label<QLineEdit>(this, "申请日期_编辑框2", QStringLiteral("申请日期："), lx, y(3),
                                                    bx - lx, w, 24);
    last_login_edit = controls::after_label<QLineEdit>(this, "登录日期_编辑框1", QStringLiteral("上次登录："), lx,
                                                       y(4), bx - lx, w, 24);
    applied_edit->setReadOnly(true);
    last_login_edit->setReadOnly(true);
    remark_edit = account_fields::text(this, "备注_编辑框11", QStringLiteral("备注信息："), lx, bx, y(5), w, 54);

    holder = account_fields::HolderBoxes::build(this, rlx, rbx, y(0), 30, w, {8, 30, 40, 12, 12, 30, 12});

    modify_button = controls::button(this, "修改个人信息_按钮8", 600, 232, 80, 24, QStringLiteral("修改"));
    cancel_button = controls::button(this, "按钮9", 700, 232, 80, 24, QStringLiteral("取消"));
    connect(modify_button, &QPushButton::clicked, this, &PersonalInfoGroup::on_modify_personal_info_clicked);
}

void PersonalInfoGroup::load() {
    db::Rows account = g_db.query(db::Statement(
        "select yhm,xm,gzdw,dwdz,dwdh,lxdh,dzyj,qq,bz,sqrq,dlrq from wq_yhb where yhm=?", {g_user_name}));
    if (!account.ok()) return;
    user_name_edit->setText(account.text("yhm"));
    // The stored password is never shown: both boxes start empty.
    password_edit->clear();
    confirm_edit->clear();
    holder.show(account_fields::account_of(account));
    remark_edit->set_stored(account.text("bz"));
    // The null date is shown as it is here.
    applied_edit->setText(model::format_date_cn(account.date_time("sqrq")));
    last_login_edit->setText(model::format_date_cn(account.date_time("dlrq")));
}

void PersonalInfoGroup::on_modify_personal_info_clicked() {
    // The login name box is read-only, so it is empty while load() has not filled it; the test
    // then stops a save from boxes that show no account.
    if (user_name_edit->text().isEmpty() || !holder.required_filled()) {
        ui::show_message(QStringLiteral("带*项必须填写!"), ui::Icon::None, this);
        return;
    }
    // Two empty boxes compare equal and pass. A new password typed in only one of them is refused
    // here.
    if (password_edit->text() != confirm_edit->text()) {
        ui::show_message(QStringLiteral("确认密码不正确!"), ui::Icon::None, this);
        return;
    }
    // The order is that of the placeholders in the update below: texts[3] goes to dwdh and
    // texts[4] to lxdh. A new entry has to be added in both places. The password is not part of
    // the GBK check.
    const QStringList texts = {holder.name->text(),  holder.work_unit->text(), holder.unit_address->text(),
                               holder.unit_phone->text(), holder.phone->text(), holder.email->text(),
                               holder.qq->text(),    remark_edit->stored_text()};
    if (QString refusal = db::gbk_refusal(texts); !refusal.isEmpty()) {
        ui::show_message(refusal, ui::Icon::None, this);
        return;
    }
    // The statement stops after its set list; the password text and the account name go to
    // update_account as separate arguments.
    const bool ok = account_fields::update_account(
        db::Statement("update wq_yhb set xm=?,gzdw=?,dwdz=?,dwdh=?,lxdh=?,dzyj=?,qq=?,bz=?",
                      {texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6], texts[7]}),
        password_edit->text(), g_user_name);
    ui::show_message(ok ? QStringLiteral("修改成功!") : ui::failure_message(g_db, QStringLiteral("修改失败!")), ui::Icon::None,
                     this);
}
