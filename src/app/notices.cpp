#include "app/notices.h"

#include "app/login_dialog.h"
#include "model/login_state.h"

#include <QListWidget>

#include <cmath>

QString g_notice_title;
QString g_notice_text;
QString g_notice_sign;

int gbk_length(const QString& text) {
    if (std::optional<QByteArray> bytes = db::encode_gbk(text)) return int(bytes->size());
    // Text GBK cannot hold counts as GBK would count it if it could.
    int n = 0;
    for (QChar c : text) n += c.unicode() < 0x80 ? 1 : 2;
    return n;
}

QString lay_out_notice(const QString& title, const QString& content, const QString& sign, int centre_width,
                       int sign_indent) {
    // Halved toward zero; a title as wide as the line or wider gets no blanks.
    int lead = (centre_width - gbk_length(title)) / 2;
    QString out;
    if (lead > 0) out += QString(lead, QLatin1Char(' '));
    out += title + QStringLiteral("\r\n") + content + QStringLiteral("\r\n");
    if (sign_indent > 0) out += QString(sign_indent, QLatin1Char(' '));
    out += sign;
    return out;
}

QString notice_text_layout(int box_width, const QString& title, const QString& content, const QString& sign) {
    // About 8.2 pixels to a byte of the box's font.
    int n = int(std::trunc(box_width / 8.2));
    return lay_out_notice(title, content, sign, n, n - 15);
}

QString notice_viewer_layout(const QString& title, const QString& content, const QString& sign) {
    return lay_out_notice(title, content, sign, 72, 60);
}

void load_login_notice_titles(LoginDialog& dialog) {
    dialog.notice_list->clear();
    db::Rows rows = g_db.query("select bt from wq_xxb order by xh asc");
    if (!rows.ok()) return;
    for (int i = rows.row_count() - 1; i >= 0; --i) {
        rows.go_to_row(i);
        dialog.notice_list->addItem(rows.text("bt"));
    }
}
