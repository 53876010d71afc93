// The notice-management page and its dialog against the real server:
// numbering, two clients publishing at once, changes of a notice deleted
// meanwhile, the current notice surviving reloads, CR LF kept.
#include "app_fixture.h"

#include "app/notice_edit_dialog.h"
#include "app/notice_management_page.h"
#include "app/notices.h"
#include "model/date_text.h"
#include "platform/ui/stored_text_edit.h"

#include <QListWidget>
#include <QPlainTextEdit>

#include <atomic>
#include <chrono>
#include <thread>

using namespace app_testing;

namespace {

// Two connections are at work in each test: the page and its dialog go through g_db, while admin
// looks at the table and changes it from outside, as another client would. The database is made
// once for the suite, but the page is new for each test.
class NoticeManagementTest : public AppFixture {
protected:
    static void SetUpTestSuite() { make_database("app_notice_management"); }
    static void TearDownTestSuite() { drop_database(); }

    void SetUp() override {
        AppFixture::SetUp();
        settings_row();
        // A failed assertion here makes Google Test skip the test body, so no test runs with a
        // null page.
        ASSERT_TRUE(g_db.connect(*settings_));
        page = std::make_unique<NoticeManagementPage>();
    }

    // Publishes from the page's dialog, clicking "发布" `times` times.
    void publish(const QString& title, const QString& content, int times = 1) {
        // The handler has to be set before the click on publish_button, because the dialog is
        // modal and the click returns only once it has closed.
        when_modal_opens<NoticeEditDialog>([=](NoticeEditDialog& d) {
            EXPECT_EQ(d.windowTitle(), u("发布新通知"));
            EXPECT_EQ(d.confirm_button->text(), u("发布"));
            EXPECT_EQ(d.sign_edit->text(), model::format_date_cn(QDateTime::currentDateTime()));
            enter_text(d.title_edit, title);
            d.content_edit->setFocus();
            d.content_edit->insertPlainText(content);
            // The boxes stay filled after a publish, so each further click inserts another notice
            // with the same title and content.
            for (int i = 0; i < times; ++i) click(d.confirm_button);
            EXPECT_TRUE(d.isVisible());  // stays open after a publish
        });
        click(page->publish_button);
    }

    // Reading through admin keeps these queries out of g_db.statement_count(). The order by number
    // makes row(0) the lowest-numbered notice.
    db::Rows notices() { return admin.query("select * from wq_xxb order by xh"); }

    std::unique_ptr<NoticeManagementPage> page;
};

TEST_F(NoticeManagementTest, PublishNumbersFromOneAndTwiceGivesConsecutiveNumbers) {
    page->enter_page();
    publish(u("标题"), u("第一行\n第二行"));
    EXPECT_EQ(row_texts(page->notice_list), QStringList{u("1.标题")});
    // Taken after the first publish, so the limit covers opening the dialog and two clicks: 2
    // publishes times 3 statements is 6.
    quint64 before = g_db.statement_count();
    publish(u("再发"), "x", 2);
    EXPECT_LE(g_db.statement_count() - before, 6u);  // number, insert, list per publish
    EXPECT_EQ(seams.message_texts(), (QStringList{u("发布成功！"), u("发布成功！"), u("发布成功！")}));
    EXPECT_EQ(row_texts(page->notice_list), (QStringList{u("3.再发"), u("2.再发"), u("1.标题")}));
    db::Rows rows = notices();
    ASSERT_EQ(rows.row_count(), 3);
    // The content was entered with a bare "\n"; the stored form has CR LF.
    EXPECT_EQ(rows.row(0).text("nr"), u("第一行\r\n第二行"));
    EXPECT_EQ(rows.row(0).text("sfxs"), "Y");
    EXPECT_EQ(rows.row(0).text("sq"), model::format_date_cn(QDateTime::currentDateTime()));

    // An empty box refuses.
    seams.messages.clear();
    // After the clear only the title is filled in again, so the content at least is empty and
    // confirming must insert nothing.
    when_modal_opens<NoticeEditDialog>([](NoticeEditDialog& d) {
        click(d.clear_button);
        enter_text(d.title_edit, "t");
        click(d.confirm_button);
    });
    click(page->publish_button);
    EXPECT_EQ(seams.message_texts(), QStringList{u("请将各项填写完整！")});
    EXPECT_EQ(notices().row_count(), 3);
}

TEST_F(NoticeManagementTest, TwoClientsPublishingAtOnceGiveOneNoticeAndAFailure) {
    notice(4, "old");
    NoticeEditDialog dialog(NoticeEditDialog::kPublish, 0);
    dialog.show();
    enter_text(dialog.title_edit, "mine");
    dialog.content_edit->insertPlainText("body");
    // The other client has inserted number 5 and not yet committed when this
    // one reads the largest number (still 4) and inserts 5: the insert waits
    // for the other's commit, and then the key refuses it.
    std::atomic<bool> inserted{false};
    // The thread needs a session of its own, since a connection cannot serve two threads at once.
    // The flag goes up only after the insert, so the dialog cannot take number 5 first. The sleep
    // keeps the row uncommitted while the dialog reads; with an earlier commit the dialog would
    // read 5 as the largest number and the two would not collide.
    std::thread other([&] {
        db::Session session;
        if (!session.connect(*settings_)) return;
        db::Transaction tx(session);
        tx.begin();
        session.execute("insert into wq_xxb values (5,'theirs','n','s','Y')");
        inserted = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        tx.commit();
    });
    while (!inserted) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    click(dialog.confirm_button);
    // A std::thread that is still joinable when destroyed terminates the program, so the join
    // comes before the ASSERT, which may return early.
    other.join();
    EXPECT_EQ(seams.message_texts(), QStringList{u("发布失败！")});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.title_edit->text(), "mine");
    db::Rows rows = notices();
    ASSERT_EQ(rows.row_count(), 2);
    EXPECT_EQ(rows.row(1).text("bt"), "theirs");
}

TEST_F(NoticeManagementTest, CurrentNoticeSurvivesReloadsAndModifyAndDeleteActOnIt) {
    // The list runs newest first, so row 0 is notice 5 and row 4 is notice 1.
    for (int xh = 1; xh <= 5; ++xh) notice(xh, u("通知") + QString::number(xh), "a\r\nb", u("协会"));
    page->enter_page();
    seams.messages.clear();
    click(page->modify_button);
    click(page->delete_button);
    EXPECT_EQ(seams.message_texts(), (QStringList{u("请先选择要修改的通知！"), u("请先选择要删除的通知！")}));
    EXPECT_TRUE(seams.questions.isEmpty());

    page->notice_list->setCurrentRow(0);  // notice 5
    // toPlainText() gives each line break as "\n", so the expected layout has its CR LF replaced
    // before comparing.
    EXPECT_EQ(page->text_box->toPlainText(),
              notice_text_layout(824, u("通知5"), "a\r\nb", u("协会")).replace("\r\n", "\n"));
    // Publishing refills the list: notice 6 takes row 0 and the selection is lost. The page still
    // holds notice 5 as the current one, and the modify and delete below act on it without a new
    // selection.
    publish(u("新的"), "n");
    EXPECT_TRUE(page->notice_list->selectedItems().isEmpty());
    EXPECT_TRUE(page->text_box->toPlainText().contains(u("通知5")));

    // The untouched content goes back byte-exact; a changed title shows at the next fill.
    when_modal_opens<NoticeEditDialog>([](NoticeEditDialog& d) {
        EXPECT_EQ(d.windowTitle(), u("修改通知"));
        EXPECT_EQ(d.confirm_button->text(), u("修改"));
        EXPECT_EQ(d.title_edit->text(), u("通知5"));
        enter_text(d.title_edit, u("改过"));
        click(d.confirm_button);
        EXPECT_TRUE(d.isVisible());
    });
    click(page->modify_button);
    EXPECT_EQ(seams.last_message(), u("修改通知成功!"));
    db::Rows five = admin.query("select bt,nr from wq_xxb where xh=5");
    EXPECT_EQ(five.text("bt"), u("改过"));
    EXPECT_EQ(five.text("nr"), "a\r\nb");
    EXPECT_EQ(page->notice_list->item(1)->text(), u("5.通知5"));

    click(page->delete_button);
    EXPECT_EQ(seams.questions.last(), u("是否要删除‘’吗？"));
    EXPECT_EQ(admin.query("select count(*) n from wq_xxb where xh=5").integer("n"), 0);
    EXPECT_EQ(page->text_box->toPlainText(), "");
    EXPECT_EQ(row_texts(page->notice_list).first(), u("6.新的"));
}

TEST_F(NoticeManagementTest, ModifyOfANoticeDeletedMeanwhileShowsNoSuccess) {
    notice(1, "one");
    page->enter_page();
    page->notice_list->setCurrentRow(0);
    when_modal_opens<NoticeEditDialog>([&](NoticeEditDialog& d) {
        // The row goes after the dialog has loaded it and before the confirm, so the update finds
        // nothing to change. Neither a success nor a failure message may appear, and the notice
        // must not be inserted again.
        admin.execute("delete from wq_xxb");
        click(d.confirm_button);
    });
    seams.messages.clear();
    click(page->modify_button);
    EXPECT_TRUE(seams.messages.empty());
    EXPECT_EQ(notices().row_count(), 0);

    // The delete of a notice gone meanwhile keeps the box.
    notice(2, "two");
    page->enter_page();
    page->notice_list->setCurrentRow(0);
    admin.execute("delete from wq_xxb");
    // A delete that removes a row empties the box, as the test above shows; this one removes none,
    // so the text stays.
    click(page->delete_button);
    EXPECT_FALSE(page->text_box->toPlainText().isEmpty());
}

}  // namespace
