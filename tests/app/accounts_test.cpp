// Sign-up, audit status, the account form, the school accounts page, the
// judges and super users list and the personal information box, driven
// offscreen against the real server; stored rows are read back column by
// column.
#include "app_fixture.h"

#include "app/main_window.h"
#include "app/rights_management_page.h"

#include "app/account_management_page.h"
#include "app/judge_admin_group.h"
#include "app/personal_info_group.h"
#include "app/personal_info_page.h"
#include "app/rights_management_page.h"
#include "app/sign_up_dialog.h"
#include "app/user_form_dialog.h"
#include "model/date_text.h"
#include "platform/ui/stored_text_edit.h"
#include "platform/ui/gbk_line_edit.h"
#include "support/rival_client.h"

#include <QHeaderView>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

using namespace app_testing;
using testing_support::waits_for_rival;

namespace {

// SetUp puts this time in g_server_now, and the sign-up and add-form tests expect exactly this
// value in sqrq.
const QDateTime kServerNow(QDate(2026, 5, 1), QTime(10, 20, 30));

// Compares column 1, which holds the user name in both account lists. A name that is not listed
// changes nothing and raises no failure here, so the test would go on with the earlier choice.
void select_row(QTreeWidget* list, const QString& user_name) {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(1) == user_name) list->setCurrentItem(list->topLevelItem(i));
}

// Puts text in a multi-line box as typing would (the box counts as edited).
void type_text(ui::StoredTextEdit* box, const QString& text) {
    box->setFocus();
    // With everything selected, the insertion replaces the old text instead of joining it.
    box->selectAll();
    box->insertPlainText(text);
}

class AccountsTest : public AppFixture {
protected:
    // SchoolAccountsTest inherits this pair, so its suite makes and drops a database of the same
    // name for itself.
    static void SetUpTestSuite() { make_database("app_accounts"); }
    static void TearDownTestSuite() { drop_database(); }

    void SetUp() override {
        AppFixture::SetUp();
        settings_row();
        // g_db is the connection of the code under test. The admin connection is separate, so a
        // test can close g_db and still read what is stored.
        ASSERT_TRUE(g_db.connect(*settings_));
        g_server_now = kServerNow;
    }

    // Fills the columns a test does not care about with short fixed values, so that a call states
    // just what matters to it. The last login is SQL null unless given, as for an account that
    // never logged in.
    void stored_account(const QString& name, const QString& type, const QString& audited, const QDateTime& applied,
                        const QString& work_unit = "unit", const QString& holder = "holder",
                        const db::Value& last_login = db::Null{}) {
        insert_row(admin, "wq_yhb", {{"yhm", name}, {"mm", model::hash_password("pw")}, {"yhlx", type},
                                     {"xm", holder}, {"gzdw", work_unit}, {"dwdz", "addr"}, {"dwdh", "1"},
                                     {"lxdh", "2"}, {"dzyj", "e"}, {"qq", "q"}, {"sfsh", audited},
                                     {"sqrq", applied}, {"dlrq", last_login}, {"bz", "r"}});
    }

    // Reads through the admin connection, so the expectations rest on the stored row and not on
    // what the application holds in memory.
    db::Rows row_of(const QString& name) {
        return admin.query(db::Statement("select * from wq_yhb where yhm=?", {name}));
    }
};

// ---- sign-up ---------------------------------------------------------------

struct SignUpValues {
    // The defaults make a sign-up that is accepted. Each refused case changes one field of them,
    // so the message can be traced to that field.
    QString name = "newschool", password = "Secret1", confirm = "Secret1", holder = u("张三"), phone = "13800",
            unit = u("新学校"), address = u("路1号"), unit_phone = "0101", email = "a@b", qq = "123",
            remark = u("第一行\n第二行");
};

void fill(SignUpDialog& d, const SignUpValues& v) {
    enter_text(d.user_name_edit, v.name);
    enter_text(d.password_edit, v.password);
    enter_text(d.confirm_edit, v.confirm);
    enter_text(d.name_edit, v.holder);
    enter_text(d.phone_edit, v.phone);
    enter_text(d.work_unit_edit, v.unit);
    enter_text(d.unit_address_edit, v.address);
    enter_text(d.unit_phone_edit, v.unit_phone);
    enter_text(d.email_edit, v.email);
    enter_text(d.qq_edit, v.qq);
    // type_text would mark the box as edited even for an empty text, so an empty remark leaves the
    // box alone.
    if (!v.remark.isEmpty()) type_text(d.remark_edit, v.remark);
}

TEST_F(AccountsTest, SignUpRefusesInTheGivenOrderAndStoresAnUnauditedSchool) {
    // A judge's account: it occupies the name for the "taken" case and is the one row that
    // survives between the cases.
    account("caipan", "x", "2", "unit");
    struct Case {
        const char* what;
        SignUpValues values;
        // Expected to be the sole message of the case, since the whole list of messages is
        // compared with it.
        QString message;
        bool stored;
        // True just for the differing confirmation; the other refusals leave both password boxes
        // filled.
        bool passwords_emptied;
    };
    SignUpValues no_qq, differ, taken, bar, euro, no_remark, odd;
    no_qq.qq = "";
    // Differs from "Secret1" in the case of one letter, so a comparison that ignores case would
    // let it through.
    differ.confirm = "secret1";
    taken.name = "caipan";
    bar.name = "A|B";
    euro.unit = u("学校€");
    no_remark.remark = "";
    // This case carries quotes, a comment sign and backslashes through the stored fields, and
    // reads them back unchanged further down.
    odd.name = "o'neil\\";
    odd.holder = "' or 1=1 #";  // 10 bytes
    odd.unit = u("O'Neil \"運\" \\ 学校");
    const Case cases[] = {
        {"qq missing", no_qq, u("带*号的请填写完整!"), false, false},
        {"confirmation differs in case", differ, u("确认密码错误！"), false, true},
        {"name of a judge", taken, u("用户名已存在！请换名。"), false, false},
        {"link separator", bar, u("用户名中不能含有“|”字符！请换名。"), false, false},
        {"not GBK", euro, u("文本中含有无法保存的字符“€”，请修改后再试。"), false, false},
        {"remark may stay empty", no_remark, u("申请成功！"), true, false},
        {"quotes, backslashes, 運", odd, u("申请成功！"), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Leaves exactly one account, which is why a refused case expects a count of 1.
        admin.execute(db::Statement("delete from wq_yhb where yhm<>?", {"caipan"}));
        seams.messages.clear();
        SignUpDialog d;
        d.show();
        fill(d, c.values);
        click(d.submit_button);
        EXPECT_EQ(seams.message_texts(), QStringList{c.message});
        db::Rows row = row_of(c.values.name);
        if (!c.stored) {
            EXPECT_EQ(admin.query("select count(*) n from wq_yhb").integer("n"), 1);
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(d.password_edit->text().isEmpty(), c.passwords_emptied);
            EXPECT_EQ(d.confirm_edit->text().isEmpty(), c.passwords_emptied);
            // The other boxes keep their contents after a refusal, so the user can correct one
            // field and submit again.
            EXPECT_EQ(d.work_unit_edit->text(), c.values.unit);
            continue;
        }
        EXPECT_FALSE(d.isVisible());
        // The dialog is hidden but still exists, so its boxes can be read. A successful sign-up
        // has emptied them.
        EXPECT_EQ(d.user_name_edit->text(), "");
        ASSERT_EQ(row.row_count(), 1);
        EXPECT_EQ(row.text("yhlx"), "1");
        EXPECT_EQ(row.text("sfsh"), "N");
        EXPECT_EQ(row.date_time("sqrq"), kServerNow);
        // Signing up is not a login, so the last login stays null.
        EXPECT_TRUE(row.is_null("dlrq"));
        // The hash is checked by verifying the typed password against it, and the next line rules
        // out that the plain text was stored.
        EXPECT_EQ(model::verify_password(c.values.password, row.text("mm")), model::PasswordCheck::Match);
        EXPECT_NE(row.text("mm"), c.values.password);
        EXPECT_EQ(row.text("xm"), c.values.holder);
        EXPECT_EQ(row.text("lxdh"), c.values.phone);
        EXPECT_EQ(row.text("gzdw"), c.values.unit);
        EXPECT_EQ(row.text("dwdz"), c.values.address);
        EXPECT_EQ(row.text("dwdh"), c.values.unit_phone);
        EXPECT_EQ(row.text("dzyj"), c.values.email);
        EXPECT_EQ(row.text("qq"), c.values.qq);
        // The box separates lines with LF and the table with CR LF, so the two-line remark gains
        // one character when stored.
        EXPECT_EQ(row.text("bz"), QString(c.values.remark).replace("\n", "\r\n"));
    }
}

TEST_F(AccountsTest, SignUpBoxesCountGbkBytesAndClearEmptiesAll) {
    SignUpDialog d;
    d.show();
    // The 25 keys arrive one by one: the first 20 stay and the other 5 are dropped.
    QTest::keyClicks(d.password_edit, QString(25, 'p'));
    EXPECT_EQ(d.password_edit->text(), QString(20, 'p'));
    enter_text(d.name_edit, u("一二三四五六"));  // 12 bytes: refused whole
    EXPECT_EQ(d.name_edit->text(), "");
    // Five characters of two GBK bytes each make 10 bytes and are taken, where the six above make
    // 12 and are not.
    enter_text(d.name_edit, u("一二三四五"));
    EXPECT_EQ(d.name_edit->text(), u("一二三四五"));
    EXPECT_EQ(d.password_edit->echoMode(), QLineEdit::Password);
    type_text(d.remark_edit, "x");
    click(d.clear_button);
    EXPECT_EQ(d.password_edit->text(), "");
    EXPECT_EQ(d.name_edit->text(), "");
    EXPECT_EQ(d.remark_edit->toPlainText(), "");
}

TEST_F(AccountsTest, SignUpWithTheServerGoneFailsAndKeepsTheBoxes) {
    SignUpDialog d;
    d.show();
    fill(d, SignUpValues{});
    // Closed after the boxes are filled, so the failure comes from the submit itself.
    g_db.close();
    click(d.submit_button);
    EXPECT_EQ(seams.message_texts(), QStringList{u("无法连接到数据库服务器，请稍后重试。")});
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.user_name_edit->text(), "newschool");
    // Asked over the admin connection, which is still open and shows that no account was made.
    EXPECT_EQ(admin.query("select count(*) n from wq_yhb").integer("n"), 0);
}

TEST_F(AccountsTest, AuditStatusListsSchoolsOnlyUnauditedFirstWithTheServersDateText) {
    stored_account("s1", "1", "Y", QDateTime(QDate(2014, 5, 1), QTime(9, 0)), u("一小"));
    stored_account("s2", "1", "N", QDateTime(QDate(2014, 3, 2), QTime(9, 0)), u("二小"));
    stored_account("s3", "1", "N", QDateTime(QDate(2014, 6, 9), QTime(9, 0)), u("三小"));
    // A judge, unaudited and with the newest date: it would be near the top if the list did not
    // keep to schools.
    stored_account("j1", "2", "N", QDateTime(QDate(2014, 6, 9), QTime(9, 0)), u("裁判单位"));
    // Has no application date, which tests both its place in the order and the text shown for a
    // null date.
    insert_row(admin, "wq_yhb", {{"yhm", "s4"}, {"yhlx", "1"}, {"gzdw", u("四小")}, {"sfsh", "Y"}});
    SignUpDialog d;
    bool shown = false;
    // Registered before the click, because the click opens a modal window and the checks have to
    // run while it is open. The shown flag proves afterwards that they ran at all.
    when_modal_opens<AuditStatusWindow>([&](AuditStatusWindow& w) {
        shown = true;
        EXPECT_EQ(column_texts(w.list, 0), (QStringList{"1", "2", "3", "4"}));
        // Unaudited schools come first, and within each flag the newest application leads: 9 June
        // before 2 March, then 1 May before the school without a date.
        EXPECT_EQ(column_texts(w.list, 1), (QStringList{u("三小"), u("二小"), u("一小"), u("四小")}));
        EXPECT_EQ(column_texts(w.list, 2), (QStringList{"N", "N", "Y", "Y"}));
        // The blank after each date is part of the expected text. A null date gives an empty cell
        // without the blank.
        EXPECT_EQ(column_texts(w.list, 3), (QStringList{"2014-06-09 ", "2014-03-02 ", "2014-05-01 ", ""}));
    });
    click(d.audit_status_button);
    EXPECT_TRUE(shown);
}

// ---- the account form --------------------------------------------------------

TEST_F(AccountsTest, FormMatrixOfModeAndOrigin) {
    stored_account("yes", "2", "Y", kServerNow);
    stored_account("no", "3", "N", kServerNow);
    // A flag that is neither "Y" nor "N". The form then checks neither radio button and keeps "X"
    // as its flag.
    stored_account("odd", "2", "X", kServerNow);
    struct Case {
        UserFormDialog::Mode mode;
        UserFormDialog::Origin origin;
        QString account;
        QString caption;
        bool name_read_only;
        bool combo_enabled;
        int combo_position;
        bool audited_checked, unaudited_checked;
        QString audited_flag;
    };
    const auto add = UserFormDialog::kAdd, modify = UserFormDialog::kModify;
    const auto schools = UserFormDialog::kSchoolAccounts, judges = UserFormDialog::kJudgesAndSuperUsers;
    // The combo position is the stored type minus one: type "2" stands at 1 and type "3" at 2.
    // Opening from the school accounts disables the combo in both modes, while the judges' page
    // leaves it enabled.
    const Case cases[] = {
        {add, schools, "", u("增加用户"), false, false, 0, false, true, "N"},
        {add, judges, "", u("增加用户"), false, true, 1, false, true, "N"},
        {modify, schools, "yes", u("修改用户"), true, false, 1, true, false, "Y"},
        {modify, judges, "yes", u("修改用户"), true, true, 1, true, false, "Y"},
        {modify, judges, "no", u("修改用户"), true, true, 2, false, true, "N"},
        {modify, judges, "odd", u("修改用户"), true, true, 1, false, false, "X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.caption + c.account + QString::number(c.origin)).toStdString());
        UserFormDialog f(c.mode, c.origin, c.account);
        EXPECT_EQ(f.windowTitle(), c.caption);
        EXPECT_EQ(f.confirm_button->text(), c.caption);
        EXPECT_EQ(f.user_name_edit->isReadOnly(), c.name_read_only);
        // The background colour has to agree with the read-only state: grey for a fixed name,
        // white for one that can be typed.
        EXPECT_TRUE(f.user_name_edit->styleSheet().contains(c.name_read_only ? "209, 209, 209" : "255, 255, 255"));
        EXPECT_EQ(f.type_combo->isEnabled(), c.combo_enabled);
        EXPECT_EQ(f.type_combo->currentIndex(), c.combo_position);
        EXPECT_EQ(f.type_combo->itemText(0), u("学校用户"));
        EXPECT_EQ(f.audited_radio->isChecked(), c.audited_checked);
        EXPECT_EQ(f.unaudited_radio->isChecked(), c.unaudited_checked);
        EXPECT_EQ(f.g_user_form_audited, c.audited_flag);
        EXPECT_EQ(f.user_name_edit->text(), c.account);
        // The stored password is never put into a box.
        EXPECT_EQ(f.password_edit->text(), "");
        EXPECT_EQ(f.confirm_edit->text(), "");
        // A new account shows today's date by the local clock, while a stored one shows the day of
        // its sqrq. What an added account gets in sqrq is checked separately, against
        // g_server_now.
        EXPECT_EQ(f.applied_edit->text(), c.mode == add ? model::format_date_cn(QDateTime::currentDateTime())
                                                        : u("2026年5月1日"));
    }
}

// Values the form accepts as they stand. Email and qq are empty, which shows that neither is
// required here.
struct FormValues {
    QString name = "judge9", password = "pw12345", confirm = "pw12345", holder = u("李四"), unit = u("协会"),
            address = u("路2号"), unit_phone = "010", phone = "139", email = "", qq = "";
};

// Leaves the type and the audit flag alone; a test that needs particular ones sets them after this
// call.
void fill(UserFormDialog& f, const FormValues& v) {
    enter_text(f.user_name_edit, v.name);
    enter_text(f.password_edit, v.password);
    enter_text(f.confirm_edit, v.confirm);
    enter_text(f.holder.name, v.holder);
    enter_text(f.holder.work_unit, v.unit);
    enter_text(f.holder.unit_address, v.address);
    enter_text(f.holder.unit_phone, v.unit_phone);
    enter_text(f.holder.phone, v.phone);
    enter_text(f.holder.email, v.email);
    enter_text(f.holder.qq, v.qq);
}

// Another client stores the same user name and has not committed yet: the
// new account waits for it and then meets the name's own refusal.
TEST_F(AccountsTest, ANameAnotherClientIsStoringIsRefusedAsTaken) {
    struct Case {
        const char* what;
        // The caller takes ownership of the returned dialog, which is created with new.
        std::function<QDialog*()> open;  // fills the form and returns its dialog, shown
        std::function<void(QDialog*)> submit;
    };
    const Case cases[] = {
        {"sign-up",
         [] {
             auto* d = new SignUpDialog;
             d->show();
             fill(*d, SignUpValues{});
             return d;
         },
         [](QDialog* d) { click(static_cast<SignUpDialog*>(d)->submit_button); }},
        {"account form",
         [] {
             auto* f = new UserFormDialog(UserFormDialog::kAdd, UserFormDialog::kJudgesAndSuperUsers, QString());
             f->show();
             FormValues v;
             v.name = "newschool";
             fill(*f, v);
             choose(f->type_combo, 2);
             return f;
         },
         [](QDialog* f) { click(static_cast<UserFormDialog*>(f)->confirm_button); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases use the name "newschool", so the rival's row from the first case has to go
        // before the second.
        admin.execute("delete from wq_yhb");
        seams.messages.clear();
        std::unique_ptr<QDialog> dialog(c.open());
        // The rival's row has a holder name of its own, which later tells whose insert was kept.
        const db::Statement rival("insert into wq_yhb (yhm,mm,yhlx,xm,sfsh) values ('newschool','x','1',?,'N')",
                                  {u("对手")});
        EXPECT_TRUE(waits_for_rival(*settings_, g_db, {rival}, [&] { c.submit(dialog.get()); }));
        EXPECT_EQ(seams.message_texts(), QStringList{u("用户名已存在！请换名。")});
        // The refusal leaves the form open, so another name can be tried.
        EXPECT_TRUE(dialog->isVisible());
        // The stored row is still the rival's, so the refused form has neither replaced nor
        // changed it.
        EXPECT_EQ(row_of("newschool").text("xm"), u("对手"));
    }
}

TEST_F(AccountsTest, FormAddRefusesInOrderAndStoresTheChosenTypeAndFlag) {
    // The account that the "existing name" case runs into, and the first of the two rows expected
    // at the end.
    account("taken", "x", "1", "unit");
    FormValues missing, differ, taken, bar, ok;
    missing.phone = "";
    // Equal to the password except for the case of its letters, so the check has to respect case.
    differ.confirm = "PW12345";
    taken.name = "taken";
    bar.name = "B|u";
    struct Case {
        const char* what;
        FormValues values;
        QString message;
        bool stored;
    };
    const Case cases[] = {
        {"phone missing", missing, u("带*必须填写!"), false},
        {"confirmation differs", differ, u("确认密码不正确，请重输。"), false},
        {"existing name", taken, u("用户名已存在！请换名。"), false},
        {"link separator", bar, u("用户名中不能含有“|”字符！请换名。"), false},
        {"success", ok, u("申请成功！"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seams.messages.clear();
        UserFormDialog f(UserFormDialog::kAdd, UserFormDialog::kJudgesAndSuperUsers, QString());
        // Counts the signal that a page relies on to reload its list. It must come once for a
        // stored account and not at all for a refused one.
        int saved = 0;
        QObject::connect(&f, &UserFormDialog::saved, [&] { ++saved; });
        f.show();
        fill(f, c.values);
        // Position 2 is the third type, stored as "3". Together with the audited button it shows
        // that the chosen values are written, not the form's starting ones.
        choose(f.type_combo, 2);
        click(f.audited_radio);
        click(f.confirm_button);
        EXPECT_EQ(seams.message_texts(), QStringList{c.message});
        EXPECT_EQ(saved, c.stored ? 1 : 0);
        EXPECT_EQ(f.isVisible(), !c.stored);
        // A mismatch empties the password but leaves the holder's fields as typed.
        if (c.message == u("确认密码不正确，请重输。")) {
            EXPECT_EQ(f.password_edit->text(), "");
            EXPECT_EQ(f.holder.name->text(), c.values.holder);
        }
        if (!c.stored) continue;
        db::Rows row = row_of(c.values.name);
        ASSERT_EQ(row.row_count(), 1);
        EXPECT_EQ(row.text("yhlx"), "3");
        EXPECT_EQ(row.text("sfsh"), "Y");
        EXPECT_EQ(row.date_time("sqrq"), kServerNow);
        EXPECT_EQ(model::verify_password("pw12345", row.text("mm")), model::PasswordCheck::Match);
        EXPECT_EQ(row.text("xm"), c.values.holder);
        EXPECT_EQ(row.text("dzyj"), "");
        EXPECT_EQ(row.text("bz"), "");
    }
    // The table is not emptied between the cases, so two rows, the prepared account and the single
    // success, mean that no refusal stored anything.
    EXPECT_EQ(admin.query("select count(*) n from wq_yhb").integer("n"), 2);
}

TEST_F(AccountsTest, FormModifyUntouchedWritesEveryFieldBackAndKeepsThePassword) {
    // Longer than the form's boxes take, with a lone LF in the remark.
    insert_row(admin, "wq_yhb", {{"yhm", "long"}, {"mm", "stored-hash"}, {"yhlx", "1"},
                                 {"xm", u("十个字节名字")}, {"gzdw", u("O'Neil \\ 運")}, {"dwdz", "d"},
                                 {"dwdh", "1234567890123456"}, {"lxdh", "123456789012"}, {"dzyj", "e"},
                                 {"qq", "q"}, {"sfsh", "Q"}, {"sqrq", kServerNow},
                                 {"dlrq", QDateTime(QDate(2026, 5, 2), QTime(8, 0))}, {"bz", "a\r\nb\nc"}});
    // Taken before the form opens, as the reference for the comparison of all columns below.
    db::Rows before = row_of("long");
    UserFormDialog f(UserFormDialog::kModify, UserFormDialog::kSchoolAccounts, "long");
    int saved = 0;
    QObject::connect(&f, &UserFormDialog::saved, [&] { ++saved; });
    f.show();
    click(f.confirm_button);
    EXPECT_EQ(seams.message_texts(), QStringList{u("修改成功！")});
    EXPECT_EQ(saved, 1);
    db::Rows after = row_of("long");
    // Goes through the columns by name, so it also covers the password, the flag "Q" that no radio
    // button stands for, the lone LF and the texts longer than the boxes take. Each must come back
    // as it was.
    for (const QString& c : before.column_names()) EXPECT_EQ(after.text(c), before.text(c)) << c.toStdString();

    // Typed remark lines are stored with CR LF; a new password is stored hashed.
    UserFormDialog g(UserFormDialog::kModify, UserFormDialog::kSchoolAccounts, "long");
    // A new form loads the row again, so this part starts from what the first form wrote.
    g.show();
    type_text(g.remark_edit, "x\ny");
    enter_text(g.password_edit, "newpw");
    enter_text(g.confirm_edit, "newpw");
    click(g.audited_radio);
    click(g.confirm_button);
    after = row_of("long");
    EXPECT_EQ(after.text("bz"), "x\r\ny");
    EXPECT_EQ(after.text("sfsh"), "Y");
    EXPECT_EQ(model::verify_password("newpw", after.text("mm")), model::PasswordCheck::Match);

    // Only one box typed: the confirmation differs.
    seams.messages.clear();
    UserFormDialog h(UserFormDialog::kModify, UserFormDialog::kSchoolAccounts, "long");
    h.show();
    // The confirmation box stays empty. Leaving both boxes empty would mean keeping the password,
    // but one filled box already counts as a change that has to be confirmed.
    enter_text(h.password_edit, "other");
    click(h.confirm_button);
    EXPECT_EQ(seams.message_texts(), QStringList{u("确认密码不正确，请重输。")});
    // The password set by the second form must still match, so the refused save has not touched
    // it.
    EXPECT_EQ(model::verify_password("newpw", row_of("long").text("mm")), model::PasswordCheck::Match);
}

TEST_F(AccountsTest, FormModifyOfAnAccountDeletedMeanwhileFails) {
    stored_account("gone", "2", "Y", kServerNow);
    UserFormDialog f(UserFormDialog::kModify, UserFormDialog::kJudgesAndSuperUsers, "gone");
    f.show();
    // The account goes after the form has loaded it, so the form still holds all its values when
    // the save finds no row.
    admin.execute("delete from wq_yhb");
    click(f.confirm_button);
    EXPECT_EQ(seams.message_texts(), QStringList{u("修改失败！")});
    EXPECT_TRUE(f.isVisible());
    // A failed change must not bring the deleted account back as a new row.
    EXPECT_EQ(admin.query("select count(*) n from wq_yhb").integer("n"), 0);
}

// ---- the school accounts page --------------------------------------------------

class SchoolAccountsTest : public AccountsTest {
protected:
    void SetUp() override {
        AccountsTest::SetUp();
        // The work units are picked for the search test: this one holds a real percent sign, "b"
        // an apostrophe and "c" an underscore, while "d" begins with 1000 and has none of these.
        stored_account("a", "1", "Y", QDateTime(QDate(2026, 1, 3), QTime(8, 0)), u("甲校 100%"), "Bob",
                       QDateTime(QDate(2026, 4, 4), QTime(9, 0)));
        stored_account("b", "1", "N", QDateTime(QDate(2026, 1, 1), QTime(8, 0)), u("O'Neil 学校"), "Carl");
        stored_account("c", "1", "N", QDateTime(QDate(2026, 1, 2), QTime(8, 0)), u("運动学校_1"), "Al");
        // The last login is 1 January of the year 100, the date that stands for none. The list is
        // expected to show it as empty.
        stored_account("d", "1", "Y", QDateTime(QDate(2026, 1, 4), QTime(8, 0)), u("1000号学校"), "Dan",
                       QDateTime(QDate(100, 1, 1), QTime(0, 0)));
        // A judge with the newest application of all, so a list that let it in would show at once.
        stored_account("j", "2", "N", QDateTime(QDate(2026, 1, 5), QTime(8, 0)), u("裁判"), "Jo");
    }
    // Built together with the test object and so before SetUp connects and stores the accounts,
    // which is why the tests call enter_page before they look at the list.
    AccountManagementPage page;
};

TEST_F(SchoolAccountsTest, EntryListsSchoolsUnauditedFirstWithFourteenColumnsAndNoPassword) {
    // Text left in the box beforehand, so that the empty box after entry is known to come from
    // enter_page.
    page.search_box->setText("x");
    page.enter_page();
    EXPECT_EQ(page.search_box->text(), "");
    EXPECT_EQ(find<QLabel>(&page, u("透明标签107"))->text(), u("查找学校："));
    QTreeWidget* list = page.account_list;
    ASSERT_EQ(list->columnCount(), 14);
    // The unaudited "c" and "b" lead, then the audited "d" and "a", each pair with the newer
    // application first: 2 before 1 January, then 4 before 3 January.
    EXPECT_EQ(column_texts(list, 1), (QStringList{"c", "b", "d", "a"}));
    // Column 0 numbers the rows as they are shown and does not depend on the account.
    EXPECT_EQ(column_texts(list, 0), (QStringList{"1", "2", "3", "4"}));
    QTreeWidgetItem* a = list->topLevelItem(3);
    EXPECT_EQ(a->text(2), "1");
    EXPECT_EQ(a->text(3), "Y");
    EXPECT_EQ(a->text(4), "Bob");
    EXPECT_EQ(a->text(12), u("2026年1月3日"));
    EXPECT_EQ(a->text(13), u("2026年4月4日"));
    EXPECT_EQ(list->topLevelItem(0)->text(13), "");  // never logged in
    EXPECT_EQ(list->topLevelItem(2)->text(13), "");  // the null date
    // Looks at each cell of each row, so a stored hash would be noticed in whatever column it
    // turned up. The hashes of this test data begin with "$argon2".
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        for (int col = 0; col < 14; ++col) EXPECT_FALSE(list->topLevelItem(i)->text(col).startsWith("$argon2"));
}

TEST_F(SchoolAccountsTest, HeaderClickSequencesFlipTheDirectionAndDropTheSearch) {
    // Emits the header's signal directly, so no mouse position is needed to hit a column.
    auto click_header = [&](int col) { emit page.account_list->header()->sectionClicked(col); };
    using C = AccountManagementPage;
    struct Case {
        const char* what;
        QString search;
        std::vector<int> clicks;
        QStringList names;
    };
    // The first click sorts descending, and each further click turns the direction even on another
    // column: with three clicks, the one on the number column in the middle counts too. Sorting
    // also drops the search. "学校" alone would find "b", "c" and "d", yet "a" is back after the
    // click on the date.
    const Case cases[] = {
        {"姓名 once", "", {C::kName}, {"d", "b", "a", "c"}},
        {"姓名 twice", "", {C::kName, C::kName}, {"c", "a", "b", "d"}},
        {"姓名, 序号, 姓名", "", {C::kName, C::kNumber, C::kName}, {"d", "b", "a", "c"}},
        {"search then 申请日期", u("学校"), {C::kApplied}, {"d", "a", "c", "b"}},
        {"任职单位 twice", "", {C::kWorkUnit, C::kWorkUnit}, {"d", "b", "a", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The sort state is static and outlives a page, so without this reset a case would inherit
        // the direction left by the one before.
        AccountManagementPage::state = {};
        page.enter_page();
        if (!c.search.isEmpty()) {
            page.search_box->setText(c.search);
            click(page.search_button);
        }
        for (int col : c.clicks) click_header(col);
        EXPECT_EQ(column_texts(page.account_list, 1), c.names);
        // One click leaves 1, two leave 0 and three leave 1 again.
        EXPECT_EQ(AccountManagementPage::state.g_account_sort_descending, int(c.clicks.size() % 2));
    }
}

TEST_F(SchoolAccountsTest, SearchMatchesTheTextLiterally) {
    page.enter_page();
    struct Case {
        QString text;
        QStringList names;
    };
    // The wildcard characters of a LIKE pattern must count as plain text: "100%" finds "a" but not
    // "d", whose unit starts with 1000, and "_" finds just the unit that contains one. An empty
    // text brings back all schools, and the judge's unit finds nothing.
    const Case cases[] = {
        {"O'Neil", {"b"}},
        {"100%", {"a"}},
        {u("運"), {"c"}},
        {"_", {"c"}},
        {"%", {"a"}},
        {"\\", {}},
        {"", {"c", "b", "d", "a"}},
        {u("裁判"), {}},
    };
    for (const Case& c : cases) {
        page.search_box->setText(c.text);
        click(page.search_button);
        EXPECT_EQ(column_texts(page.account_list, 1), c.names) << c.text.toStdString();
    }
}

TEST_F(SchoolAccountsTest, AuditButtonsFollowTheChoiceNotAReloadAndAuditIsOneStatement) {
    page.enter_page();
    // Nothing is chosen yet after entry, so both buttons are off. Choosing a row enables the one
    // that fits its flag.
    EXPECT_FALSE(page.audit_button->isEnabled());
    EXPECT_FALSE(page.cancel_audit_button->isEnabled());
    select_row(page.account_list, "b");
    EXPECT_TRUE(page.audit_button->isEnabled());
    EXPECT_FALSE(page.cancel_audit_button->isEnabled());

    // The counter is read around the click to show that auditing sends one statement, with no
    // query before it and no reload after it.
    quint64 before = g_db.statement_count();
    click(page.audit_button);
    EXPECT_EQ(g_db.statement_count() - before, 1u);
    EXPECT_EQ(seams.last_message(), u("b，已审核。"));
    // The flag is changed in the shown row itself, and the row stays chosen.
    EXPECT_EQ(page.account_list->currentItem()->text(3), "Y");
    EXPECT_EQ(row_of("b").text("sfsh"), "Y");
    // The buttons keep their state until another row is chosen.
    EXPECT_TRUE(page.audit_button->isEnabled());
    // Auditing an account that is already audited still reports success.
    click(page.audit_button);
    EXPECT_EQ(seams.last_message(), u("b，已审核。"));

    select_row(page.account_list, "a");
    EXPECT_FALSE(page.audit_button->isEnabled());
    EXPECT_TRUE(page.cancel_audit_button->isEnabled());
    click(page.cancel_audit_button);
    EXPECT_EQ(seams.last_message(), u("a，已取消审核。"));
    EXPECT_EQ(row_of("a").text("sfsh"), "N");

    // A reload leaves no row chosen and the buttons as they were.
    page.reload_school_account_list();
    EXPECT_TRUE(page.cancel_audit_button->isEnabled());
    seams.messages.clear();
    // The reload left no current row, so the enabled button can do no more than ask for a choice.
    click(page.cancel_audit_button);
    select_row(page.account_list, "c");
    page.reload_school_account_list();
    EXPECT_TRUE(page.audit_button->isEnabled());
    click(page.audit_button);
    // One message from each button, in the order of the two clicks, both because the reload had
    // dropped the choice.
    EXPECT_EQ(seams.message_texts(), (QStringList{u("请先选择需要取消审核的用户!"), u("请先选择需要审核的用户!")}));

    // An account deleted by another client: nothing changes, nothing is said.
    select_row(page.account_list, "c");
    // Deleted over the other connection, so the page still lists the account and offers to audit
    // it.
    admin.execute("delete from wq_yhb where yhm='c'");
    seams.messages.clear();
    click(page.audit_button);
    EXPECT_TRUE(seams.messages.empty());
    EXPECT_EQ(page.account_list->currentItem()->text(3), "N");
}

TEST_F(SchoolAccountsTest, DeleteRemovesOnlyTheAccountRow) {
    // A registration of the same school, which must survive when its account is deleted.
    insert_row(admin, "wq_bmxxb", {{"yhm", "b"}, {"mxlb", "A"}});
    page.enter_page();
    // Nothing has been chosen yet, so both buttons refuse before any question or form appears.
    click(page.delete_button);
    EXPECT_EQ(seams.last_message(), u("请先选择一个用户！"));
    click(page.modify_button);
    EXPECT_EQ(seams.last_message(), u("请先选择一个用户！"));
    select_row(page.account_list, "b");
    // Queues "no" for the next question, so the first delete is asked about and then dropped. The
    // second one goes through.
    seams.answers = {false};
    click(page.delete_button);
    EXPECT_EQ(seams.questions.last(), u("是否真的要删除‘b’吗？"));
    EXPECT_EQ(row_of("b").row_count(), 1);
    // Narrows the list first, so that the return of the other schools after the deletion shows a
    // reload without the search.
    page.search_box->setText("O'Neil");
    click(page.search_button);
    select_row(page.account_list, "b");
    click(page.delete_button);
    EXPECT_EQ(seams.last_message(), u("删除成功！"));
    EXPECT_EQ(row_of("b").row_count(), 0);
    EXPECT_EQ(admin.query("select count(*) n from wq_bmxxb").integer("n"), 1);
    // The search box keeps its text, the list shows every school account.
    EXPECT_EQ(page.search_box->text(), "O'Neil");
    EXPECT_EQ(column_texts(page.account_list, 1), (QStringList{"c", "d", "a"}));
    // Gone meanwhile: the delete failed.
    select_row(page.account_list, "c");
    // The page still shows "c", so the delete is sent and finds no row, which is reported as a
    // failure.
    admin.execute("delete from wq_yhb where yhm='c'");
    click(page.delete_button);
    EXPECT_EQ(seams.last_message(), u("删除失败！"));
}

TEST_F(SchoolAccountsTest, FormOpenedFromThePageReloadsItsListAfterTheMessage) {
    page.enter_page();
    page.search_box->setText("O'Neil");
    click(page.search_button);
    when_modal_opens<UserFormDialog>([&](UserFormDialog& f) {
        EXPECT_FALSE(f.type_combo->isEnabled());
        // The defaults describe a judge, but the form sets no type and its combo is fixed to
        // schools, so the account is stored with type "1".
        FormValues v;
        v.name = "e";
        fill(f, v);
        click(f.confirm_button);
    });
    click(page.add_button);
    EXPECT_EQ(seams.last_message(), u("申请成功！"));
    EXPECT_EQ(row_of("e").text("yhlx"), "1");
    // The new account is unaudited and has the newest date, so it leads the list. All schools are
    // listed although the search box still holds its text.
    EXPECT_EQ(column_texts(page.account_list, 1), (QStringList{"e", "c", "b", "d", "a"}));
    EXPECT_EQ(page.search_box->text(), "O'Neil");

    select_row(page.account_list, "b");
    bool opened = false;
    when_modal_opens<UserFormDialog>([&](UserFormDialog& f) {
        // Stays false if no form opens, and also if it opens for another account or as a form for
        // adding.
        opened = f.user_name_edit->text() == "b" && f.windowTitle() == u("修改用户");
    });
    emit page.account_list->itemDoubleClicked(page.account_list->currentItem(), 1);
    EXPECT_TRUE(opened);
}

// ---- judges and super users ----------------------------------------------------

TEST_F(AccountsTest, JudgeListLeavesOutAdminAndSchoolsAndAuditsWithItsOwnTexts) {
    // Has a type this list would show, so its absence tests that the account named "admin" is left
    // out by name.
    stored_account("admin", "3", "Y", kServerNow);
    stored_account("j1", "2", "Y", QDateTime(QDate(2026, 2, 1), QTime(8, 0)));
    stored_account("s1", "3", "N", QDateTime(QDate(2026, 1, 1), QTime(8, 0)));
    stored_account("school", "1", "N", kServerNow);
    RightsManagementPage page;
    page.enter_page();
    JudgeAdminGroup* box = page.judge_admin_group;
    EXPECT_EQ(box, find<JudgeAdminGroup>(&page, u("分组框17")));
    ASSERT_EQ(box->account_list->columnCount(), 13);
    // "s1" comes first because it is unaudited, although "j1" applied later.
    EXPECT_EQ(column_texts(box->account_list, 1), (QStringList{"s1", "j1"}));
    EXPECT_EQ(column_texts(box->account_list, 2), (QStringList{"3", "2"}));
    EXPECT_EQ(box->account_list->topLevelItem(1)->text(12), u("2026年2月1日"));

    select_row(box->account_list, "s1");
    click(box->audit_button);
    EXPECT_EQ(seams.last_message(), u("s1，已审额。"));
    // Cancelling the audit of "j1" after auditing "s1" swaps the two flags, which turns the order
    // round at the next reload.
    select_row(box->account_list, "j1");
    click(box->cancel_audit_button);
    EXPECT_EQ(seams.last_message(), u("j1，已取消审额。"));
    EXPECT_EQ(row_of("j1").text("sfsh"), "N");
    box->reload_judge_admin_list();
    click(box->cancel_audit_button);
    EXPECT_EQ(seams.last_message(), u("请先选择需要取消审核的用户!"));

    // A school added from this list is not in it afterwards.
    when_modal_opens<UserFormDialog>([&](UserFormDialog& f) {
        EXPECT_TRUE(f.type_combo->isEnabled());
        // The form starts at position 1, the type of a judge, unlike the school accounts page,
        // where it starts at 0.
        EXPECT_EQ(f.type_combo->currentIndex(), 1);
        FormValues v;
        v.name = "school2";
        fill(f, v);
        // Position 0 makes this a school, so the reload that follows must not list it here.
        choose(f.type_combo, 0);
        click(f.confirm_button);
    });
    click(box->add_button);
    EXPECT_EQ(row_of("school2").text("yhlx"), "1");
    // Now "j1" is the unaudited one and stands first. Neither of the two schools appears.
    EXPECT_EQ(column_texts(box->account_list, 1), (QStringList{"j1", "s1"}));

    // A double-click opens the form in modify mode with the type enabled.
    select_row(box->account_list, "j1");
    when_modal_opens<UserFormDialog>([&](UserFormDialog& f) {
        EXPECT_TRUE(f.type_combo->isEnabled());
        // Turns the judge into a super user, type "3". Both types belong to this list, so "j1" is
        // still there to be chosen afterwards.
        choose(f.type_combo, 2);
        click(f.confirm_button);
    });
    emit box->account_list->itemDoubleClicked(box->account_list->currentItem(), 0);
    EXPECT_EQ(row_of("j1").text("yhlx"), "3");
    EXPECT_EQ(seams.last_message(), u("修改成功！"));

    select_row(box->account_list, "j1");
    click(box->delete_button);
    EXPECT_EQ(seams.last_message(), u("删除成功！"));
    EXPECT_EQ(column_texts(box->account_list, 1), (QStringList{"s1"}));
}

// ---- personal information ------------------------------------------------------

TEST_F(AccountsTest, PersonalInfoShowsTheAccountWithoutItsPasswordAndSavesExactly) {
    // Neither date column is given, and the holder's name takes 12 GBK bytes, more than a typed
    // name may have. Both must show and survive an untouched save.
    insert_row(admin, "wq_yhb", {{"yhm", "me"}, {"mm", model::hash_password("old")}, {"yhlx", "1"},
                                 {"xm", u("十个字节名字")}, {"gzdw", u("運 \\ '学校'")}, {"dwdz", "d"},
                                 {"dwdh", "1"}, {"lxdh", "2"}, {"dzyj", "e"}, {"qq", "q"}, {"sfsh", "Y"},
                                 {"bz", "l1\r\nl2"}});
    // The page loads the account named here, so it has to be set before enter_page.
    g_user_name = "me";
    PersonalInfoPage page;
    page.enter_page();
    PersonalInfoGroup* box = page.personal_info_group;
    EXPECT_EQ(box, find<PersonalInfoGroup>(&page, u("分组框4")));
    EXPECT_EQ(box->user_name_edit->text(), "me");
    EXPECT_EQ(box->password_edit->text(), "");
    EXPECT_EQ(box->holder.name->text(), u("十个字节名字"));
    // A missing date shows in these boxes as 1 January of the year 100, where the school list
    // leaves its cell empty.
    EXPECT_EQ(box->applied_edit->text(), u("100年1月1日"));
    EXPECT_EQ(box->last_login_edit->text(), u("100年1月1日"));

    db::Rows before = row_of("me");
    click(box->modify_button);
    EXPECT_EQ(seams.last_message(), u("修改成功!"));
    db::Rows after = row_of("me");
    // Saving without an edit must write nothing new: the password, the long name and the missing
    // dates are compared along with the rest.
    for (const QString& c : before.column_names()) EXPECT_EQ(after.text(c), before.text(c)) << c.toStdString();

    struct Case {
        const char* what;
        std::function<void()> edit;
        QString message;
    };
    const Case cases[] = {
        {"name missing", [&] { enter_text(box->holder.name, ""); }, u("带*项必须填写!")},
        {"confirmation differs in case", [&] { enter_text(box->password_edit, "New"); enter_text(box->confirm_edit, "new"); },
         u("确认密码不正确!")},
        {"not GBK", [&] { enter_text(box->holder.work_unit, u("€")); }, u("文本中含有无法保存的字符“€”，请修改后再试。")},
    };
    for (const Case& c : cases) {
        // Loads the stored values again, so a case does not carry over the edit made by the one
        // before.
        page.enter_page();
        c.edit();
        // Kept for comparison because this form behaves unlike sign-up and the account form: when
        // the confirmation differs, what was typed stays in the box.
        const QString typed = box->password_edit->text();
        click(box->modify_button);
        EXPECT_EQ(seams.last_message(), c.message) << c.what;
        EXPECT_EQ(box->password_edit->text(), typed) << c.what;  // nothing emptied
        // The old password must still match after each refusal, so a refused save has changed
        // nothing there.
        EXPECT_EQ(model::verify_password("old", row_of("me").text("mm")), model::PasswordCheck::Match) << c.what;
    }

    page.enter_page();
    enter_text(box->password_edit, "new");
    enter_text(box->confirm_edit, "new");
    // Email may be emptied, and the empty text must reach the table in the same save as the new
    // password.
    enter_text(box->holder.email, "");
    click(box->modify_button);
    EXPECT_EQ(seams.last_message(), u("修改成功!"));
    EXPECT_EQ(model::verify_password("new", row_of("me").text("mm")), model::PasswordCheck::Match);
    EXPECT_EQ(row_of("me").text("dzyj"), "");

    // The boxes are still filled and valid, so the failure can come only from the missing row.
    admin.execute("delete from wq_yhb");
    click(box->modify_button);
    EXPECT_EQ(seams.last_message(), u("修改失败!"));
}

TEST_F(SchoolAccountsTest, WithTheServerGoneListsEmptyAndSavesSayTheServerCannotBeReached) {
    page.enter_page();
    // Chosen while the connection is open, so that the audit click gets past the check for a
    // chosen row and reaches the server call.
    select_row(page.account_list, "b");
    g_user_name = "a";
    PersonalInfoPage info;
    info.enter_page();
    g_db.close();
    click(page.audit_button);
    EXPECT_EQ(seams.message_texts(), QStringList{u("无法连接到数据库服务器，请稍后重试。")});
    // The shown flag changes only after a successful update, so it is still "N" here.
    EXPECT_EQ(page.account_list->currentItem()->text(3), "N");
    page.reload_school_account_list();
    // A reload that cannot read leaves an empty list, not the old rows. The personal boxes below
    // do the opposite and keep their contents.
    EXPECT_EQ(page.account_list->topLevelItemCount(), 0);
    info.enter_page();  // the boxes keep what they held
    EXPECT_EQ(info.personal_info_group->user_name_edit->text(), "a");
    click(info.personal_info_group->modify_button);
    EXPECT_EQ(seams.last_message(), u("无法连接到数据库服务器，请稍后重试。"));
    // This page is created after the connection was closed, so its very first load fails and must
    // leave an empty list.
    RightsManagementPage rights;
    rights.enter_page();
    EXPECT_EQ(rights.judge_admin_group->account_list->topLevelItemCount(), 0);
}

// ---- the demo data set ---------------------------------------------------------

class DemoAccountsTest : public AppFixture {
protected:
    static void SetUpTestSuite() { make_database("app_accounts_demo"); }
    static void TearDownTestSuite() { drop_database(); }

    void SetUp() override {
        AppFixture::SetUp();
        admin.execute("delete from wq_bbb");
        testing_support::load_demo_data(*settings_);
    }
};

TEST_F(DemoAccountsTest, AdminSeesTheUnauditedSchoolFirstAndAuditingItLetsItLogIn) {
    {
        // The inner block ends the administrator's window before the restart and the school's
        // login.
        auto w = log_in("admin", "admin123", 2);
        ASSERT_TRUE(w->ready());
        // Switching the tab is what fills the page; the test never calls enter_page itself.
        w->main_tab->setCurrentIndex(MainWindow::kAccountManagementPage);
        QTreeWidget* list = w->account_management_page->account_list;
        // Asserted, not just expected, because the lines below use the first row without checking
        // it.
        ASSERT_GT(list->topLevelItemCount(), 0);
        EXPECT_EQ(list->topLevelItem(0)->text(1), "xuexiao3");
        EXPECT_EQ(list->topLevelItem(0)->text(3), "N");
        list->setCurrentItem(list->topLevelItem(0));
        click(w->account_management_page->audit_button);
        EXPECT_EQ(seams.last_message(), u("xuexiao3，已审核。"));

        w->main_tab->setCurrentIndex(MainWindow::kRightsManagementPage);
        // The administrator has an account too, but only the judge is expected, in line with the
        // rule tested on the judges' list.
        EXPECT_EQ(column_texts(w->rights_management_page->judge_admin_group->account_list, 1), QStringList{"caipan1"});
    }
    restart();
    auto school = log_in("xuexiao3", "demo123", 0);
    // The school was shown as unaudited a moment ago, so this login works on the strength of the
    // audit made in the first block.
    EXPECT_TRUE(school->ready());
}

TEST_F(DemoAccountsTest, SignUpFromTheLoginDialogShowsInTheAuditStatus) {
    LoginDialog login;
    // Registered before the button on the login dialog is clicked, as the sign-up dialog is modal
    // and the click returns only after it has closed.
    when_modal_opens<SignUpDialog>([](SignUpDialog& d) {
        SignUpValues v;
        v.unit = u("新开小学");
        fill(d, v);
        click(d.submit_button);
    });
    click(find<QPushButton>(&login, u("超级按钮2")));
    EXPECT_EQ(seams.last_message(), u("申请成功！"));
    // A second dialog, opened for its audit status button alone; the boxes are not used.
    SignUpDialog again(&login);
    QStringList schools, flags, dates;
    when_modal_opens<AuditStatusWindow>([&](AuditStatusWindow& w) {
        // Copied out while the window is open, so the checks can run after it has closed.
        schools = column_texts(w.list, 1);
        flags = column_texts(w.list, 2);
        dates = column_texts(w.list, 3);
    });
    click(again.audit_status_button);
    // Stops the test when the list is empty, because first() needs at least one entry.
    ASSERT_FALSE(schools.isEmpty());
    // The new school is unaudited and has the newest application, so it must stand above the demo
    // schools.
    EXPECT_EQ(schools.first(), u("新开小学"));
    EXPECT_EQ(flags.first(), "N");
    EXPECT_EQ(dates.first(), g_server_now.toString("yyyy-MM-dd "));
    EXPECT_TRUE(schools.contains(u("光明小学")));
    EXPECT_FALSE(schools.contains(u("少儿科技竞赛协会")));
}

}  // namespace
