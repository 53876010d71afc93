/*
 * Lists the notices by number and title, shows the chosen one, and lets the user publish, modify
 * or delete. Choosing an item stores its number in the static state, and modify and delete work
 * from that number, not from the list's selection. It therefore still applies after a refill,
 * which runs with the list's signals blocked. Publishing and modifying go through
 * NoticeEditDialog, while deleting is done here after a question.
 */
#include "app/notice_management_page.h"

#include "app/notice_edit_dialog.h"
#include "app/notices.h"
#include "model/login_state.h"
#include "platform/ui/controls.h"
#include "platform/ui/seams.h"
#include "platform/ui/unreachable_server.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <optional>

namespace {

// The current notice's number; nullopt (with the message) before any
// notice was chosen in this run, or when the chosen item carried no number.
std::optional<qint64> current_notice(const QString& refusal, QWidget* parent) {
    // The stored number is text without its dot, and notice_number_of_item needs one, so the dot
    // is added again below: "17" becomes "17." and gives 17. Stored text that is no number gives
    // nullopt without a message.
    const QString& number = NoticeManagementPage::state.g_selected_notice_no;
    if (number.isEmpty()) {
        ui::show_message(refusal, ui::Icon::None, parent);
        return std::nullopt;
    }
    return notice_number_of_item(number + QLatin1Char('.'));
}

}  // namespace

NoticeManagementPage::NoticeManagementPage(QWidget* parent) : QWidget(parent) {
    setObjectName("NoticeManagementPage");
    // The y values count from the top of the tab row, one row above the page's own origin, so that
    // height is subtracted from each.
    const int top = -controls::kTabRowHeight;
    controls::label(this, "标签3", 8, top + 32, 60, 16, QStringLiteral("通知:"));
    notice_list = controls::place<QListWidget>(this, "通知管理_列表框2", 8, top + 50, 176, 549);
    notice_list->setAccessibleName(QStringLiteral("通知:"));
    controls::label(this, "标签4", 192, top + 32, 60, 16, QStringLiteral("正文:"));
    text_box = controls::place<QPlainTextEdit>(this, "编辑框2", 192, top + 50, 824, 549);
    text_box->setReadOnly(true);
    text_box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_box->setAccessibleName(QStringLiteral("正文:"));
    publish_button = controls::button(this, "发布新通知", 640, top + 606, 110, 24, QStringLiteral("发布新通知"));
    modify_button = controls::button(this, "修改通知", 760, top + 606, 110, 24, QStringLiteral("修改通知"));
    delete_button = controls::button(this, "删除通知", 880, top + 606, 110, 24, QStringLiteral("删除通知"));
    controls::on_choice(notice_list, [this] { on_managed_notice_selected(); });
    connect(publish_button, &QPushButton::clicked, this, &NoticeManagementPage::on_publish_new_notice_clicked);
    connect(modify_button, &QPushButton::clicked, this, &NoticeManagementPage::on_modify_notice_clicked);
    connect(delete_button, &QPushButton::clicked, this, &NoticeManagementPage::on_delete_notice_clicked);
}

void NoticeManagementPage::enter_page() {
    load_notice_management_list();
}

void NoticeManagementPage::load_notice_management_list() {
    // Refilling is no choice: the box and the current notice stay.
    QSignalBlocker quiet(notice_list);
    controls::fill_list(notice_list, g_db.query("select xh,bt from wq_xxb order by xh desc"), {"xh", "bt"});
}

// The box is emptied first, so an item without a number or a failed read shows nothing rather than
// the previous notice. An empty selection returns before the state is written, and the last chosen
// number stays current.
void NoticeManagementPage::on_managed_notice_selected() {
    text_box->clear();
    QList<QListWidgetItem*> chosen = notice_list->selectedItems();
    if (chosen.isEmpty()) return;
    const QString item = chosen.first()->text();
    // For "17.Rules" this stores "17". Without a dot indexOf gives -1 and left then returns the
    // whole text, so the state holds something that later fails to read as a number.
    state.g_selected_notice_no = item.left(item.indexOf(QLatin1Char('.')));
    if (std::optional<qint64> xh = notice_number_of_item(item)) show_notice(text_box, *xh);
}

void NoticeManagementPage::on_publish_new_notice_clicked() {
    // The 0 is a placeholder: publish mode never reads the notice number. Each publish refills the
    // list while the dialog is still open, and the connection ends with the dialog.
    NoticeEditDialog dialog(NoticeEditDialog::kPublish, 0, this);
    connect(&dialog, &NoticeEditDialog::published, this, &NoticeManagementPage::load_notice_management_list);
    dialog.exec();
}

void NoticeManagementPage::on_modify_notice_clicked() {
    std::optional<qint64> xh = current_notice(QStringLiteral("请先选择要修改的通知！"), this);
    if (!xh) return;
    NoticeEditDialog dialog(NoticeEditDialog::kModify, *xh, this);
    dialog.exec();
}

void NoticeManagementPage::on_delete_notice_clicked() {
    // What gets deleted is decided by this stored number; the selected item below only supplies
    // the wording of the question.
    const QString& number = state.g_selected_notice_no;
    if (number.isEmpty()) {
        ui::show_message(QStringLiteral("请先选择要删除的通知！"), ui::Icon::None, this);
        return;
    }
    QList<QListWidgetItem*> chosen = notice_list->selectedItems();
    const QString item = chosen.isEmpty() ? QString() : chosen.first()->text();
    // Anything but OK leaves before the number is parsed or a statement is sent.
    if (!ui::ask_ok_cancel(QStringLiteral("是否要删除‘") + item + QStringLiteral("’吗？"), this)) return;
    std::optional<qint64> xh = notice_number_of_item(number + QLatin1Char('.'));
    if (!xh) return;
    db::Outcome deleted = g_db.execute(db::Statement("delete from wq_xxb where xh=?", {*xh}));
    // A notice deleted by another client meanwhile: nothing done, nothing said.
    if (!deleted.ok || deleted.affected_rows == 0) {
        if (deleted.connection_lost) ui::show_unreachable_server(this);
        return;
    }
    // The refill blocks the list's signals, so the choice handler does not run and the box must be
    // cleared separately.
    load_notice_management_list();
    text_box->clear();
}
