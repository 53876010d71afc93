#include "app/notice_viewer_window.h"

#include "app/notices.h"
#include "platform/ui/window_frame.h"

#include <QPlainTextEdit>
#include <QResizeEvent>

NoticeViewerWindow::NoticeViewerWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("NoticeViewerWindow");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    resize(813, 450);
    ui::centre_on_screen(this);
    text_box = new QPlainTextEdit(this);
    text_box->setObjectName(QStringLiteral("编辑框1"));
    text_box->setReadOnly(true);
    on_notice_viewer_created();
    on_notice_viewer_resized();
}

NoticeViewerWindow::~NoticeViewerWindow() { on_notice_viewer_destroyed(); }

void NoticeViewerWindow::on_notice_viewer_created() {
    setWindowTitle(g_notice_title);
    text_box->setPlainText(notice_viewer_layout(g_notice_title, g_notice_text, g_notice_sign));
}

void NoticeViewerWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    on_notice_viewer_resized();
}

void NoticeViewerWindow::on_notice_viewer_resized() { text_box->setGeometry(3, 3, width() - 15, height() - 30); }

void NoticeViewerWindow::on_notice_viewer_destroyed() {
    g_notice_title.clear();
    g_notice_text.clear();
    g_notice_sign.clear();
}
