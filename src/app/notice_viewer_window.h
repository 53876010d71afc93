#pragma once

#include <QDialog>

class QPlainTextEdit;

// Shows one notice before login, read from g_notice_title, g_notice_text and
// g_notice_sign; empties the three when it closes. Esc closes it.
class NoticeViewerWindow : public QDialog {
    Q_OBJECT
public:
    explicit NoticeViewerWindow(QWidget* parent = nullptr);
    ~NoticeViewerWindow() override;

    QPlainTextEdit* text_box;  // 编辑框1

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void on_notice_viewer_created();
    void on_notice_viewer_resized();
    void on_notice_viewer_destroyed();
};
