#pragma once

#include <QPlainTextEdit>

namespace ui {

// A multi-line box for text stored with CR LF line breaks, as every client
// of the database writes them. Qt's edit knows only LF: text set with
// set_stored_text comes back from stored_text byte for byte while the user
// has not edited it (whatever breaks it holds); once edited, every line
// break goes back as CR LF.
class CrLfTextEdit : public QPlainTextEdit {
public:
    explicit CrLfTextEdit(QWidget* parent = nullptr);

    void set_stored_text(const QString& text);
    QString stored_text() const;

private:
    QString loaded_;
};

}  // namespace ui
