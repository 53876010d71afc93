/*
 * Gives back the loaded text while the box still shows it, and otherwise the shown text with CR LF
 * breaks.
 */
#include "platform/ui/stored_text_edit.h"

namespace ui {

StoredTextEdit::StoredTextEdit(QWidget* parent) : QPlainTextEdit(parent) {}

void StoredTextEdit::set_stored(const QString& text, bool is_null) {
    loaded_ = text;
    loaded_null_ = is_null;
    setPlainText(text);
    shown_ = toPlainText();
}

QString StoredTextEdit::stored_text() const {
    QString text = toPlainText();
    if (text == shown_) return loaded_;
    // Existing CR LF pairs become LF first, so the next replacement cannot double their CR.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\n'), QStringLiteral("\r\n"));
    return text;
}

db::Value StoredTextEdit::stored_value() const {
    if (loaded_null_ && toPlainText() == shown_) return db::Null{};
    return stored_text();
}

}  // namespace ui
