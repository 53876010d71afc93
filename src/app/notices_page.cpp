#include "app/notices_page.h"

#include "platform/ui/controls.h"
#include "app/notices.h"
#include "model/login_state.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>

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
    connect(notice_list, &QListWidget::itemSelectionChanged, this, &NoticesPage::on_notice_selected);
}

void NoticesPage::load_notice_titles() {
    // Refilling is not a choice of the user: the box keeps its notice.
    QSignalBlocker quiet(notice_list);
    controls::fill_list(notice_list, g_db.query("select xh,bt from wq_xxb order by xh desc"), {"xh", "bt"});
}

void NoticesPage::show_newest_notice() {
    load_notice_titles();
    if (notice_list->count() > 0) {
        QSignalBlocker quiet(notice_list);
        notice_list->setCurrentRow(0);
    }
    on_notice_selected();
}

void NoticesPage::on_notice_selected() {
    text_box->clear();
    QList<QListWidgetItem*> chosen = notice_list->selectedItems();
    QString number;
    if (!chosen.isEmpty()) {
        QString item = chosen.first()->text();
        int dot = item.indexOf('.');
        if (dot >= 0) number = item.left(dot);
    }
    // The number is compared as a number: text that is none never reaches
    // the server, and the box stays empty as for a failed statement.
    bool numeric = false;
    qint64 xh = number.toLongLong(&numeric);
    if (!numeric) return;
    db::Rows rows = g_db.query(db::Statement("select bt,nr,sq from wq_xxb where xh=?", {xh}));
    if (!rows.ok()) return;
    // A notice deleted meanwhile gives no row, read as empty values.
    text_box->setPlainText(
        notice_text_layout(text_box->width(), rows.text("bt"), rows.text("nr"), rows.text("sq")));
    text_box->moveCursor(QTextCursor::Start);
}

void NoticesPage::enter_page() {
    load_notice_titles();
}
