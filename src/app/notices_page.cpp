#include "app/notices_page.h"

#include "platform/ui/controls.h"
#include "app/notices.h"
#include "model/login_state.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>

using controls::label;
using controls::place;

namespace {

const db::Sql kTitles = "select xh,bt from wq_xxb order by xh desc";

}  // namespace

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
    controls::fill_list(notice_list, g_db.query(kTitles), {"xh", "bt"});
}

void NoticesPage::show_newest_notice(const std::vector<db::Sql>& along) {
    // The titles and the newest notice in one request: the newest notice is
    // the first title's.
    std::vector<db::Sql> reads = along;
    reads.push_back(kTitles);
    reads.push_back("select bt,nr,sq from wq_xxb order by xh desc limit 1");
    std::vector<db::Rows> read = g_db.query_together(reads);
    const db::Rows& titles = read[read.size() - 2];
    const db::Rows& newest = read.back();
    {
        QSignalBlocker quiet(notice_list);
        controls::fill_list(notice_list, titles, {"xh", "bt"});
        if (notice_list->count() > 0) notice_list->setCurrentRow(0);
    }
    text_box->clear();
    if (notice_list->count() > 0 && newest.row_count() > 0) show_notice(text_box, newest);
}

void NoticesPage::on_notice_selected() {
    text_box->clear();
    QList<QListWidgetItem*> chosen = notice_list->selectedItems();
    if (chosen.isEmpty()) return;
    // An item without a number leaves the box empty, as a failed read does.
    if (std::optional<qint64> xh = notice_number_of_item(chosen.first()->text())) show_notice(text_box, *xh);
}

void NoticesPage::enter_page() {
    load_notice_titles();
}
