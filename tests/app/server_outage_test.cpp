#include "app_fixture.h"

#include "app/account_management_page.h"
#include "app/notice_edit_dialog.h"
#include "app/rights_management_page.h"
#include "catalogue/data_management_group.h"
#include "app/sign_up_dialog.h"
#include "app/user_form_dialog.h"
#include "platform/ui/gbk_line_edit.h"
#include "platform/ui/stored_text_edit.h"
#include "support/private_server.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>

using namespace app_testing;

namespace {

const QString kUnreachable = u("无法连接到数据库服务器，请稍后重试。");

}  // namespace

// The login dialog against a server of this test's own, which it stops and
// starts: the suite's shared server is never touched.
class ServerOutageTest : public AppFixture {
protected:
    static void SetUpTestSuite() {
        server_ = new PrivateServer(QStringLiteral(QELVANT_TEST_BINARY_DIR "/outage-mariadb"));
        db::ConnectionSettings s = server_->settings();
        run_sql_script(s, "drop database if exists wq_outage; create database wq_outage default charset gbk;");
        s.database = "wq_outage";
        QFile schema(QStringLiteral(QELVANT_SOURCE_DIR "/schema/wq.sql"));
        ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
        run_sql_script(s, schema.readAll());
        settings_ = new db::ConnectionSettings(s);
    }
    static void TearDownTestSuite() {
        drop_database();
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(server_->start()) << server_->output().toStdString();
        AppFixture::SetUp();
        settings_row("N");  // school logins switched off: shows the settings were read
        account("school1", "pw1", "1", u("第一小学"));
        account("judge1", "pw2", "2", u("裁判组"));
        notice(1, u("第一"));
    }

    // What one click on "登录" showed.
    QString attempt(LoginDialog& dialog, int type_position, const QString& name, const QString& password) {
        seams.messages.clear();
        submit_login(dialog, name, password, type_position);
        return seams.last_message();
    }

    QString status(LoginDialog& dialog) { return find<QLabel>(&dialog, u("透明标签4"))->text(); }

    static PrivateServer* server_;
};

PrivateServer* ServerOutageTest::server_ = nullptr;

// Down at start: every login says the server cannot be reached, never that
// the password is wrong. Back again: the next login reads the server time,
// version and settings first (the login switch holds), then logs in.
TEST_F(ServerOutageTest, ALoginAfterTheServerIsBackRunsTheStartupReadsFirst) {
    admin.close();
    ASSERT_TRUE(server_->stop()) << server_->output().toStdString();
    LoginDialog dialog;
    EXPECT_EQ(status(dialog), u("网站服务器连接失败！"));
    EXPECT_TRUE(seams.messages.empty());
    dialog.on_login_keep_alive_tick();
    EXPECT_TRUE(seams.messages.empty());
    for (auto [type, name, password] : {std::tuple{0, "school1", "pw1"}, std::tuple{1, "judge1", "pw2"},
                                        std::tuple{1, "judge1", "wrong"}, std::tuple{0, "", ""}}) {
        EXPECT_EQ(attempt(dialog, type, name, password), kUnreachable) << name;
        EXPECT_EQ(seams.messages.size(), 1u);
        EXPECT_FALSE(dialog.logged_in());
    }

    ASSERT_TRUE(server_->start()) << server_->output().toStdString();
    EXPECT_EQ(attempt(dialog, 0, "school1", "pw1"), u("当前系统设置为禁止登录状态"));
    EXPECT_EQ(status(dialog), u("网站服务器连接成功！"));
    EXPECT_EQ(dialog.windowTitle(), u("青少年竞赛系统1.0"));
    EXPECT_EQ(find<QLabel>(&dialog, u("标题1"))->text(), u("青少年"));
    EXPECT_EQ(find<QListWidget>(&dialog, u("列表框1"))->count(), 1);
    EXPECT_EQ(g_max_participants, 40);
    EXPECT_EQ(attempt(dialog, 1, "judge1", "wrong"), u("用户名或密码错误!"));
    EXPECT_EQ(attempt(dialog, 1, "judge1", "pw2"), "");
    EXPECT_TRUE(dialog.logged_in());
    EXPECT_NE(g_server_now, db::null_date_time());
    db::Session check;
    ASSERT_TRUE(check.connect(*settings_));
    EXPECT_EQ(check.query("select dlrq from wq_yhb where yhm='judge1'").date_time("dlrq"), g_server_now);
}

// The version check that start-up could not make is made at the login, and
// may still end the program.
TEST_F(ServerOutageTest, AVersionFoundOutdatedAtALaterLoginEndsTheProgram) {
    admin.execute("update wq_bbb set bbh='2.0'");
    admin.close();
    ASSERT_TRUE(server_->stop()) << server_->output().toStdString();
    LoginDialog dialog;
    EXPECT_TRUE(seams.exit_codes.empty());
    ASSERT_TRUE(server_->start()) << server_->output().toStdString();
    attempt(dialog, 1, "judge1", "pw2");
    EXPECT_EQ(seams.message_texts(), QStringList{u("当前Qelvant已有更新，请重新至协会网站下载后使用！")});
    EXPECT_EQ(seams.exit_codes, std::vector<int>{0});
    EXPECT_FALSE(dialog.logged_in());
}

// A server restarted, or the connection killed, while the dialog is open: the
// login goes over a new connection.
TEST_F(ServerOutageTest, ALoginAfterARestartOrAKillSucceeds) {
    for (bool restart_server : {true, false}) {
        restart();
        LoginDialog dialog;
        ASSERT_EQ(status(dialog), u("网站服务器连接成功！"));
        if (restart_server) {
            admin.close();
            ASSERT_TRUE(server_->stop() && server_->start()) << server_->output().toStdString();
            ASSERT_TRUE(admin.connect(*settings_));
        } else {
            const qint64 id = g_db.query("select connection_id() as id").integer("id");
            ASSERT_TRUE(admin.execute(db::Statement("kill ?", {id})).ok);
        }
        EXPECT_EQ(attempt(dialog, 1, "judge1", "pw2"), "") << restart_server;
        EXPECT_TRUE(dialog.logged_in());
    }
}

// An action whose connection was killed just before it, with the server
// then gone so that connecting again fails too: one message says the
// server cannot be reached, never the text of a wrong input, a missing row
// or a success, and nothing is stored.
TEST_F(ServerOutageTest, AnActionWithTheServerUnreachableSaysSoAndStoresNothing) {
    struct Case {
        const char* what;
        // Opens and fills the window while the server is there; gives the
        // click that runs the action.
        std::function<std::function<void()>()> prepare;
        QStringList wrong_texts;
    };
    auto keep = [](QWidget* w) {
        w->show();
        return std::shared_ptr<QWidget>(w);
    };
    const std::vector<Case> cases{
        {"a sign-up under a name that is taken",
         [&] {
             auto d = new SignUpDialog;
             auto held = keep(d);
             for (auto [box, text] : {std::pair<QLineEdit*, const char*>{d->user_name_edit, "school1"},
                                      {d->password_edit, "pw"},
                                      {d->confirm_edit, "pw"}, {d->name_edit, "n"}, {d->phone_edit, "1"},
                                      {d->work_unit_edit, "w"}, {d->unit_address_edit, "a"},
                                      {d->unit_phone_edit, "2"}, {d->email_edit, "e"}, {d->qq_edit, "3"}})
                 enter_text(box, text);
             return std::function<void()>([d, held] { click(d->submit_button); });
         },
         {u("用户名已存在！请换名。"), u("申请成功！")}},
        {"an account's changes saved",
         [&] {
             auto f = new UserFormDialog(UserFormDialog::kModify, UserFormDialog::kSchoolAccounts, "school1");
             auto held = keep(f);
             for (QLineEdit* box : {f->holder.name, f->holder.work_unit, f->holder.unit_address, f->holder.unit_phone,
                                    f->holder.phone})
                 enter_text(box, u("新"));
             return std::function<void()>([f, held] { click(f->confirm_button); });
         },
         {u("修改成功！")}},
        {"an account deleted",
         [&] {
             auto page = new AccountManagementPage;
             auto held = keep(page);
             page->enter_page();
             for (int i = 0; i < page->account_list->topLevelItemCount(); ++i)
                 if (page->account_list->topLevelItem(i)->text(1) == "school1")
                     page->account_list->setCurrentItem(page->account_list->topLevelItem(i));
             return std::function<void()>([this, page, held] {
                 seams.answers = {true};
                 click(page->delete_button);
             });
         },
         {u("删除成功！"), u("请先选择一个用户！")}},
        {"a purge, its password typed before the server went",
         [&] {
             g_user_name = "judge1";
             auto page = new RightsManagementPage;
             auto held = keep(page);
             page->enter_page();
             return std::function<void()>([this, page, held] {
                 seams.inputs = {"pw2"};
                 seams.answers = {true};
                 click(page->data_management->purge_school_accounts_button);
             });
         },
         {u("您录入的密码错误！"), u("清空数据成功")}},
        {"a notice changed",
         [&] {
             auto d = new NoticeEditDialog(NoticeEditDialog::kModify, 1);
             auto held = keep(d);
             enter_text(d->title_edit, u("改了"));
             return std::function<void()>([d, held] { click(d->confirm_button); });
         },
         {u("修改通知成功!")}},
    };
    auto stored = [&] {
        QStringList rows;
        for (const db::Row& r : admin.query("select concat_ws(',',yhm,xm,gzdw,mm) t from wq_yhb order by yhm"))
            rows << r.text("t");
        for (const db::Row& r : admin.query("select concat_ws(',',xh,bt,nr) t from wq_xxb order by xh"))
            rows << r.text("t");
        return rows;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        ASSERT_TRUE(g_db.connect(*settings_));
        const QStringList before = stored();
        std::function<void()> act = c.prepare();
        seams.messages.clear();
        const qint64 id = g_db.query("select connection_id() as id").integer("id");
        ASSERT_TRUE(admin.execute(db::Statement("kill ?", {id})).ok);
        admin.close();
        ASSERT_TRUE(server_->stop()) << server_->output().toStdString();
        act();
        EXPECT_EQ(seams.message_texts(), QStringList{kUnreachable});
        for (const QString& wrong : c.wrong_texts) EXPECT_FALSE(seams.message_texts().contains(wrong));
        ASSERT_TRUE(server_->start()) << server_->output().toStdString();
        ASSERT_TRUE(admin.connect(*settings_));
        EXPECT_EQ(stored(), before);
    }
}

// Entering a page whose loads cannot reach the server says so once, however
// many reads failed; a page that reads nothing says nothing; with the server
// back, pages load again without a word.
TEST_F(ServerOutageTest, APageEnteredWithTheServerUnreachableSaysSoOnce) {
    account("chaoji", "pw3", "3", u("协会"));
    admin.close();
    auto w = log_in("chaoji", "pw3", 2);
    ASSERT_TRUE(w->ready());
    seams.messages.clear();
    ASSERT_TRUE(server_->stop()) << server_->output().toStdString();
    for (MainWindow::Page page : {MainWindow::kScoreStatisticsPage, MainWindow::kRegistrationPage,
                                  MainWindow::kAccountManagementPage}) {
        seams.messages.clear();
        w->main_tab->setCurrentIndex(page);
        EXPECT_EQ(seams.message_texts(), QStringList{kUnreachable}) << page;
    }
    seams.messages.clear();
    w->main_tab->setCurrentIndex(MainWindow::kWebsitePage);
    EXPECT_TRUE(seams.messages.empty());

    ASSERT_TRUE(server_->start()) << server_->output().toStdString();
    w->main_tab->setCurrentIndex(MainWindow::kScoreStatisticsPage);
    EXPECT_TRUE(seams.messages.empty());
}
