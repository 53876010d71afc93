/*
 * Drives the rights-management page against a test database. A purge button counts the rows, asks
 * for the login password and then for a confirmation before it deletes, while the settings box
 * shows and saves the row in wq_qxsz. Tests start from a page entered with the super user chaoji
 * set in the login globals. Typed passwords and yes or no answers are queued in seams before a
 * click, which is then judged by the recorded prompts and messages and by what queries through
 * admin find in the tables.
 */
#include "app/app_fixture.h"

#include "app/rights_management_page.h"
#include "catalogue/data_management_group.h"
#include "catalogue/system_settings_group.h"
#include "platform/ui/nullable_date_time_edit.h"

#include <QLineEdit>
#include <QRadioButton>

using namespace app_testing;

// The database is made once for the suite, while the page is built anew for each test.
class RightsPageTest : public AppFixture {
protected:
    static void SetUpTestSuite() { make_database("catalogue_rights_page"); }
    static void TearDownTestSuite() { drop_database(); }

    // The order matters: connection, settings row, account and login globals are in place before
    // the page is entered, because entering it fills the boxes from the database.
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(g_db.connect(*settings_));
        settings_row();
        account("chaoji", "Secret1", "3", u("协会"));
        g_user_name = "chaoji";
        g_user_type = "3";
        // Takes the value stored in mm, not the typed "Secret1", so the global agrees with the
        // account row.
        g_user_password = admin.query("select mm from wq_yhb where yhm='chaoji'").text("mm");
        page = std::make_unique<RightsManagementPage>();
        page->enter_page();
        // Both pointers refer into the page and are valid only while it lives.
        purges = page->data_management;
        settings = page->system_settings;
    }

    qint64 count(const char* table) {
        // A table name cannot be bound as a parameter, so it becomes part of the statement text.
        // Callers pass literals from this file.
        return admin.query(db::Statement(db::Sql::trusted(QString("select count(*) as n from ") + table))).integer("n");
    }
    // Gives the purged tables different sizes where possible, so a count taken from the wrong
    // table shows up in the prompt. wq_mxjsdw and wq_cjb get a row although no case purges them.
    void fill_tables() {
        insert_row(admin, "wq_mxlb", {{"lbdm", "A"}});
        insert_row(admin, "wq_mxlb", {{"lbdm", "B"}});
        insert_row(admin, "wq_mxxm", {{"lbdm", "A"}, {"mxxm", "A1"}});
        insert_row(admin, "wq_mxjsdw", {{"mxlb", "A"}, {"dddw", u("甲")}});
        insert_row(admin, "wq_bmxxb", {{"yhm", "s1"}, {"mxlb", "A"}});
        for (const char* n : {"p1", "p2", "p3"})
            insert_row(admin, "wq_xsbm", {{"yhm", "s1"}, {"lbdm", "A"}, {"sfzh", n}, {"mxxm", "A1"}});
        insert_row(admin, "wq_cjb", {{"yhm", "s1"}, {"lbdm", "A"}, {"sfzh", "p1"}, {"mxxm", "A1"}});
        // Two accounts of type "1", which the purge removes, stand beside types "2" and "3", which
        // it must keep.
        account("s1", "pw", "1", u("一小"));
        account("s2", "pw", "1", u("二小"));
        account("j1", "pw", "2", u("裁判"));
        account("admin", "pw", "3", u("协会"));
    }

    std::unique_ptr<RightsManagementPage> page;
    DataManagementGroup* purges = nullptr;
    SystemSettingsGroup* settings = nullptr;
};

TEST_F(RightsPageTest, EachPurgeEmptiesItsOwnTableOnly) {
    // Also lists the two tables without a purge case, so a purge that reaches too far is noticed.
    const char* tables[] = {"wq_mxlb", "wq_mxxm", "wq_xsbm", "wq_bmxxb", "wq_yhb", "wq_mxjsdw", "wq_cjb"};
    struct Case {
        // A pointer to member names the button without needing a page; purges->*c.button finds it
        // at the click.
        QPushButton* DataManagementGroup::*button;
        const char* table;
        int rows;  // rows the purge counts and removes
    } cases[] = {
        {&DataManagementGroup::purge_categories_button, "wq_mxlb", 2},
        {&DataManagementGroup::purge_items_button, "wq_mxxm", 1},
        {&DataManagementGroup::purge_entries_button, "wq_xsbm", 3},
        {&DataManagementGroup::purge_registrations_button, "wq_bmxxb", 1},
        {&DataManagementGroup::purge_school_accounts_button, "wq_yhb", 2},
    };
    for (const Case& c : cases) {
        // The previous case has removed rows, so the tables are filled again. Emptying them takes
        // chaoji away too, and without that account the password check would have no row to
        // compare with.
        empty_all_tables(admin);
        account("chaoji", "Secret1", "3", u("协会"));
        fill_tables();
        std::map<std::string, qint64> before;
        for (const char* t : tables) before[t] = count(t);
        seams.inputs = {"Secret1"};
        click(purges->*c.button);
        EXPECT_EQ(seams.input_prompts.back(), u("数据库中有") + QString::number(c.rows) +
                                                   u("条记录，要删除请输入您的登录密码！"))
            << c.table;
        EXPECT_EQ(seams.questions.back(), u("您真的要清空该数据吗？")) << c.table;
        EXPECT_EQ(seams.last_message(), u("清空数据成功")) << c.table;
        // For the entries case wq_xsbm drops from 3 to 0 and the rest keep their counts. For the
        // accounts case wq_yhb holds five rows, chaoji included, and drops by 2 to 3.
        for (const char* t : tables)
            EXPECT_EQ(count(t), before[t] - (std::string(t) == c.table ? c.rows : 0)) << c.table << " " << t;
    }
    // Judges and super users, admin among them, stay.
    EXPECT_EQ(admin.query("select group_concat(yhm order by yhm) as n from wq_yhb").text("n"), "admin,chaoji,j1");
    // The label keeps the number counted before the deletion, not the 0 school accounts that are
    // left.
    EXPECT_EQ(purges->purge_school_accounts_button->text(), u("清空用户信息\n（2）"));

    // An empty table still asks, with 0.
    seams.inputs = {"Secret1"};
    click(purges->purge_school_accounts_button);
    EXPECT_TRUE(seams.input_prompts.back().contains(u("数据库中有0条记录")));
    EXPECT_EQ(seams.last_message(), u("清空数据成功"));
    EXPECT_EQ(purges->purge_school_accounts_button->text(), u("清空用户信息\n（0）"));
}

TEST_F(RightsPageTest, OnlyTheCurrentLoginPasswordPurges) {
    fill_tables();
    struct Case {
        const char* what;
        std::deque<QString> typed;  // empty: the box is closed without OK
        std::deque<bool> confirm;
        // Null means that no message may appear, as when the password was right but the question
        // was declined.
        const char* message;
        qint64 accounts_after;
    } cases[] = {
        {"closed box", {}, {}, "您录入的密码错误！", 2},
        {"wrong", {"nope"}, {}, "您录入的密码错误！", 2},
        {"other case", {"secret1"}, {}, "您录入的密码错误！", 2},
        {"extra blank", {"Secret1 "}, {}, "您录入的密码错误！", 2},
        {"cancelled at the question", {"Secret1"}, {false}, nullptr, 2},
    };
    // The cases share one filling of the tables, since none of them may delete anything.
    for (const Case& c : cases) {
        seams.messages.clear();
        seams.inputs = c.typed;
        seams.answers = c.confirm;
        click(purges->purge_school_accounts_button);
        // The messages were cleared at the top of the loop, so an empty text here means this click
        // said nothing.
        EXPECT_EQ(seams.last_message(), c.message ? u(c.message) : QString()) << c.what;
        EXPECT_EQ(admin.query("select count(*) as n from wq_yhb where yhlx='1'").integer("n"), c.accounts_after)
            << c.what;
        // The count shows on the button also after a wrong password.
        EXPECT_EQ(purges->purge_school_accounts_button->text(), u("清空用户信息\n（2）")) << c.what;
    }

    // The password changed on "个人信息" since the login is the one asked for.
    admin.execute(db::Statement("update wq_yhb set mm=? where yhm='chaoji'", {model::hash_password("Neu2")}));
    // The update went past the page, and g_user_password still has the value from SetUp. Refusing
    // the old password and taking the new one shows that the check goes by the row in wq_yhb.
    seams.inputs = {"Secret1"};
    click(purges->purge_entries_button);
    EXPECT_EQ(seams.last_message(), u("您录入的密码错误！"));
    seams.inputs = {"Neu2"};
    click(purges->purge_entries_button);
    EXPECT_EQ(seams.last_message(), u("清空数据成功"));
    EXPECT_EQ(count("wq_xsbm"), 0);

    // A count that cannot be read asks nothing and refuses.
    admin.execute("rename table wq_mxxm to wq_mxxm_away");
    // The right password is queued below, so the refusal can only come from the failed count. An
    // unchanged number of prompts shows that the input box was never reached.
    const int prompts = int(seams.input_prompts.size());
    seams.inputs = {"Neu2"};
    click(purges->purge_items_button);
    // The table gets its name back before the checks, because the last one counts its rows.
    admin.execute("rename table wq_mxxm_away to wq_mxxm");
    EXPECT_EQ(int(seams.input_prompts.size()), prompts);
    EXPECT_EQ(seams.last_message(), u("您录入的密码错误！"));
    EXPECT_EQ(count("wq_mxxm"), 1);
}

TEST_F(RightsPageTest, SettingsBoxShowsAndSavesTheSettingsRow) {
    EXPECT_EQ(settings->title_edit->text(), u("青少年"));
    EXPECT_EQ(settings->open_date->dateTime(), QDateTime(QDate(2026, 1, 1), QTime(8, 0)));
    EXPECT_EQ(settings->max_participants_edit->text(), "40");
    EXPECT_EQ(settings->max_entries_edit->text(), "3");

    struct Flags {
        const char* stored;
        bool on;
    } flags[] = {{"Y", true}, {"N", false}, {"", false}};
    // Anything but "Y" is tested as off, the empty text included. Entering the page again reads
    // the row anew, and both buttons of a pair are checked so that neither is left without a
    // choice.
    for (const Flags& f : flags) {
        admin.execute(db::Statement("update wq_qxsz set yhsq=?, yhdl=?", {f.stored, f.stored}));
        page->enter_page();
        EXPECT_EQ(settings->signup_on->isChecked(), f.on) << f.stored;
        EXPECT_EQ(settings->signup_off->isChecked(), !f.on) << f.stored;
        EXPECT_EQ(settings->login_on->isChecked(), f.on) << f.stored;
        EXPECT_EQ(settings->login_off->isChecked(), !f.on) << f.stored;
    }
    // Saved unchanged, an empty flag becomes "N".
    click(settings->save_button);
    EXPECT_EQ(seams.last_message(), u("修改成功"));
    EXPECT_EQ(admin.query("select yhsq from wq_qxsz").text("yhsq"), "N");

    struct Number {
        const char* typed;
        qint64 stored;
    } numbers[] = {{"12.7", 12}, {"abc", 0}, {"-3.9", -3}, {" 7x", 7}};
    // The leading whole number counts: "12.7" stops at the point and gives 12, "-3.9" gives -3 and
    // not -4, " 7x" skips the blank and gives 7, and "abc" has no digits and gives 0.
    for (const Number& n : numbers) {
        settings->max_participants_edit->setText(n.typed);
        settings->max_entries_edit->setText(n.typed);
        click(settings->save_button);
        db::Rows row = admin.query("select mxbmrs,bmrcx from wq_qxsz");
        EXPECT_EQ(row.integer("mxbmrs"), n.stored) << n.typed;
        EXPECT_EQ(row.integer("bmrcx"), n.stored) << n.typed;
    }

    // The quote and the # would end the string and comment out the rest if the title were pasted
    // into the statement, so it must come back unchanged.
    settings->title_edit->setText(u("新' or 1=1 #"));
    settings->publication_url_edit->setText("https://example.org/r");
    settings->signup_on->setChecked(true);
    // A cleared date has to be stored as SQL NULL, while the untouched opening date keeps its
    // value.
    settings->close_date->set_null();
    click(settings->save_button);
    db::Rows row = admin.query("select * from wq_qxsz");
    EXPECT_EQ(row.text("ckbt"), u("新' or 1=1 #"));
    EXPECT_EQ(row.text("bz"), "https://example.org/r");
    EXPECT_EQ(row.text("yhsq"), "Y");
    EXPECT_EQ(row.date_time("bmkqsj"), QDateTime(QDate(2026, 1, 1), QTime(8, 0)));
    EXPECT_TRUE(row.is_null("bmgbsj"));
    EXPECT_EQ(g_title_prefix, "");  // the running client keeps its values

    // No settings row: nothing is saved and nothing said.
    admin.execute("delete from wq_qxsz");
    seams.messages.clear();
    click(settings->save_button);
    EXPECT_TRUE(seams.messages.empty());
}
