/*
 * Keeps the list of accounts with yhlx '2' or '3' and passes the button actions to the helpers in
 * account_list.h. reload_judge_admin_list is the single place that fills the list; it serves as
 * the form's callback after a save and runs again after a deletion. The constructor does not call
 * it, so the list stays empty until the owner does. Changing the audit flag edits the selected row
 * in place and needs no reload.
 */
#include "app/judge_admin_group.h"

#include "app/account_list.h"
#include "app/user_form_dialog.h"
#include "model/code_tables.h"
#include "model/date_text.h"
#include "model/login_state.h"
#include "platform/ui/controls.h"
#include "platform/ui/seams.h"

#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

// The callback handed to form_openers_ refers to this group and is not run during construction.
JudgeAdminGroup::JudgeAdminGroup(QWidget* parent)
    : QGroupBox(parent), form_openers_(UserFormDialog::kJudgesAndSuperUsers, [this] { reload_judge_admin_list(); }, this) {
    setObjectName("分组框17");
    setTitle(QStringLiteral("裁判及超级管理员用户管理"));
    // Title order, widths and the cells in reload_judge_admin_list must change together. Login
    // name in column 1 and audited flag in column 3 are fixed by the shared helpers.
    account_list = controls::list_view(
        this, "用户管理_超级列表框2", 8, 20, 984, 176,
        {QStringLiteral("序号"), QStringLiteral("用户名"), QStringLiteral("管理类型"), QStringLiteral("审核"),
         QStringLiteral("姓名"), QStringLiteral("任职单位"), QStringLiteral("单位地址"), QStringLiteral("学校电话"),
         QStringLiteral("个人电话"), QStringLiteral("E-MAIL"), QStringLiteral("QQ号码"), QStringLiteral("备注"),
         QStringLiteral("申请日期")});
    // Thirteen widths for thirteen titles; the loop below repeats that number by hand, so a new
    // column means changing both.
    const int widths[] = {40, 100, 70, 50, 60, 120, 150, 80, 100, 80, 80, 100, 110};
    for (int i = 0; i < 13; ++i) account_list->setColumnWidth(i, widths[i]);
    // Modify and double-click read the selection from this list, so it is attached as soon as it
    // is built.
    form_openers_.attach(account_list);
    add_button = controls::button(this, "按钮26", 548, 200, 84, 24, QStringLiteral("增加用户"));
    delete_button = controls::button(this, "按钮27", 638, 200, 84, 24, QStringLiteral("删除用户"));
    modify_button = controls::button(this, "按钮28", 728, 200, 84, 24, QStringLiteral("修改用户"));
    audit_button = controls::button(this, "按钮29", 818, 200, 84, 24, QStringLiteral("审核用户"));
    cancel_audit_button = controls::button(this, "按钮30", 908, 200, 84, 24, QStringLiteral("取消审核"));
    // Both stay disabled until a row is chosen and its flag decides which one applies.
    audit_button->setEnabled(false);
    cancel_audit_button->setEnabled(false);

    controls::on_choice(account_list, [this] { on_judge_admin_selected(); });
    connect(account_list, &QTreeWidget::itemDoubleClicked, this, &JudgeAdminGroup::on_judge_admin_double_clicked);
    connect(add_button, &QPushButton::clicked, this, &JudgeAdminGroup::on_add_judge_admin_clicked);
    connect(delete_button, &QPushButton::clicked, this, &JudgeAdminGroup::on_delete_judge_admin_clicked);
    connect(modify_button, &QPushButton::clicked, this, &JudgeAdminGroup::on_modify_judge_admin_clicked);
    connect(audit_button, &QPushButton::clicked, this, &JudgeAdminGroup::on_audit_judge_admin_clicked);
    connect(cancel_audit_button, &QPushButton::clicked, this, &JudgeAdminGroup::on_cancel_audit_judge_admin_clicked);
}

void JudgeAdminGroup::reload_judge_admin_list() {
    // Blocks the list's signals until the function returns, so that clearing and refilling do not
    // count as the user choosing a row.
    QSignalBlocker quiet(account_list);
    account_list->clear();
    // The parentheses matter because "and" binds tighter than "or": without them the admin test
    // would apply to type '3' only, and an "admin" of type '2' would be listed. "desc" belongs to
    // sqrq alone; sfsh sorts ascending, which puts "N" before "Y".
    db::Rows rows = g_db.query(
        "select yhm,yhlx,sfsh,xm,gzdw,dwdz,dwdh,lxdh,dzyj,qq,bz,sqrq from wq_yhb "
        "where (yhlx='2' or yhlx='3') and yhm<>'admin' order by sfsh,sqrq desc");
    // The first cell is the position in this listing, counted from 1; the remaining twelve follow
    // the order of the select.
    for (const db::Row& r : rows)
        controls::add_row(account_list,
                          {QString::number(r.index() + 1), r.text("yhm"), r.text("yhlx"), r.text("sfsh"), r.text("xm"),
                           r.text("gzdw"), r.text("dwdz"), r.text("dwdh"), r.text("lxdh"), r.text("dzyj"),
                           r.text("qq"), r.text("bz"), model::format_date_cn(r.date_time("sqrq"))});
}

void JudgeAdminGroup::on_judge_admin_selected() {
    // The qualified name means the namespace and the argument the member, since a name before "::"
    // is never looked up as a variable.
    account_list::follow_audit_flag(account_list, audit_button, cancel_audit_button);
}


void JudgeAdminGroup::on_add_judge_admin_clicked() { form_openers_.add(); }

void JudgeAdminGroup::on_modify_judge_admin_clicked() { form_openers_.modify(); }

void JudgeAdminGroup::on_judge_admin_double_clicked() { form_openers_.double_clicked(); }

void JudgeAdminGroup::on_delete_judge_admin_clicked() {
    // The list is fetched again only after a real deletion; otherwise rows and selection stay as
    // they are.
    if (account_list::delete_selected_account(account_list, this)) reload_judge_admin_list();
}

void JudgeAdminGroup::on_audit_judge_admin_clicked() {
    // Only the cell changes. The row moves to its sorted place among the audited accounts at the
    // next reload.
    account_list::set_audit_flag(account_list, model::yes_no::kYes, QStringLiteral("请先选择需要审核的用户!"),
                                 QStringLiteral("，已审额。"), this);
}

void JudgeAdminGroup::on_cancel_audit_judge_admin_clicked() {
    account_list::set_audit_flag(account_list, model::yes_no::kNo, QStringLiteral("请先选择需要取消审核的用户!"),
                                 QStringLiteral("，已取消审额。"), this);
}
