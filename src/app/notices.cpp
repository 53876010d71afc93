/*
 * Turns a notice's title, content and signature line into plain text aligned with blanks, and
 * reads the number out of a list item. The two layout functions differ only in the widths they
 * pass to lay_out_notice. Widths count GBK bytes, not characters.
 */
#include "app/notices.h"

#include "model/login_state.h"
#include "platform/db/gbk_length.h"

#include <QPlainTextEdit>
#include <QTextCursor>


#include <cmath>

QString lay_out_notice(const QString& title, const QString& content, const QString& sign, int centre_width,
                       int sign_indent) {
    // Halved toward zero; a title as wide as the line or wider gets no blanks.
    int lead = (centre_width - db::gbk_length(title)) / 2;
    QString out;
    // A 10-byte title in a 72-byte line gets (72 - 10) / 2 = 31 blanks.
    if (lead > 0) out += QString(lead, QLatin1Char(' '));
    out += title + QStringLiteral("\r\n") + content + QStringLiteral("\r\n");
    if (sign_indent > 0) out += QString(sign_indent, QLatin1Char(' '));
    out += sign;
    return out;
}

// A box 840 pixels wide gives 102 bytes to a line and 87 blanks before the signature line. When
// the line is 15 bytes or less, the signature line is not indented.
QString notice_text_layout(int box_width, const QString& title, const QString& content, const QString& sign) {
    // About 8.2 pixels to a byte of the box's font.
    int n = int(std::trunc(box_width / 8.2));
    return lay_out_notice(title, content, sign, n, n - 15);
}

QString notice_viewer_layout(const QString& title, const QString& content, const QString& sign) {
    return lay_out_notice(title, content, sign, 72, 60);
}

// Only the first dot counts, so "17.Rules 2.0" gives 17. A leading dot leaves an empty text, which
// is no number.
std::optional<qint64> notice_number_of_item(const QString& item_text) {
    int dot = item_text.indexOf(QLatin1Char('.'));
    if (dot < 0) return std::nullopt;
    bool numeric = false;
    qint64 xh = item_text.left(dot).toLongLong(&numeric);
    if (!numeric) return std::nullopt;
    return xh;
}

void show_notice(QPlainTextEdit* box, qint64 xh) {
    show_notice(box, g_db.query(db::Statement("select bt,nr,sq from wq_xxb where xh=?", {xh})));
}

void show_notice(QPlainTextEdit* box, const db::Rows& rows) {
    if (!rows.ok()) return;
    box->setPlainText(notice_text_layout(box->width(), rows.text("bt"), rows.text("nr"), rows.text("sq")));
    box->moveCursor(QTextCursor::Start);
}
