#pragma once

#include <QString>
#include <QStringList>

#include "platform/db/rows.h"
#include "platform/db/statement.h"

namespace model {
struct UserAccount;
}

class QLabel;
class QLineEdit;
class QWidget;

namespace ui {
class GbkLineEdit;
class StoredTextEdit;
}  // namespace ui

// What the three account forms (sign-up, personal information, the account
// form) share: their boxes and the checks made before a row is written.
namespace account_fields {

// A one-line box right of its label (which names it for accessibility),
// limited to byte_limit GBK bytes of typing (0: none); with a star label
// ("*", or star_text) right of it when required.
ui::GbkLineEdit* line(QWidget* parent, const QString& name, const QString& caption, int label_x, int box_x, int y,
                      int width, int byte_limit, bool required, const QString& star_text = QStringLiteral("*"));
// A multi-line box right of its label, keeping CR LF line breaks.
ui::StoredTextEdit* text(QWidget* parent, const QString& name, const QString& caption, int label_x, int box_x, int y,
                       int width, int height);
// The holder's boxes that the personal-information page and the account form
// both show in their right column, top to bottom, with the same names:
// 姓名_编辑框4, 学校_编辑框5, 学校地址_编辑框6, 学校电话_编辑框7 and
// 个人电话_编辑框8 (required), 电子邮件_编辑框9, QQ号码_编辑框10.
struct HolderBoxes {
    ui::GbkLineEdit* name;          // xm
    ui::GbkLineEdit* work_unit;     // gzdw
    ui::GbkLineEdit* unit_address;  // dwdz
    ui::GbkLineEdit* unit_phone;    // dwdh
    ui::GbkLineEdit* phone;         // lxdh
    ui::GbkLineEdit* email;         // dzyj
    ui::GbkLineEdit* qq;            // qq

    // limits: the byte limits of the seven boxes, in this order.
    static HolderBoxes build(QWidget* parent, int label_x, int box_x, int top, int row_height, int width,
                             const int (&limits)[7]);
    // Fills the boxes from the columns of an account row.
    void show(const model::UserAccount& account) const;
    // The five required boxes all hold text.
    bool required_filled() const;
};

// Masks a password box with "*".
void mask(QLineEdit* box);

// The designated-unit link joins the work unit and the login name with "|",
// so a login name holding "|" could make two accounts one link. New names
// are refused it; stored names are left as they are.
bool has_link_separator(const QString& user_name);
inline const QString kLinkSeparatorRefusal = QStringLiteral("用户名中不能含有“|”字符！请换名。");


// The account in the first row of a result that selected its columns by
// name (those missing read as empty); mm is never read by the forms.
model::UserAccount account_of(const db::Rows& rows);

// Whether an account with this login name exists. A failed count counts as
// none: the key on yhm then decides at the insert, as it does for a name
// another client takes in between.
bool user_name_taken(const QString& user_name);

// Inserts the account (yhm, yhlx, xm, lxdh, gzdw, dwdz, dwdh, dzyj, qq, bz,
// sfsh, sqrq) with the hash of the password as mm. False when it failed.
bool insert_account(const model::UserAccount& account, const QString& password);

// Updates the account named user_name with the given "update wq_yhb set ..."
// statement, adding the hash of new_password as mm unless it is empty (the
// password then stays). False when it failed or matched no row (the account
// was deleted by another client meanwhile).
bool update_account(db::Statement set_columns, const QString& new_password, const QString& user_name);

}  // namespace account_fields
