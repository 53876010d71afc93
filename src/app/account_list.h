#pragma once

#include <QString>

#include <functional>

class QPushButton;
class QTreeWidget;
class QWidget;

// What the school accounts list and the judges and super users list share:
// both hold the login name in column 1 and the audited flag in column 3.
namespace account_list {

inline constexpr int kUserNameColumn = 1;
inline constexpr int kAuditedColumn = 3;

// The login name of the selected row; empty when no row is selected.
QString selected_user_name(QTreeWidget* list);

// The audit buttons follow the selected row's flag: "N" offers the audit,
// "Y" its withdrawal, anything else (and no selection) neither.
void follow_audit_flag(QTreeWidget* list, QPushButton* audit, QPushButton* cancel_audit);

// Writes the audited flag of the selected account: one statement, no
// reload. Without a selected row it shows no_selection; when the update
// fails or matches no account nothing changes and nothing is said;
// otherwise the row's cell shows the flag and the message is the name
// followed by done_suffix.
void set_audit_flag(QTreeWidget* list, const QString& flag, const QString& no_selection, const QString& done_suffix,
                    QWidget* parent);

// Asks, then deletes the selected account's row and nothing else. True when
// it was deleted ("删除成功！" shown); the caller reloads its list.
bool delete_selected_account(QTreeWidget* list, QWidget* parent);

// The message of every action that needs a chosen account.
inline const QString kChooseAccount = QStringLiteral("请先选择一个用户！");

// The openers of the account form that both lists share: add, and modify
// (button or double-click) of the selected account; after a save the form
// calls reload, the owner's own list fill.
class FormOpeners {
public:
    FormOpeners(int origin, std::function<void()> reload, QWidget* owner)
        : origin_(origin), reload_(std::move(reload)), owner_(owner) {}
    // The list whose selected account modify opens; set once it is built.
    void attach(QTreeWidget* list) { list_ = list; }

    void add() const;
    // Without a selected account: "请先选择一个用户！".
    void modify() const;
    // Without a selected account: nothing.
    void double_clicked() const;

private:
    void open(int mode, const QString& user_name) const;

    QTreeWidget* list_ = nullptr;
    int origin_;
    std::function<void()> reload_;
    QWidget* owner_;
};

}  // namespace account_list
