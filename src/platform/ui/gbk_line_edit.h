#pragma once

#include <QLineEdit>
#include <QValidator>

namespace ui {

// Refuses an edit that would take the box past its limit in GBK bytes. Only
// what the user types or pastes is checked: text set by code (setText, which
// also clears the modified flag) passes, so a longer value loaded from the
// database stays whole, and an edit that does not lengthen such a value
// (deleting, replacing with less) is still allowed. An edit that crosses the
// limit is refused whole, never cut.
class GbkLimitValidator : public QValidator {
public:
    GbkLimitValidator(QLineEdit* edit, int limit);

    int limit() const { return limit_; }
    void set_limit(int bytes) { limit_ = bytes; }

    State validate(QString& input, int& pos) const override;

private:
    QLineEdit* edit_;
    int limit_;
    QString committed_;  // the text before the edit being validated
};

// A line edit whose limit counts GBK bytes (ASCII one, other characters two)
// in place of QLineEdit's character count. 0 means no limit.
//   GbkLineEdit name(30, form);   // at most 30 bytes typed
//   name.setText(loaded);         // never cut, whatever its length
class GbkLineEdit : public QLineEdit {
public:
    explicit GbkLineEdit(int byte_limit = 0, QWidget* parent = nullptr);

    int byte_limit() const { return validator_->limit(); }
    void set_byte_limit(int bytes) { validator_->set_limit(bytes); }

private:
    GbkLimitValidator* validator_;
};

}  // namespace ui
