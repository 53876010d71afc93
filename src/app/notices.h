#pragma once

#include <QString>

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
