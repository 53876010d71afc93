#include "app/notices.h"

#include "app/login_dialog.h"
#include "model/login_state.h"

#include <QListWidget>

void load_login_notice_titles(LoginDialog& dialog) {
    dialog.notice_list->clear();
    db::Rows rows = g_db.query("select bt from wq_xxb order by xh asc");
    if (!rows.ok()) return;
    for (int i = rows.row_count() - 1; i >= 0; --i) {
        rows.go_to_row(i);
        dialog.notice_list->addItem(rows.text("bt"));
    }
}
