#pragma once

#include "platform/db/rows.h"

#include <QString>

#include <optional>

class QPlainTextEdit;

// A notice laid out as plain text with CR LF line breaks: blanks that centre
// the title in a line of centre_width bytes, the title, the content, then
// sign_indent blanks and the signature line.
QString lay_out_notice(const QString& title, const QString& content, const QString& sign, int centre_width,
                       int sign_indent);

// The layout for a text box of the given width in its own pixels (the notices
// page and the notice-management page).
QString notice_text_layout(int box_width, const QString& title, const QString& content, const QString& sign);

// The layout of the notice viewer.
QString notice_viewer_layout(const QString& title, const QString& content, const QString& sign);

// The number that leads a notice list item "<xh>.<bt>": the text before its
// first ".", read as a number; nullopt when it is none, so that such a text
// never reaches the server.
std::optional<qint64> notice_number_of_item(const QString& item_text);

// Shows notice xh in the box, laid out for the box's own width, the caret at
// the start. A failed read leaves the box as it is; a notice deleted
// meanwhile reads as empty values.
void show_notice(QPlainTextEdit* box, qint64 xh);
// The same for a notice already read (its bt, nr and sq).
void show_notice(QPlainTextEdit* box, const db::Rows& notice);
