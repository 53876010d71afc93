/*
 * Builds the labelled boxes of the account forms at fixed pixel positions and carries account data
 * between query results, boxes and the table wq_yhb. For display, account_of turns a result row
 * into a record and HolderBoxes::show puts it into the boxes. Before saving, the caller makes the
 * checks itself (required boxes, separator, name taken), because insert_account and update_account
 * do not repeat them. Both writes hash the password first and send nothing when that fails.
 */
#include "app/account_fields.h"

#include "model/login_state.h"
#include "model/password.h"
#include "model/records.h"
#include "platform/db/session.h"
#include "platform/ui/controls.h"
#include "platform/ui/stored_text_edit.h"
#include "platform/ui/gbk_line_edit.h"

#include <QLabel>

namespace account_fields {

// The label fills the space up to the box: with label_x 10 and box_x 90 it is 80 wide. Label, box
// and star are children of parent, which deletes them.
ui::GbkLineEdit* line(QWidget* parent, const QString& name, const QString& caption, int label_x, int box_x, int y,
                      int width, int byte_limit, bool required, const QString& star_text) {
    controls::label(parent, QString(), label_x, y, box_x - label_x, 24, caption);
    auto* box = new ui::GbkLineEdit(byte_limit, parent);
    box->setObjectName(name);
    box->setGeometry(box_x, y, width, 24);
    box->setAccessibleName(caption);
    if (required) {
        // Created with width 0 and then widened to its text, so a star_text longer than "*" is
        // shown whole.
        QLabel* star = controls::label(parent, QString(), box_x + width + 4, y, 0, 24, star_text);
        star->resize(star->sizeHint().width(), 24);
    }
    return box;
}

ui::StoredTextEdit* text(QWidget* parent, const QString& name, const QString& caption, int label_x, int box_x, int y,
                       int width, int height) {
    controls::label(parent, QString(), label_x, y, box_x - label_x, 24, caption);
    auto* box = new ui::StoredTextEdit(parent);
    box->setObjectName(name);
    box->setGeometry(box_x, y, width, height);
    box->setAccessibleName(caption);
    return box;
}

HolderBoxes HolderBoxes::build(QWidget* parent, int lx, int bx, int top, int row_height, int w,
                               const int (&limits)[7]) {
    auto y = [&](int row) { return top + row * row_height; };
    // The order here must match the fields of HolderBoxes, since the braces fill them by position.
    // It is also the order of creation, which Qt takes as the default tab order. With top 40 and
    // row height 30 the last box, row 6, is at y 220.
    return {line(parent, "姓名_编辑框4", QStringLiteral("姓  名："), lx, bx, y(0), w, limits[0], true),
            line(parent, "学校_编辑框5", QStringLiteral("任职单位："), lx, bx, y(1), w, limits[1], true),
            line(parent, "学校地址_编辑框6", QStringLiteral("单位地址："), lx, bx, y(2), w, limits[2], true),
            line(parent, "学校电话_编辑框7", QStringLiteral("单位电话："), lx, bx, y(3), w, limits[3], true),
            line(parent, "个人电话_编辑框8", QStringLiteral("个人电话："), lx, bx, y(4), w, limits[4], true),
            line(parent, "电子邮件_编辑框9", QStringLiteral("电子邮件："), lx, bx, y(5), w, limits[5], false),
            line(parent, "QQ号码_编辑框10", QStringLiteral("QQ号码："), lx, bx, y(6), w, limits[6], false)};
}

void HolderBoxes::show(const model::UserAccount& a) const {
    name->setText(a.xm);
    work_unit->setText(a.gzdw);
    unit_address->setText(a.dwdz);
    unit_phone->setText(a.dwdh);
    phone->setText(a.lxdh);
    email->setText(a.dzyj);
    qq->setText(a.qq);
}

bool HolderBoxes::required_filled() const {
    // Text is not trimmed: a box holding only a space counts as filled.
    for (ui::GbkLineEdit* box : {name, work_unit, unit_address, unit_phone, phone})
        if (box->text().isEmpty()) return false;
    return true;
}

void mask(QLineEdit* box) {
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
}

bool has_link_separator(const QString& user_name) { return user_name.contains(QLatin1Char('|')); }

model::UserAccount account_of(const db::Rows& rows) {
    model::UserAccount a;
    a.yhm = rows.text("yhm");
    a.yhlx = rows.text("yhlx");
    a.xm = rows.text("xm");
    a.lxdh = rows.text("lxdh");
    a.gzdw = rows.text("gzdw");
    a.dwdz = rows.text("dwdz");
    a.dwdh = rows.text("dwdh");
    a.dzyj = rows.text("dzyj");
    a.qq = rows.text("qq");
    a.sfsh = rows.text("sfsh");
    a.sqrq = rows.date_time("sqrq");
    a.dlrq = rows.date_time("dlrq");
    a.bz = rows.text("bz");
    return a;
}

bool user_name_taken(const QString& user_name) {
    db::Rows taken = g_db.query(db::Statement("select count(*) as n from wq_yhb where yhm=?", {user_name}));
    return taken.ok() && taken.integer("n") != 0;
}

bool insert_account(const model::UserAccount& a, const QString& password) {
    const QString hash = model::hash_password(password);
    if (hash.isEmpty()) return false;
    // Columns, placeholders and values are three lists of 13 in one order; a new column must go
    // into all three at the same place. dlrq is not among them, so a new row gets the table's
    // default for it.
    return g_db
        .execute(db::Statement("insert into wq_yhb (yhm,mm,yhlx,xm,lxdh,gzdw,dwdz,dwdh,dzyj,qq,bz,sfsh,sqrq) "
                               "values (?,?,?,?,?,?,?,?,?,?,?,?,?)",
                               {a.yhm, hash, a.yhlx, a.xm, a.lxdh, a.gzdw, a.dwdz, a.dwdh, a.dzyj, a.qq, a.bz, a.sfsh,
                                a.sqrq}))
        .ok;
}

// The statement passed in must already set at least one column and have no where clause, because
// the pieces added start with a comma and with "where". For example, "update wq_yhb set xm=?" with
// a new password becomes "update wq_yhb set xm=?,mm=? where yhm=?". It is taken by value, so the
// caller's statement stays unchanged.
bool update_account(db::Statement set_columns, const QString& new_password, const QString& user_name) {
    if (!new_password.isEmpty()) {
        const QString hash = model::hash_password(new_password);
        if (hash.isEmpty()) return false;
        set_columns.add(",mm=?", {hash});
    }
    set_columns.add(" where yhm=?", {user_name});
    db::Outcome changed = g_db.execute(set_columns);
    return changed.ok && changed.affected_rows > 0;
}

}  // namespace account_fields
