/*
 * Lists the notice titles and shows the chosen notice in a read-only box. The user's choice and
 * the first view after login both end in on_notice_selected, which reads the notice afresh by the
 * number in its item. Refills block the list's signals so that they do not count as a choice.
 */
#include "app/notices_page.h"

#include "platform/ui/controls.h"
#include "app/notices.h"
#include "model/login_state.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>

using controls::label;
using controls::place;

NoticesPage::NoticesPage(QWidget* parent) : QWidget(parent) {
    setObjectName("NoticesPage");
    const int top = -controls::kTabRowHeight;
    label(this, QStringLiteral("标签1"), 8, top + 32, 40, 16, QStringLiteral("通知"));
    notice_list = place<QListWidget>(this, QStringLiteral("通知_列表框1"), 8, top + 50, 160, 598);
    notice_list->setAccessibleName(QStringLiteral("通知"));
    label(this, QStringLiteral("标签2"), 176, top + 31, 40, 16, QStringLiteral("正文"));
    text_box = place<QPlainTextEdit>(this, QStringLiteral("通知_编辑框1"), 176, top + 48, 840, 599);
    text_box->setReadOnly(true);
    text_box->setAccessibleName(QStringLiteral("正文"));
    controls::on_choice(notice_list, [this] { on_notice_selected(); });
}

void NoticesPage::load_notice_titles() {
    // Refilling is not a choice of the user: the box keeps its notice.
    QSignalBlocker quiet(notice_list);
    controls::fill_list(notice_list, g_db.query("select xh,bt from wq_xxb order by xh desc"), {"xh", "bt"});
}

void NoticesPage::show_newest_notice() {
    load_notice_titles();
    if (notice_list->count() > 0) {
        // Setting the row would otherwise run the choice handler, and the call below would then
        // read the same notice a second time.
        QSignalBlocker quiet(notice_list);
        notice_list->setCurrentRow(0);
    }
    // Also called when the list is empty, where it just clears the box.
    on_notice_selected();
}

void NoticesPage::on_notice_selected() {
    // Cleared before anything can return or fail, so the box never shows a notice other than the
    // selected one.
    text_box->clear();
    QList<QListWidgetItem*> chosen = notice_list->selectedItems();
    if (chosen.isEmpty()) return;
    // An item without a number leaves the box empty, as a failed read does.
    if (std::optional<qint64> xh = notice_number_of_item(chosen.first()->text())) show_notice(text_box, *xh);
}

void NoticesPage::enter_page() {
    load_notice_titles();
}
