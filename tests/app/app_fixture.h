#pragma once

#include "app/login_dialog.h"
#include "app/main_window.h"
#include "model/login_state.h"
#include "model/password.h"
#include "support/program_state.h"
#include "support/recording_seams.h"
#include "support/test_db.h"
#include "support/widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace app_testing {

using namespace testing_support;

inline QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Types ASCII text key by key; other text (which the test library cannot
// type) is put in as an input method would commit it.
inline void enter_text(QLineEdit* edit, const QString& text) {
    bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        type_into(edit, text);
    } else {
        edit->setFocus();
        edit->clear();
        edit->insert(text);
    }
}

// Runs the action on the modal window of type W as soon as it is open
// (a modal exec would otherwise block the test). A window that is still open
// afterwards is closed, so that a refused login cannot hang the test.
// It looks again every 10 ms, for at most 5 s.
template <typename W>
void when_modal_opens(std::function<void(W&)> action, int attempts = 500) {
    QTimer::singleShot(attempts == 500 ? 0 : 10, [action, attempts] {
        W* w = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!w) {
            if (attempts > 0) when_modal_opens<W>(action, attempts - 1);
            return;
        }
        action(*w);
        if (w->isVisible()) static_cast<QDialog*>(w)->reject();
    });
}

// A fresh database per test suite, a version row "1.0" and a settings row
// before every test, the program state (testing_support::reset_program_state)
// as at program start.
class AppFixture : public ::testing::Test {
protected:
    static void make_database(const char* name) { settings_ = new db::ConnectionSettings(fresh_database(name)); }
    static void drop_database() {
        delete settings_;
        settings_ = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(admin.connect(*settings_));
        empty_all_tables(admin);
        insert_row(admin, "wq_bbb", {{"bbh", "1.0"}, {"xzdz", "https://example.org/d"}, {"sfqz", "Y"}, {"bz", ""}});
        restart();
    }
    void TearDown() override { reset_program_state(); }

    // As at a new start of the program.
    void restart() {
        reset_program_state();
        g_connection_settings.database = *settings_;
        g_connection_settings.website_url = "https://www.example.org/";
        seams.messages.clear();
        seams.opened_urls.clear();
        seams.exit_codes.clear();
        ui::install_seams(&seams);
    }

    void settings_row(const QString& login_open = "Y", const QString& signup_open = "Y",
                      const QString& publication_url = "") {
        admin.execute("delete from wq_qxsz");
        insert_row(admin, "wq_qxsz", {{"ID", "123456"}, {"ckbt", u("青少年")},
                                      {"bmkqsj", QDateTime(QDate(2026, 1, 1), QTime(8, 0))},
                                      {"bmgbsj", QDateTime(QDate(2026, 12, 31), QTime(18, 0))},
                                      {"yhsq", signup_open}, {"yhdl", login_open}, {"mxbmrs", 40}, {"bmrcx", 3},
                                      {"bz", publication_url}});
    }

    // An account whose password is stored hashed, or as an old plain value.
    void account(const QString& name, const QString& password, const QString& type, const QString& work_unit,
                 const QString& audited = "Y", bool hashed = true) {
        insert_row(admin, "wq_yhb", {{"yhm", name}, {"mm", hashed ? model::hash_password(password) : password},
                                     {"yhlx", type}, {"gzdw", work_unit}, {"sfsh", audited}});
    }

    void notice(int xh, const QString& title, const QString& content = "c", const QString& sign = "s") {
        insert_row(admin, "wq_xxb", {{"xh", xh}, {"bt", title}, {"nr", content}, {"sq", sign}});
    }

    // Types name and password, chooses the type at the combo position and
    // clicks "登录".
    static void submit_login(LoginDialog& d, const QString& name, const QString& password, int type_position) {
        enter_text(find<QLineEdit>(&d, u("登录_编辑框1")), name);
        enter_text(find<QLineEdit>(&d, u("密码_编辑框2")), password);
        choose(find<QComboBox>(&d, u("类型_组合框1")), type_position);
        click(find<QPushButton>(&d, u("超级按钮1")));
    }

    // Creates the main window and logs in through its login dialog with the
    // type at the combo position.
    std::unique_ptr<MainWindow> log_in(const QString& name, const QString& password, int type_position) {
        when_modal_opens<LoginDialog>([=](LoginDialog& d) { submit_login(d, name, password, type_position); });
        return std::make_unique<MainWindow>();
    }

    static db::ConnectionSettings* settings_;
    db::Session admin;
    RecordingSeams seams;
};

inline db::ConnectionSettings* AppFixture::settings_ = nullptr;

}  // namespace app_testing
