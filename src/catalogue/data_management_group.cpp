/*
 * Builds a box of buttons that empty whole sets of rows from the database, and holds the guarded
 * sequence those purges share. Each purge handler builds a catalogue::TablePurge from a counting
 * statement and a deleting one, then calls run on it. That counts the rows, asks for the login
 * password with the count in the prompt, checks it, asks for a final confirmation and only then
 * deletes. The session and the logged-in user name come from the globals g_db and g_user_name.
 */
#include "catalogue/data_management_group.h"

#include "model/login_state.h"
#include "model/password.h"
#include "platform/ui/controls.h"
#include "platform/ui/seams.h"
#include "platform/ui/unreachable_server.h"

#include <QLabel>
#include <QPushButton>

namespace catalogue {

namespace {

const QString kWrongPassword = QStringLiteral("您录入的密码错误！");

// The password is checked against the account's stored hash as it is now, so
// a password changed since the login is the one asked for. A box closed
// without OK (empty text) never matches.
bool is_login_password(const QString& typed) {
    // Also covers a failed count in run, where no prompt was shown: typed is still empty, so the
    // account is not queried.
    if (typed.isEmpty()) return false;
    db::Rows account = g_db.query(db::Statement("select mm from wq_yhb where yhm=?", {g_user_name}));
    if (!account.ok() || account.row_count() == 0) return false;
    // Any outcome but Mismatch passes, so a caller cannot tell here which kind of match it was.
    return model::verify_password(typed, account.text("mm")) != model::PasswordCheck::Mismatch;
}

}  // namespace

void TablePurge::run(QWidget* parent, const std::function<void(qint64)>& after_prompt) const {
    QString typed;
    db::Rows counted = g_db.query(count_);
    if (counted.ok()) {
        // Read by position, because the count column has no alias in the statements passed in.
        const qint64 n = counted.integer(0);
        typed = ui::ask_masked_text(QStringLiteral("输入密码"),
                                    QStringLiteral("数据库中有") + QString::number(n) +
                                        QStringLiteral("条记录，要删除请输入您的登录密码！"),
                                    parent);
        // Runs as soon as the box closes, before the password is checked, so it happens even when
        // the purge is then cancelled or refused.
        if (after_prompt) after_prompt(n);
    }
    if (!is_login_password(typed)) {
        // A count or account that could not be read is no wrong password.
        ui::show_failure(g_db, kWrongPassword, parent);
        return;
    }
    if (!ui::ask_ok_cancel(QStringLiteral("您真的要清空该数据吗？"), parent)) return;
    // Success means the statement ran, not that rows were removed: an empty table gives the same
    // message.
    if (g_db.execute(delete_).ok) ui::show_message(QStringLiteral("清空数据成功"), ui::Icon::None, parent);
    else ui::show_if_unreachable(g_db, parent);
}

}  // namespace catalogue

DataManagementGroup::DataManagementGroup(QWidget* parent) : QGroupBox(parent) {
    setObjectName(QStringLiteral("DataManagementGroup"));  // 分组框16
    setTitle(QStringLiteral("数据管理"));
    auto add = [this](const char* name, int position, const QString& text) {
        // Slots are 163 apart and 155 wide, leaving a gap of 8; position 5 starts at 10 + 5 * 163
        // = 825.
        return controls::button(this, QString::fromUtf8(name), 10 + position * 163, 20, 155, 44, text);
    };
    purge_categories_button = add("超级按钮5", 0, QStringLiteral("清空模型类别"));
    purge_items_button = add("超级按钮6", 1, QStringLiteral("清空模型项目"));
    purge_entries_button = add("超级按钮8", 2, QStringLiteral("清空运动报名数据"));
    purge_registrations_button = add("超级按钮7", 3, QStringLiteral("清空报名信息表"));
    purge_school_accounts_button = add("超级按钮11", 4, QStringLiteral("清空用户信息"));
    export_to_access_button = add("超级按钮15", 5, QStringLiteral("导出到本地数据库"));
    warning_label = controls::label(this, QStringLiteral("标签47"), 10, 68, 600, 18,
                                    QStringLiteral("* 以上数据请谨慎删除，一旦删除将无法恢复。"));
    warning_label->setStyleSheet(QStringLiteral("color: red;"));

    connect(purge_categories_button, &QPushButton::clicked, this, &DataManagementGroup::on_purge_categories_clicked);
    connect(purge_items_button, &QPushButton::clicked, this, &DataManagementGroup::on_purge_items_clicked);
    connect(purge_entries_button, &QPushButton::clicked, this, &DataManagementGroup::on_purge_entries_clicked);
    connect(purge_registrations_button, &QPushButton::clicked, this,
            &DataManagementGroup::on_purge_registrations_clicked);
    connect(purge_school_accounts_button, &QPushButton::clicked, this,
            &DataManagementGroup::on_purge_school_accounts_clicked);
}

// Neither statement has a where clause, so enabled and disabled categories go alike.
void DataManagementGroup::on_purge_categories_clicked() {
    catalogue::TablePurge("select count(*) from wq_mxlb ", "delete from wq_mxlb").run(this);
}

void DataManagementGroup::on_purge_items_clicked() {
    catalogue::TablePurge("select count(*) from wq_mxxm ", "delete from wq_mxxm").run(this);
}

void DataManagementGroup::on_purge_entries_clicked() {
    catalogue::TablePurge("select count(*) from wq_xsbm ", "delete from wq_xsbm").run(this);
}

void DataManagementGroup::on_purge_registrations_clicked() {
    catalogue::TablePurge("select count(*) from wq_bmxxb ", "delete from wq_bmxxb").run(this);
}

// Count and delete share the condition yhlx='1', so the number announced describes the same set of
// accounts the delete targets.
void DataManagementGroup::on_purge_school_accounts_clicked() {
    // Judges and super users ("admin" among them) stay.
    catalogue::TablePurge("select count(*) from wq_yhb where yhlx='1'", "delete from wq_yhb where yhlx='1'")
        .run(this, [this](qint64 n) {
            // With 12 matching accounts the caption gains a second line, （12）; it is the count
            // taken before the delete.
            purge_school_accounts_button->setText(QStringLiteral("清空用户信息\n（") + QString::number(n) +
                                                  QStringLiteral("）"));
        });
}
