/*
 * Checks what happens between program start and first login: comparing the stored version, reading
 * settings and notices, and ending when the versions differ. A test writes its rows through the
 * admin connection first and then builds a LoginDialog, because the dialog's construction runs the
 * start-up and would not see later rows. Results are read from the widgets, the g_ globals and the
 * seams object, which records messages, opened addresses and exit codes. The last test does the
 * same with MainWindow.
 */
#include "app_fixture.h"

#include <QLabel>
#include <QListWidget>

using namespace app_testing;

// Start-up reads the version row itself, so each test writes its own.
class StartupTest : public AppFixture {
protected:
    static void SetUpTestSuite() { make_database("app_startup"); }
    static void TearDownTestSuite() { drop_database(); }

    void SetUp() override {
        AppFixture::SetUp();
        // Runs after the base set-up so that a version row present by then goes too; version()
        // then leaves exactly one row, and the empty-table test really finds none.
        admin.execute("delete from wq_bbb");
    }

    void version(const QString& bbh) {
        insert_row(admin, "wq_bbb", {{"bbh", bbh}, {"xzdz", "https://example.org/download"}, {"sfqz", "Y"}, {"bz", ""}});
    }
    // A settings row with school logins switched off and the given title.
    void settings_row_titled(const QString& title) {
        settings_row("N", "Y", "https://example.org/results");
        // The update has no condition and needs the row inserted just above; on an empty table it
        // would change nothing and the title would be lost.
        admin.execute(db::Statement("update wq_qxsz set ckbt=?", {title}));
    }
};

TEST_F(StartupTest, MatchingVersionReadsTheSettingsAndTheNotices) {
    version("1.0");
    settings_row_titled(QString::fromUtf8("少儿"));
    notice(1, QString::fromUtf8("第一"), "a");
    notice(2, QString::fromUtf8("第二"), "b");
    notice(5, QString::fromUtf8("第五"), "c");

    LoginDialog dialog;
    EXPECT_TRUE(seams.messages.empty());
    EXPECT_TRUE(seams.exit_codes.empty());
    EXPECT_FALSE(ui::program_ending());
    EXPECT_EQ(find<QLabel>(&dialog, QString::fromUtf8("透明标签4"))->text(), QString::fromUtf8("网站服务器连接成功！"));
    // Title, fixed words and version are joined: 少儿 + 竞赛系统 + 1.0.
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("少儿竞赛系统1.0"));
    EXPECT_EQ(find<QLabel>(&dialog, QString::fromUtf8("标题1"))->text(), QString::fromUtf8("少儿"));
    EXPECT_EQ(find<QComboBox>(&dialog, QString::fromUtf8("类型_组合框1"))->currentText(), QString::fromUtf8("单位用户"));

    EXPECT_EQ(g_program_version, "1.0");
    EXPECT_EQ(g_reg_open_time, QDateTime(QDate(2026, 1, 1), QTime(8, 0)));
    EXPECT_EQ(g_reg_close_time, QDateTime(QDate(2026, 12, 31), QTime(18, 0)));
    EXPECT_EQ(g_signup_open, "Y");
    EXPECT_EQ(g_login_open, "N");
    EXPECT_EQ(g_max_participants, 40);
    EXPECT_EQ(g_publication_url, "https://example.org/results");
    // A day of slack lets a server clock in another time zone pass.
    EXPECT_LT(std::abs(g_server_now.secsTo(QDateTime::currentDateTime())), 24 * 3600);

    auto* list = find<QListWidget>(&dialog, QString::fromUtf8("列表框1"));
    ASSERT_EQ(list->count(), 3);
    // The highest notice number comes first: 5, 2, 1, the reverse of the insertion order.
    EXPECT_EQ(list->item(0)->text(), QString::fromUtf8("第五"));
    EXPECT_EQ(list->item(2)->text(), QString::fromUtf8("第一"));
}

TEST_F(StartupTest, AnyOtherVersionShowsTheUpdateMessageOpensTheDownloadAndExits) {
    // Each value is close to 1.0 but is not the same text, so a comparison that trimmed blanks or
    // compared numbers would accept one of them.
    const char* stored[] = {"1.0 ", "1.00", "1.1", " 1.0"};
    for (const char* bbh : stored) {
        admin.execute("delete from wq_bbb");
        version(bbh);
        settings_row_titled("X");
        {
            LoginDialog dialog;
            EXPECT_EQ(seams.message_texts(), QStringList{QString::fromUtf8("当前Qelvant已有更新，请重新至协会网站下载后使用！")}) << bbh;
            EXPECT_EQ(seams.opened_urls, QStringList{"https://example.org/download"}) << bbh;
            EXPECT_EQ(seams.exit_codes, std::vector<int>{0}) << bbh;
            EXPECT_TRUE(ui::program_ending());
            // nothing after the check ran: no caption from the settings
            EXPECT_EQ(dialog.windowTitle(), "") << bbh;
        }
        // The inner block has already destroyed the dialog. The settings row goes because the next
        // round inserts its own, and restart() has to leave the seams empty since the lists are
        // compared whole.
        admin.execute("delete from wq_qxsz");
        restart();
    }
}

TEST_F(StartupTest, EmptyVersionTableAlsoEndsTheProgram) {
    settings_row_titled("X");
    LoginDialog dialog;
    EXPECT_EQ(seams.message_texts(), QStringList{QString::fromUtf8("当前Qelvant已有更新，请重新至协会网站下载后使用！")});
    EXPECT_TRUE(seams.opened_urls.isEmpty());  // an empty address is not a web address
    EXPECT_EQ(seams.exit_codes, std::vector<int>{0});
}

TEST_F(StartupTest, MissingSettingsRowGivesTheBareCaption) {
    version("1.0");
    LoginDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("竞赛系统1.0"));
    EXPECT_EQ(find<QLabel>(&dialog, QString::fromUtf8("标题1"))->text(), "");
    EXPECT_EQ(g_max_participants, 0);
    EXPECT_EQ(g_reg_open_time, db::null_date_time());
}

TEST_F(StartupTest, UnreachableServerShowsTheFailureAndGoesOn) {
    // Must be set before the dialog is built, because the connection is opened during its
    // construction.
    g_connection_settings.database.socket = "/nonexistent/mysqld.sock";
    g_connection_settings.database.host = "localhost";
    LoginDialog dialog;
    EXPECT_EQ(find<QLabel>(&dialog, QString::fromUtf8("透明标签4"))->text(), QString::fromUtf8("网站服务器连接失败！"));
    EXPECT_TRUE(seams.messages.empty());
    EXPECT_FALSE(ui::program_ending());
    EXPECT_EQ(dialog.windowTitle(), "");
    // The heading keeps a text here, whereas a reachable server without a settings row leaves it
    // empty.
    EXPECT_EQ(find<QLabel>(&dialog, QString::fromUtf8("标题1"))->text(), "Tovrena");
    EXPECT_EQ(find<QListWidget>(&dialog, QString::fromUtf8("列表框1"))->count(), 0);
    EXPECT_EQ(g_server_now, db::null_date_time());
    // a keep-alive tick on the dead connection changes nothing
    dialog.on_login_keep_alive_tick();
    EXPECT_TRUE(seams.messages.empty());
}

TEST_F(StartupTest, ExitButtonEndsTheProgramWithZero) {
    version("1.0");
    LoginDialog dialog;
    click(find<QPushButton>(&dialog, QString::fromUtf8("超级按钮3")));
    EXPECT_EQ(seams.exit_codes, std::vector<int>{0});
    EXPECT_TRUE(ui::program_ending());
}

TEST_F(StartupTest, KeepAliveTimerRunsEveryTwoMinutes) {
    version("1.0");
    LoginDialog dialog;
    auto* timer = dialog.findChild<QTimer*>(QString::fromUtf8("时钟1"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 120000);
    EXPECT_TRUE(timer->isActive());
}

TEST_F(StartupTest, VersionMismatchWhileTheMainWindowIsBuiltBuildsNothing) {
    version("1.0");
    // A version mismatch ends the program while the main window is being
    // built: it builds nothing and shows nothing.
    admin.execute("update wq_bbb set bbh='2.0'");
    MainWindow window;
    // The constructor still yields an object, so ready() and the missing central widget show that
    // it stopped early.
    EXPECT_FALSE(window.ready());
    EXPECT_EQ(seams.exit_codes, std::vector<int>{0});
    EXPECT_EQ(window.centralWidget(), nullptr);
}
