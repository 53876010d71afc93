#pragma once

#include <QDialog>

class QPlainTextEdit;

// Shows one notice before login, given by its opener. Esc closes it.
class NoticeViewerWindow : public QDialog {
    Q_OBJECT
public:
    NoticeViewerWindow(const QString& title, const QString& text, const QString& sign, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPlainTextEdit* text_box;  // 编辑框1

    void on_notice_viewer_created(const QString& title, const QString& text, const QString& sign);
    void on_notice_viewer_resized();
};
