/*
 * Checks the calls through which the program opens web addresses, ends itself and puts up message
 * boxes. The first three tests put a RecordingSeams in place before they call, then read what it
 * recorded. The box tests use Qt's own message boxes: there a timer has to be set before the call
 * that opens the box, because that call does not return until the box is answered.
 */
#include "platform/ui/seams.h"
#include "support/recording_seams.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using testing_support::RecordingSeams;

TEST(WebAddress, OnlyAbsoluteHttpAndHttpsAddressesAreOpened) {
    struct Case {
        const char* url;
        bool opened;
    } cases[] = {
        {"http://example.org", true},        {"https://example.org/a?b=c", true},
        {"HTTPS://EXAMPLE.ORG/", true},      {" https://example.org/ ", true},
        {"", false},                         {"example.org", false},
        {"file:///etc/passwd", false},       {"javascript:alert(1)", false},
        {"ftp://example.org", false},        {"http://", false},
        {"/usr/bin/xterm", false},           {"mailto:a@b.c", false},
    };
    for (const auto& c : cases) {
        // A new recorder for each address starts with an empty list, so the count below is 0 or 1
        // for this address alone.
        RecordingSeams seams;
        EXPECT_EQ(ui::open_web_address(c.url), c.opened) << c.url;
        EXPECT_EQ(seams.opened_urls.size(), c.opened ? 1 : 0) << c.url;
    }
}

TEST(EndProgram, IsRecordedAndVisibleBeforeAnyEventLoopRuns) {
    RecordingSeams seams;
    EXPECT_FALSE(ui::program_ending());
    ui::end_program(3);
    EXPECT_TRUE(ui::program_ending());
    EXPECT_EQ(ui::exit_code(), 3);
    EXPECT_EQ(seams.exit_codes, std::vector<int>{3});
}

TEST(Messages, FromAWorkerThreadTheyRunOnTheGuiThread) {
    RecordingSeams seams;
    seams.answers = {false};
    QThread* gui = QThread::currentThread();
    // Starts as the opposite of the prepared answer, so a false at the end must have come from the
    // question.
    bool answer = true;
    std::thread worker([&] {
        ui::show_message("from worker", ui::Icon::Error);
        answer = ui::ask_ok_cancel("continue?");
    });
    // The worker waits for the GUI thread; run its queued calls.
    while (seams.questions.isEmpty()) QApplication::processEvents(QEventLoop::AllEvents, 10);
    // Joining before the loop had run the queued calls would block both threads, each waiting for
    // the other.
    worker.join();
    ASSERT_EQ(seams.messages.size(), 1u);
    EXPECT_EQ(seams.messages[0].text, "from worker");
    EXPECT_EQ(seams.messages[0].icon, ui::Icon::Error);
    EXPECT_FALSE(answer);
    EXPECT_EQ(QThread::currentThread(), gui);
}

namespace {

// A button's text as shown, without its shortcut mark: "是(&Y)" reads "是".
QString shown(const QAbstractButton* button) {
    return button->text().remove(QRegularExpression("\\(&.\\)")).remove('&');
}

// Runs the action on the message box as soon as it is open (its exec would
// otherwise block the test); looks every 10 ms, for at most 5 s.
void when_box_opens(std::function<void(QMessageBox&)> action, int attempts = 500) {
    // The timer is set before the blocking call and fires inside the box's own event loop. A miss
    // sets a new 10 ms shot with one attempt fewer, so 500 attempts come to about 5 s.
    QTimer::singleShot(10, [action, attempts] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            action(*box);
        else if (attempts > 0)
            when_box_opens(action, attempts - 1);
    });
}

}  // namespace

// The real boxes the user sees: Qt's standard buttons in Chinese, the
// program's own caption and text as written, and the answer taken by role.
TEST(DesktopMessages, StandardButtonsReadInChineseAndAnswerByRole) {
    ui::install_seams(nullptr);
    QString title, text;
    QStringList buttons;
    // This arms the timer; the box opens in the call that follows. press is copied since the inner
    // lambda runs after this one has returned, while title, text and buttons outlive both.
    auto read_and_press = [&](QMessageBox::StandardButton press) {
        when_box_opens([&, press](QMessageBox& box) {
            title = box.windowTitle();
            text = box.text();
            buttons.clear();
            for (QAbstractButton* b : box.buttons()) buttons << shown(b);
            // The order of a box's buttons depends on the platform's style, so the lists are
            // sorted before they are compared.
            buttons.sort();
            box.button(press)->click();
        });
    };

    read_and_press(QMessageBox::Ok);
    ui::show_message(QString::fromUtf8("用户名或密码错误!"));
    EXPECT_EQ(title, QString::fromUtf8("信息"));
    EXPECT_EQ(text, QString::fromUtf8("用户名或密码错误!"));
    EXPECT_EQ(buttons, QStringList{QString::fromUtf8("确定")});

    struct Case {
        QMessageBox::StandardButton press;
        bool answer;
    } cases[] = {{QMessageBox::Ok, true}, {QMessageBox::Cancel, false}};
    for (const auto& c : cases) {
        read_and_press(c.press);
        EXPECT_EQ(ui::ask_ok_cancel("continue?"), c.answer);
        EXPECT_EQ(title, QString::fromUtf8("询问"));
        QStringList expected{QString::fromUtf8("取消"), QString::fromUtf8("确定")};
        expected.sort();
        EXPECT_EQ(buttons, expected);
    }
}

TEST(DesktopMessages, YesAndNoReadInChinese) {
    QMessageBox box(QMessageBox::Question, "t", "q", QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(shown(box.button(QMessageBox::Yes)), QString::fromUtf8("是"));
    EXPECT_EQ(shown(box.button(QMessageBox::No)), QString::fromUtf8("否"));
}
