#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace ui {
class StoredTextEdit;
}

// Publishes a new notice or changes one. It stays open after a save until
// it is cancelled, so a second publish sends the same text again under the
// next number; each publish emits published() for the opener's list.
class NoticeEditDialog : public QDialog {
    Q_OBJECT
public:
    enum Mode { kPublish = 1, kModify = 2 };

    // notice_no: the notice to change (mode 2).
    NoticeEditDialog(Mode mode, qint64 notice_no, QWidget* parent = nullptr);

    QLineEdit* title_edit;          // 编辑框1
    ui::StoredTextEdit* content_edit; // 编辑框2
    QLineEdit* sign_edit;           // 编辑框3
    QPushButton* confirm_button;    // 按钮1
    QPushButton* clear_button;      // 按钮2
    QPushButton* cancel_button;     // 按钮3

    void on_notice_form_confirm_clicked();
    void on_notice_form_clear_clicked();
    void on_notice_form_cancel_clicked();

signals:
    void published();

private:
    void on_notice_form_created();

    const Mode g_notice_form_mode;
    const qint64 notice_no_;
};
