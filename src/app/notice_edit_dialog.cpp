/*
 * Lets the user edit the title, content and signature line of one notice, in a mode fixed at
 * construction. Publishing starts from today's date and inserts a new row under the next free
 * number; modifying loads the row and updates it in place. Both modes pass the same checks in the
 * confirm handler before a statement is sent. A successful save does not close the dialog, and a
 * failed one leaves the fields as typed, so the user can try again.
 */
#include "app/notice_edit_dialog.h"

#include "app/account_fields.h"
#include "model/date_text.h"
#include "model/login_state.h"
#include "platform/db/session.h"
#include "platform/ui/controls.h"
#include "platform/ui/stored_text_edit.h"
#include "platform/ui/seams.h"
#include "platform/ui/unreachable_server.h"

#include <QLineEdit>
#include <QPushButton>

NoticeEditDialog::NoticeEditDialog(Mode mode, qint64 notice_no, QWidget* parent)
    : QDialog(parent), g_notice_form_mode(mode), notice_no_(notice_no) {
    setObjectName("NoticeEditDialog");
    setFixedSize(624, 429);
    title_edit = controls::after_label<QLineEdit>(this, "编辑框1", QStringLiteral("标题"), 24, 16, 40, 544, 24);
    content_edit = account_fields::text(this, "编辑框2", QStringLiteral("正文"), 24, 64, 52, 544, 264);
    content_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sign_edit = controls::after_label<QLineEdit>(this, "编辑框3", QStringLiteral("日期"), 24, 328, 40, 544, 24);
    confirm_button = controls::button(this, "按钮1", 180, 376, 80, 28, QString());
    clear_button = controls::button(this, "按钮2", 272, 376, 80, 28, QStringLiteral("清空"));
    cancel_button = controls::button(this, "按钮3", 364, 376, 80, 28, QStringLiteral("取消"));
    // Push buttons in a QDialog are auto-default unless told otherwise; without this, Enter in a
    // line edit would press one of them.
    for (QPushButton* b : {confirm_button, clear_button, cancel_button}) b->setAutoDefault(false);
    connect(confirm_button, &QPushButton::clicked, this, &NoticeEditDialog::on_notice_form_confirm_clicked);
    connect(clear_button, &QPushButton::clicked, this, &NoticeEditDialog::on_notice_form_clear_clicked);
    connect(cancel_button, &QPushButton::clicked, this, &NoticeEditDialog::on_notice_form_cancel_clicked);
    // Must run last, as it fills the fields and gives the confirm button the caption it was
    // created without.
    on_notice_form_created();
}

void NoticeEditDialog::on_notice_form_created() {
    if (g_notice_form_mode == kPublish) {
        setWindowTitle(QStringLiteral("发布新通知"));
        confirm_button->setText(QStringLiteral("发布"));
        sign_edit->setText(model::format_date_cn(QDateTime::currentDateTime()));
        return;
    }
    // If this read fails, the fields stay empty and the dialog still opens for modifying. The
    // confirm handler refuses empty fields, so pressing the button at once cannot blank the stored
    // notice.
    db::Rows notice = g_db.query(db::Statement("select bt,nr,sq from wq_xxb where xh=?", {notice_no_}));
    if (notice.ok()) {
        title_edit->setText(notice.text("bt"));
        content_edit->set_stored(notice.text("nr"));
        sign_edit->setText(notice.text("sq"));
    }
    setWindowTitle(QStringLiteral("修改通知"));
    confirm_button->setText(QStringLiteral("修改"));
}

void NoticeEditDialog::on_notice_form_confirm_clicked() {
    const QString title = title_edit->text();
    const QString content = content_edit->stored_text();
    const QString sign = sign_edit->text();
    if (title.isEmpty() || content.isEmpty() || sign.isEmpty()) {
        ui::show_message(QStringLiteral("请将各项填写完整！"), ui::Icon::None, this);
        return;
    }
    // An empty refusal means the texts are accepted. Checking here stops a refused text before a
    // number is looked up or a row written.
    if (QString refusal = db::gbk_refusal({title, content, sign}); !refusal.isEmpty()) {
        ui::show_message(refusal, ui::Icon::None, this);
        return;
    }
    if (g_notice_form_mode == kPublish) {
        // The new number is one above the largest in the table, so 41 leads to 42. The insert
        // names no columns, so its values depend on the column order of wq_xxb: number, title,
        // content, signature line, then the constant.
        db::Rows largest = g_db.query("select max(xh) aa from wq_xxb ");
        if (!largest.ok()) {
            if (largest.connection_lost()) ui::show_unreachable_server(this);
            return;
        }
        // Two clients publishing at once take the same number: the key
        // refuses the later insert, which then reports its failure.
        db::Outcome inserted = g_db.execute(db::Statement(
            "insert into wq_xxb values (?,?,?,?,'Y')", {largest.integer("aa") + 1, title, content, sign}));
        if (!inserted.ok) {
            ui::show_message(ui::failure_message(inserted, QStringLiteral("发布失败！")), ui::Icon::None, this);
            return;
        }
        ui::show_message(QStringLiteral("发布成功！"), ui::Icon::None, this);
        // Emitted while the dialog is still open, so the opener's list already shows the new
        // notice behind it. Only publishing sends this signal.
        emit published();
        return;
    }
    db::Outcome changed = g_db.execute(
        db::Statement("update wq_xxb set bt=?,nr=?,sq=? where xh=?", {title, content, sign, notice_no_}));
    // A notice deleted meanwhile matches no row: nothing was changed, and a
    // failed change says nothing.
    if (!changed.ok || changed.affected_rows == 0) {
        // A lost connection is the one failure of a change that is reported.
        if (changed.connection_lost) ui::show_unreachable_server(this);
        return;
    }
    ui::show_message(QStringLiteral("修改通知成功!"), ui::Icon::None, this);
}

// Empties the fields only; the stored notice is untouched until the next confirm. The date filled
// in at opening is cleared too and does not come back by itself.
void NoticeEditDialog::on_notice_form_clear_clicked() {
    title_edit->clear();
    content_edit->clear_stored();
    sign_edit->clear();
}

void NoticeEditDialog::on_notice_form_cancel_clicked() { reject(); }
