/*
 * Shows one notice in a read-only box. The text is laid out once, at creation, for a fixed line
 * width; resizing only refits the box around it.
 */
#include "app/notice_viewer_window.h"

#include "app/notices.h"
#include "platform/ui/window_frame.h"

#include <QPlainTextEdit>
#include <QResizeEvent>

NoticeViewerWindow::NoticeViewerWindow(const QString& title, const QString& text, const QString& sign,
                                       QWidget* parent)
    : QDialog(parent) {
    setObjectName("NoticeViewerWindow");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    resize(813, 450);
    ui::centre_on_screen(this);
    text_box = new QPlainTextEdit(this);
    text_box->setObjectName(QStringLiteral("编辑框1"));
    text_box->setReadOnly(true);
    on_notice_viewer_created(title, text, sign);
    // The box is fitted here by hand because Qt holds back a hidden widget's resize event until it
    // is shown.
    on_notice_viewer_resized();
}

void NoticeViewerWindow::on_notice_viewer_created(const QString& title, const QString& text, const QString& sign) {
    setWindowTitle(title);
    text_box->setPlainText(notice_viewer_layout(title, text, sign));
}

void NoticeViewerWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    on_notice_viewer_resized();
}

// At the initial 813 by 450 the box is 798 by 420, leaving margins of 12 pixels at the right and
// 27 at the bottom.
void NoticeViewerWindow::on_notice_viewer_resized() { text_box->setGeometry(3, 3, width() - 15, height() - 30); }
