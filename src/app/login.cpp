#include "app/login.h"

#include "model/code_tables.h"
#include "model/login_state.h"
#include "model/password.h"
#include "platform/ui/unreachable_server.h"

namespace {

const QString kLoginClosed = QStringLiteral("当前系统设置为禁止登录状态");
const QString kFieldsEmpty = QStringLiteral("请填写用户名和密码!");
const QString kWrongLogin = QStringLiteral("用户名或密码错误!");
const QString kNotAudited = QStringLiteral("您的用户名还未审核，暂时不能登录。");

}  // namespace

QString log_in(const QString& user_type, const QString& name, const QString& password) {
    g_user_type = user_type;
    // Without the settings row the login switch is unknown: no login before
    // the server has been reached.
    if (!g_startup_read) return ui::unreachable_server_message();
    if (user_type == model::user_type::kSchool && g_login_open == model::yes_no::kNo) return kLoginClosed;
    if (name.isEmpty() || password.isEmpty()) return kFieldsEmpty;

    // The account is found by name and type, the password checked here
    // against the stored hash; the typed texts are bound, untrimmed.
    db::Rows account = g_db.query(
        db::Statement("select yhm,mm,yhlx,gzdw,sfsh from wq_yhb where yhm=? and yhlx=?", {name, user_type}));
    if (!account.ok()) return ui::failure_message(account, kWrongLogin);
    if (account.row_count() != 1) return kWrongLogin;
    QString stored = account.text("mm");
    model::PasswordCheck check = model::verify_password(password, stored);
    if (check == model::PasswordCheck::Mismatch) return kWrongLogin;

    if (account.text("sfsh") != model::yes_no::kYes) return kNotAudited;

    g_user_name = account.text("yhm");
    g_user_work_unit = account.text("gzdw");
    g_user_password = stored;
    if (check == model::PasswordCheck::MatchNeedsRehash) {
        // An old plain password is moved to its hash; should the update fail,
        // the plain value stays and is moved at the next login.
        QString hash = model::hash_password(password);
        if (!hash.isEmpty() &&
            g_db.execute(db::Statement("update wq_yhb set mm=? where yhm=?", {hash, g_user_name})).ok)
            g_user_password = hash;
    }

    g_db.execute(db::Statement("update wq_yhb set dlrq=? where yhm=?", {g_server_now, g_user_name}));
    return {};
}
