/*
 * Carries out the audit, delete, add and modify actions of an account list. The account acted on
 * is the selected row, identified by the login name in its kUserNameColumn text, so the list must
 * show that column unaltered. The database is changed first. An audit then updates the row in
 * place, a deletion leaves the row for the caller to remove, and a form reports a save through
 * reload_.
 */
#include "app/account_list.h"

#include "app/user_form_dialog.h"
#include "model/code_tables.h"
#include "model/login_state.h"
#include "platform/ui/seams.h"
#include "platform/ui/unreachable_server.h"

#include <QPushButton>
#include <QTreeWidget>

namespace account_list {

namespace {
QTreeWidgetItem* selected_row(QTreeWidget* list) {
    QList<QTreeWidgetItem*> chosen = list->selectedItems();
    return chosen.isEmpty() ? nullptr : chosen.first();
}
}  // namespace

QString selected_user_name(QTreeWidget* list) {
    QTreeWidgetItem* row = selected_row(list);
    return row ? row->text(kUserNameColumn) : QString();
}

// Goes by the flag shown in the list, without a new query. set_audit_flag changes that cell but
// does not call this function.
void follow_audit_flag(QTreeWidget* list, QPushButton* audit, QPushButton* cancel_audit) {
    QTreeWidgetItem* row = selected_row(list);
    const QString flag = row ? row->text(kAuditedColumn) : QString();
    audit->setEnabled(flag == model::yes_no::kNo);
    cancel_audit->setEnabled(flag == model::yes_no::kYes);
}

void set_audit_flag(QTreeWidget* list, const QString& flag, const QString& no_selection, const QString& done_suffix,
                    QWidget* parent) {
    QTreeWidgetItem* row = selected_row(list);
    if (!row) {
        ui::show_message(no_selection, ui::Icon::None, parent);
        return;
    }
    const QString name = row->text(kUserNameColumn);
    db::Outcome done = g_db.execute(db::Statement("update wq_yhb set sfsh=? where yhm=?", {flag, name}));
    // An account deleted meanwhile matches no row: nothing was audited.
    if (!done.ok || done.affected_rows == 0) {
        if (done.connection_lost) ui::show_unreachable_server(parent);
        return;
    }
    // Written only after the update has matched a row, so a failed audit leaves the old flag
    // showing.
    row->setText(kAuditedColumn, flag);
    ui::show_message(name + done_suffix, ui::Icon::None, parent);
}

bool delete_selected_account(QTreeWidget* list, QWidget* parent) {
    // Read once, before the question, so the account deleted is the one the question names.
    const QString name = selected_user_name(list);
    if (name.isEmpty()) {
        ui::show_message(kChooseAccount, ui::Icon::None, parent);
        return false;
    }
    if (!ui::ask_ok_cancel(QStringLiteral("是否真的要删除‘") + name + QStringLiteral("’吗？"), parent)) return false;
    // Only the account row goes: registrations, entries, scores and a unit
    // link that names it stay.
    db::Outcome done = g_db.execute(db::Statement("delete from wq_yhb where yhm=?", {name}));
    // No matching row counts as a failure too, so an account already deleted by another client is
    // not reported as deleted here.
    if (!done.ok || done.affected_rows == 0) {
        ui::show_message(ui::failure_message(done, QStringLiteral("删除失败！")), ui::Icon::None, parent);
        return false;
    }
    ui::show_message(QStringLiteral("删除成功！"), ui::Icon::None, parent);
    return true;
}

void FormOpeners::open(int mode, const QString& user_name) const {
    UserFormDialog form(UserFormDialog::Mode(mode), UserFormDialog::Origin(origin_), user_name, owner_);
    // reload_ runs while the form is still open, at each saved signal. With owner_ as context, Qt
    // drops the connection if the owner is destroyed.
    QObject::connect(&form, &UserFormDialog::saved, owner_, reload_);
    form.exec();
}

void FormOpeners::add() const { open(UserFormDialog::kAdd, QString()); }

void FormOpeners::modify() const {
    const QString name = selected_user_name(list_);
    if (name.isEmpty()) {
        ui::show_message(kChooseAccount, ui::Icon::None, owner_);
        return;
    }
    open(UserFormDialog::kModify, name);
}

void FormOpeners::double_clicked() const {
    const QString name = selected_user_name(list_);
    // Without a selection nothing happens, whereas modify asks the user to choose an account.
    if (!name.isEmpty()) open(UserFormDialog::kModify, name);
}

}  // namespace account_list
