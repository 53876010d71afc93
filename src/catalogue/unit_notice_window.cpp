/*
 * Shows one unit's notice for one category in a fixed-size, read-only modal dialog. The click
 * handler insists on a chosen category row, takes the code from its first column and opens the
 * window. The constructor builds the controls and then runs the single query, so the text is in
 * place before exec() shows anything.
 */
#include "catalogue/unit_notice_window.h"

#include "model/login_state.h"
#include "platform/ui/controls.h"
#include "platform/ui/seams.h"
#include "platform/ui/window_frame.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidgetItem>

UnitNoticeWindow::UnitNoticeWindow(const QString& category_code, const QString& unit_name, QWidget* parent)
    : QDialog(parent) {
    setObjectName("UnitNoticeWindow");
    setWindowTitle(QStringLiteral("定点单位公告"));
    setFixedSize(545, 549);
    ui::centre_on_screen(this);
    banner = controls::place<QLabel>(this, QStringLiteral("图片框1"), 0, 0, 545, 48);
    banner->setStyleSheet(QStringLiteral("background-color: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                         "stop:0 #1f5fa8, stop:1 #6fa8dc);"));
    banner_caption = controls::label(this, QStringLiteral("透明标签1"), 12, 0, 521, 48, QString());
    banner_caption->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    QFont f = banner_caption->font();
    f.setPointSize(13);
    f.setBold(true);
    banner_caption->setFont(f);
    notice_box = controls::place<QPlainTextEdit>(this, QStringLiteral("编辑框1"), 6, 54, 533, 452);
    notice_box->setReadOnly(true);
    close_button = controls::button(this, QStringLiteral("按钮1"), 449, 514, 88, 28, QStringLiteral("关闭"));
    connect(close_button, &QPushButton::clicked, this, &UnitNoticeWindow::on_unit_notice_close_clicked);
    // Has to come last: it writes to banner_caption and notice_box, which are null until the lines
    // above have created them.
    on_unit_notice_created(category_code, unit_name);
}

void UnitNoticeWindow::on_unit_notice_created(const QString& category_code, const QString& unit_name) {
    // An empty unit name is not refused; the caption is then just "--定点单位公告".
    const QString caption = unit_name + QStringLiteral("--定点单位公告");
    setWindowTitle(caption);
    banner_caption->setText(caption);
    db::Rows notice = g_db.query(
        db::Statement("select jsgg from wq_mxjsdw where mxlb=? and dddw=?", {category_code, unit_name}));
    // After a failed read the box stays empty and no message appears, while the caption already
    // names the unit.
    if (notice.ok()) notice_box->setPlainText(notice.text("jsgg"));
}

void UnitNoticeWindow::on_unit_notice_close_clicked() { close(); }

namespace catalogue {

void open_unit_notice_window(QWidget* parent, const QString& category_code, const QString& unit_text) {
    // The window can live on the stack because exec() returns only after it has closed.
    UnitNoticeWindow window(category_code, unit_text, parent);
    window.exec();
}

void on_unit_notice_clicked(QWidget* parent, const QTreeWidgetItem* chosen_category, const QString& unit_text) {
    if (!chosen_category) {
        ui::show_message(QStringLiteral("请选择模型类别！"), ui::Icon::None, parent);
        return;
    }
    open_unit_notice_window(parent, chosen_category->text(0), unit_text);
}

}  // namespace catalogue
