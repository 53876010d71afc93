/*
 * The document's modified flag decides whether the loaded text or a rebuilt one goes back.
 */
#include "platform/ui/crlf_text_edit.h"

namespace ui {

CrLfTextEdit::CrLfTextEdit(QWidget* parent) : QPlainTextEdit(parent) {}

void CrLfTextEdit::set_stored_text(const QString& text) {
    loaded_ = text;
    setPlainText(text);
    document()->setModified(false);
}

QString CrLfTextEdit::stored_text() const {
    if (!document()->isModified()) return loaded_;
    QString text = toPlainText();
    // CR LF goes first; otherwise the next replacement would make two breaks of it.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

}  // namespace ui
