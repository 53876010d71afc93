/*
 * Drives the login dialog against a database of its own and checks what the user is told, which
 * session globals are set and what is written to the account table. A test writes the settings row
 * first, then builds a dialog and submits it through attempt(), so each returned message belongs
 * to one click. Tests that loop over cases call restart() before each new dialog, so that one
 * login leaves nothing to the next. Stored values are read back through the separate admin
 * connection, not through what the dialog reports.
 */
#include "app_fixture.h"

#include "app/sign_up_dialog.h"

#include "model/code_tables.h"

#include <QLabel>
#include <QTest>

using namespace app_testing;

namespace {

// The tests compare these texts whole, punctuation included, so a reworded message in the dialog
// must be changed here too.
const QString kLoginClosed = u("当前系统设置为禁止登录状态");
const QString kFieldsEmpty = u("请填写用户名和密码!");
// Expected alike for a wrong password, an unknown name and a right name under another type: the
// user is not told which part failed.
const QString kWrong = u("用户名或密码错误!");
const QString kNotAudited = u("您的用户名还未审核，暂时不能登录。");

}  // namespace

class LoginTest : public AppFixture {
protected:
    static void SetUpTestSuite() { make_database("app_login"); }
    static void TearDownTestSuite() { drop_database(); }

    // One account for each type code, plus two school accounts that are not audited. The dialog
    // takes positions, not codes: position 0 is code "1", 1 is "2" and 2 is "3".
    void SetUp() override {
        AppFixture::SetUp();
        account("school1", "pw1", "1", u("第一小学"));
        account("judge1", "pw2", "2", u("裁判组"));
        account("super1", "pw3", "3", u("协会"));
        account("pending", "pw4", "1", u("光明小学"), "N");
        // An empty flag must be refused just like "N"; the case table expects the same message for
        // both.
        account("blankflag", "pw5", "1", u("育才中学"), "");
    }

    // Types into a fresh dialog and clicks "登录"; returns what it showed.
    QString attempt(LoginDialog& dialog, int type_position, const QString& name, const QString& password) {
        // Without this, a silent success would return the message of an earlier attempt on the
        // same dialog instead of an empty text.
        seams.messages.clear();
        submit_login(dialog, name, password, type_position);
        return seams.last_message();
    }

    // The column name is pasted into the statement, since a placeholder can stand only for a
    // value; callers pass the literal "mm". The user name is bound.
    QString stored(const QString& column, const QString& name) {
        db::Rows r = admin.query(db::Statement(db::Sql::trusted("select " + column + " from wq_yhb where yhm=?"), {name}));
        return r.text(column);
    }
};

TEST_F(LoginTest, EachRefusalShowsItsMessageAndKeepsTheDialogAsItWas) {
    struct Case {
        const char* login_open;
        int type;
        QString name, password, message;
    };
    // The near misses "PW1" and "pw1 " show that case and a trailing blank count: the password is
    // neither folded nor trimmed before it is checked.
    const Case cases[] = {
        // the login switch comes first, even before empty fields
        {"N", 0, "", "", kLoginClosed},
        {"N", 0, "school1", "wrong", kLoginClosed},
        {"N", 0, "school1", "pw1", kLoginClosed},
        {"Y", 0, "", "pw1", kFieldsEmpty},
        {"Y", 0, "school1", "", kFieldsEmpty},
        {"Y", 1, "", "", kFieldsEmpty},
        {"Y", 0, "school1", "wrong", kWrong},
        {"Y", 0, "school1", "PW1", kWrong},
        {"Y", 0, "school1", "pw1 ", kWrong},
        {"Y", 1, "school1", "pw1", kWrong},  // right name and password, other type
        {"Y", 0, "judge1", "pw2", kWrong},
        {"Y", 2, "nobody", "pw1", kWrong},
        {"Y", 0, "pending", "pw4", kNotAudited},
        {"Y", 0, "blankflag", "pw5", kNotAudited},
        // quotes, backslashes and a GBK character ending in 0x5C never change the statement
        {"Y", 0, "school1' or '1'='1", "pw1", kWrong},
        {"Y", 0, "school1", "' or '1'='1", kWrong},
        {"Y", 0, "school1'#", "x", kWrong},
        {"Y", 0, u("運' or 1=1 -- "), u("運\\' or 1=1 -- "), kWrong},
        {"Y", 0, "school1\\", "pw1\\", kWrong},
    };
    for (const Case& c : cases) {
        settings_row(c.login_open);
        restart();
        LoginDialog dialog;
        EXPECT_EQ(attempt(dialog, c.type, c.name, c.password), c.message) << c.name.toStdString();
        // attempt() cleared the list, so this also rules out a second message after the refusal.
        EXPECT_EQ(seams.messages.size(), 1u);
        EXPECT_FALSE(dialog.logged_in());
        // The typed text and the chosen type must survive, so that the user can correct one field
        // without filling in the others again.
        EXPECT_EQ(find<QLineEdit>(&dialog, u("登录_编辑框1"))->text(), c.name);
        EXPECT_EQ(find<QLineEdit>(&dialog, u("密码_编辑框2"))->text(), c.password);
        EXPECT_EQ(find<QComboBox>(&dialog, u("类型_组合框1"))->currentIndex(), c.type);
        // The type global follows the choice in the box even when the login is refused, while name
        // and password stay empty until a login succeeds.
        EXPECT_EQ(g_user_type, model::user_type::code_at_position(c.type));
        EXPECT_TRUE(g_user_name.isEmpty());
        EXPECT_TRUE(g_user_password.isEmpty());
    }
    // no refusal stamped a login
    db::Rows stamped = admin.query("select count(*) n from wq_yhb where dlrq is not null");
    EXPECT_EQ(stamped.integer("n"), 0);
}

TEST_F(LoginTest, JudgesAndSuperUsersLogInWhileSchoolLoginsAreSwitchedOff) {
    // The value that refuses position 0 in the case table above must let positions 1 and 2
    // through. Success shows no message, hence the empty text expected below.
    settings_row("N");
    for (auto [type, name, password] : {std::tuple{1, "judge1", "pw2"}, std::tuple{2, "super1", "pw3"}}) {
        restart();
        LoginDialog dialog;
        EXPECT_EQ(attempt(dialog, type, name, password), "") << name;
        EXPECT_TRUE(dialog.logged_in()) << name;
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(g_user_name, name);
    }
}

TEST_F(LoginTest, SuccessKeepsTheAccountAndStampsTheTimeTheDialogOpened) {
    settings_row();
    LoginDialog dialog;
    // the stamp is the server time read at start, not the time of the click
    const QDateTime opened(QDate(2026, 3, 4), QTime(5, 6, 7));
    // Set after the dialog is built and before the click, so a stamp taken from the server's clock
    // at the click would not equal this fixed time.
    g_server_now = opened;
    EXPECT_EQ(attempt(dialog, 0, "school1", "pw1"), "");
    EXPECT_TRUE(dialog.logged_in());
    EXPECT_EQ(g_user_type, "1");
    EXPECT_EQ(g_user_name, "school1");
    EXPECT_EQ(g_user_work_unit, u("第一小学"));
    // The session keeps the stored hash, not the text the user typed.
    EXPECT_EQ(g_user_password, stored("mm", "school1"));
    EXPECT_TRUE(model::is_password_hash(g_user_password));
    db::Rows r = admin.query(db::Statement("select dlrq from wq_yhb where yhm=?", {"school1"}));
    EXPECT_EQ(r.date_time("dlrq"), opened);
    // Another account must stay unstamped, which shows that the update is limited to the user who
    // logged in.
    EXPECT_TRUE(admin.query("select dlrq from wq_yhb where yhm='judge1'").is_null("dlrq"));
}

TEST_F(LoginTest, NameAndPasswordWithQuotesBackslashesAndGbkTrailBytesLogIn) {
    settings_row();
    // The quote stands right after 運, whose last GBK byte equals a backslash: escaping done byte
    // by byte would take the two as an escaped quote and end the text in the wrong place.
    const QString name = u("o'reilly\\運\"");
    const QString password = u("p'\"\\運 ;--");
    account(name, password, "1", u("學校"));
    LoginDialog dialog;
    EXPECT_EQ(attempt(dialog, 0, name, password), "");
    EXPECT_EQ(g_user_name, name);
    EXPECT_EQ(g_user_work_unit, u("學校"));
}

TEST_F(LoginTest, AnOldPlainPasswordLogsInOnceAndIsThenStoredHashed) {
    settings_row();
    // The last argument, false, stores the password as plain text, as the reads of mm below
    // confirm.
    account("oldschool", "plain'1", "1", u("老学校"), "Y", false);
    account("oldpending", "plain2", "1", u("新学校"), "N", false);
    {
        LoginDialog dialog;
        // The password is right here, yet the row must stay plain: hashing may happen only once
        // the login has passed the audit check as well.
        EXPECT_EQ(attempt(dialog, 0, "oldpending", "plain2"), kNotAudited);
        EXPECT_EQ(stored("mm", "oldpending"), "plain2");  // a refused login changes nothing
        EXPECT_EQ(attempt(dialog, 0, "oldschool", "PLAIN'1"), kWrong);
        EXPECT_EQ(stored("mm", "oldschool"), "plain'1");
        EXPECT_EQ(attempt(dialog, 0, "oldschool", "plain'1"), "");
    }
    QString now_stored = stored("mm", "oldschool");
    EXPECT_TRUE(model::is_password_hash(now_stored));
    // Looking like a hash is not enough; it must be the hash of the password just typed, or the
    // account would be locked out from now on.
    EXPECT_EQ(model::verify_password("plain'1", now_stored), model::PasswordCheck::Match);
    EXPECT_EQ(g_user_password, now_stored);

    // the next login checks the hash; the old plain text is no longer stored
    restart();
    LoginDialog again;
    EXPECT_EQ(attempt(again, 0, "oldschool", "wrong"), kWrong);
    EXPECT_EQ(attempt(again, 0, "oldschool", "plain'1"), "");
    // A password already hashed is not written again: the row still holds exactly what the first
    // login stored.
    EXPECT_EQ(stored("mm", "oldschool"), now_stored);
}

// Without a connection the login says so, never that the password is wrong.
TEST_F(LoginTest, ServerGoneAfterStartUpSaysTheServerCannotBeReached) {
    settings_row();
    LoginDialog dialog;
    // Closed only after the dialog is built, so it is the click, not the start, that meets the
    // lost connection.
    g_db.close();
    EXPECT_EQ(attempt(dialog, 0, "school1", "pw1"), u("无法连接到数据库服务器，请稍后重试。"));
    EXPECT_FALSE(dialog.logged_in());
    dialog.on_login_keep_alive_tick();
    // Still the one message from the click: the keep-alive tick must add none of its own.
    EXPECT_EQ(seams.messages.size(), 1u);
}

TEST_F(LoginTest, SignUpIsRefusedOnlyWhileSwitchedOff) {
    // Only "N" switches sign-up off; an empty setting counts as open.
    for (const char* open : {"N", "Y", ""}) {
        settings_row("Y", open);
        restart();
        LoginDialog dialog;
        EXPECT_EQ(g_signup_open, open);
        bool opened = false;
        // Set up before the click, because a modal dialog runs its own event loop and the click
        // may not return until it closes. The parent check shows that it was opened from this
        // login dialog.
        when_modal_opens<SignUpDialog>([&](SignUpDialog& d) { opened = d.parent() == &dialog; }, 50);
        click(find<QPushButton>(&dialog, u("超级按钮2")));
        process_events();
        if (QString(open) == "N") {
            EXPECT_EQ(seams.message_texts(), QStringList{u("当前系统已设置了禁止申请用户")});
            EXPECT_FALSE(opened);
        } else {
            EXPECT_TRUE(seams.messages.empty()) << open;
            EXPECT_TRUE(opened) << open;
        }
        EXPECT_FALSE(dialog.logged_in());
    }
}

TEST_F(LoginTest, WebsiteLabelOpensTheWebsite) {
    settings_row();
    LoginDialog dialog;
    auto* label = find<QLabel>(&dialog, u("透明标签5"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "https://www.example.org/");
    QTest::mouseClick(label, Qt::RightButton);
    EXPECT_TRUE(seams.opened_urls.isEmpty());
    QTest::mouseClick(label, Qt::LeftButton);
    // Comparing the whole list shows that two clicks opened the address once, and only for the
    // left button.
    EXPECT_EQ(seams.opened_urls, QStringList{"https://www.example.org/"});
}
