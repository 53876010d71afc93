#pragma once

#include "platform/db/statement.h"

#include <QWidget>

#include <vector>

class QListWidget;
class QPlainTextEdit;

// The numbered notice titles, newest first, and
// the chosen notice laid out in a read-only box.
class NoticesPage : public QWidget {
    Q_OBJECT
public:
    explicit NoticesPage(QWidget* parent = nullptr);

    // What every entry of the page does: the titles listed anew; the box keeps its notice.
    void enter_page();

    // Refills the list ("<xh>.<bt>", newest first) with no title selected; the
    // box keeps what it shows.
    void load_notice_titles();
    // Lists the titles with the newest selected and shown (the main window's
    // first view). The fixed statements `along` go to the server in the same
    // request, before the reads.
    void show_newest_notice(const std::vector<db::Sql>& along = {});
    // Shows the notice of the selected title in the box.
    void on_notice_selected();

private:
    QListWidget* notice_list;  // 通知_列表框1
    QPlainTextEdit* text_box;  // 通知_编辑框1
};
