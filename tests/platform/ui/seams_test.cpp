#include "platform/ui/seams.h"
#include "support/recording_seams.h"

#include <QApplication>
#include <QThread>

#include <gtest/gtest.h>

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
    bool answer = true;
    std::thread worker([&] {
        ui::show_message("from worker", ui::Icon::Error);
        answer = ui::ask_ok_cancel("continue?");
    });
    // The worker waits for the GUI thread; run its queued calls.
    while (seams.questions.isEmpty()) QApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    ASSERT_EQ(seams.messages.size(), 1u);
    EXPECT_EQ(seams.messages[0].text, "from worker");
    EXPECT_EQ(seams.messages[0].icon, ui::Icon::Error);
    EXPECT_FALSE(answer);
    EXPECT_EQ(QThread::currentThread(), gui);
}
