#include "platform/ui/gbk_line_edit.h"

#include "platform/db/gbk_length.h"

namespace ui {

GbkLimitValidator::GbkLimitValidator(QLineEdit* edit, int limit) : QValidator(edit), edit_(edit), limit_(limit) {
    // The line edit validates after applying an edit, so the text before it
    // is kept here.
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { committed_ = text; });
    committed_ = edit->text();
}

QValidator::State GbkLimitValidator::validate(QString& input, int&) const {
    if (limit_ <= 0) return Acceptable;
    int length = db::gbk_length(input);
    if (length <= limit_) return Acceptable;
    // setText leaves the box unmodified: a value set by code is never refused.
    if (!edit_->isModified()) return Acceptable;
    // Already over the limit (a loaded value): allow what does not lengthen it.
    return length <= db::gbk_length(committed_) ? Acceptable : Invalid;
}

GbkLineEdit::GbkLineEdit(int byte_limit, QWidget* parent)
    : QLineEdit(parent), validator_(new GbkLimitValidator(this, byte_limit)) {
    setValidator(validator_);
}

}  // namespace ui
