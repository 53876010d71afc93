/*
 * Checks the text layout of a notice and the places that show it: the notices page and the viewer
 * opened from the login dialog. Two table tests compare the layout functions with strings built
 * from blank counts worked out by hand, and the database tests reuse the same builder for what the
 * text boxes hold. Several of those tests change the table after a list was filled, to pin down
 * what a click then reads. The page finds a notice by the number in its list item, the login
 * dialog by its position.
 */
#include "app_fixture.h"

#include "app/notice_viewer_window.h"
#include "app/notices.h"
#include "app/notices_page.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>

using namespace app_testing;

namespace {

QString blanks(int n) { return QString(n, ' '); }

// What the layout must give: lead blanks, title, CR LF, content, CR LF,
// sign blanks, signature.
QString expected(int lead, const QString& title, const QString& content, int sign_blanks, const QString& sign) {
    // Takes finished blank counts rather than a width, so the tests do not repeat the arithmetic
    // they check.
    return blanks(lead) + title + "\r\n" + content + "\r\n" + blanks(sign_blanks) + sign;
}

// The same as shown in a text box, where CR LF is one line break.
QString shown(const QString& layout) { return QString(layout).replace("\r\n", "\n"); }

}  // namespace

// With n the line's width in bytes, the title gets (n - title bytes) / 2 blanks, truncated and
// never below 0, and the signature gets n - 15, never below 0. A Chinese character counts as two
// bytes: ten of them in a line of 102 give (102 - 20) / 2 = 41. The signature's own length plays
// no part.
TEST(NoticeLayout, TextBoxBlanksCentreTheTitleAndPushTheSignatureRight) {
    struct Case {
        int width;
        QString title;
        int lead, sign_blanks;
    };
    const Case cases[] = {
        {840, u("通知标题十个字啊啊啊"), 41, 87},  // n = 102, 20 bytes
        {840, "abcdefghijklmnopqrstu", 40, 87},    // 81 / 2 truncated
        {840, u("2014.5.1通知"), 45, 87},           // 8 + 4 bytes
        {840, QString(102, 'x'), 0, 87},           // as wide as the line
        {840, QString(110, 'x'), 0, 87},           // wider: no blanks, title unchanged
        {840, u("运") + QString(101, 'x'), 0, 87}, // 103 bytes though 102 characters
        {100, "ab", 5, 0},                         // n = 12: no blanks before the signature
        {123, "", 7, 0},                           // n = 15: n - 15 = 0
        {160, "", 9, 4},                           // n = 19
        {0, "t", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(notice_text_layout(c.width, c.title, u("正文\r\n第二行"), u("协会")),
                  expected(c.lead, c.title, u("正文\r\n第二行"), c.sign_blanks, u("协会")))
            << c.width << " " << c.title.toStdString();
    }
}

// The line is fixed at 72 bytes here: a 21-byte title gets (72 - 21) / 2 = 25 blanks, and one of
// 72 bytes or more gets none. The 60 blanks before the signature stay the same for every title.
TEST(NoticeLayout, ViewerCentresInSeventyTwoBytesAndIndentsTheSignatureSixty) {
    struct Case {
        QString title;
        int lead;
    };
    const Case cases[] = {
        {u("通知标题十个字啊啊啊"), 26},
        {"abcdefghijklmnopqrstu", 25},
        {"", 36},
        {QString(71, 'x'), 0},
        {QString(72, 'x'), 0},
        {u("长") + QString(70, 'x'), 0},  // 72 bytes
        {QString(90, 'x'), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(notice_viewer_layout(c.title, "body", "sign"), expected(c.lead, c.title, "body", 60, "sign"))
            << c.title.toStdString();
}

// Leaves g_db unconnected: the page tests connect it themselves, while the login test leaves that
// to LoginDialog.
class NoticesTest : public AppFixture {
protected:
    static void SetUpTestSuite() { make_database("app_notices"); }
    static void TearDownTestSuite() { drop_database(); }

    void SetUp() override {
        AppFixture::SetUp();
        settings_row();
        notice(1, u("第一"), u("内容一"), u("协会一"));
        notice(2, u("第二"), u("内容二\r\n下一行"), u("协会二"));
        // The gap after 2 keeps numbers and list positions apart, and the dots in this title show
        // whether the number is cut at the first dot or a later one.
        notice(5, u("2014.5.1 第五"), u("内容五"), u("协会五"));
    }
};

TEST_F(NoticesTest, PageListsNumberedTitlesNewestFirstAndShowsTheChosenNotice) {
    g_db.connect(*settings_);
    NoticesPage page;
    auto* list = find<QListWidget>(&page, u("通知_列表框1"));
    auto* box = find<QPlainTextEdit>(&page, u("通知_编辑框1"));
    page.load_notice_titles();
    EXPECT_EQ(row_texts(list), (QStringList{u("5.2014.5.1 第五"), u("2.第二"), u("1.第一")}));
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_EQ(box->toPlainText(), "");

    // the number is the text before the first "."
    list->setCurrentRow(0);
    EXPECT_EQ(box->toPlainText(),
              shown(notice_text_layout(840, u("2014.5.1 第五"), u("内容五"), u("协会五"))));
    list->setCurrentRow(1);
    // The title is 4 bytes, so (102 - 4) / 2 = 49 blanks lead.
    EXPECT_EQ(box->toPlainText(), shown(expected(49, u("第二"), u("内容二\r\n下一行"), 87, u("协会二"))));
    // With the cursor at the start, a long notice is shown from its top.
    EXPECT_EQ(box->textCursor().position(), 0);

    // refilling the list keeps the notice shown, with no title selected
    notice(7, u("第七"));
    page.load_notice_titles();
    EXPECT_EQ(list->count(), 4);
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_TRUE(box->toPlainText().contains(u("内容二")));
}

TEST_F(NoticesTest, NoticeDeletedAfterListingShowsAnEmptyLayout) {
    g_db.connect(*settings_);
    NoticesPage page;
    auto* list = find<QListWidget>(&page, u("通知_列表框1"));
    auto* box = find<QPlainTextEdit>(&page, u("通知_编辑框1"));
    page.load_notice_titles();
    admin.execute("delete from wq_xxb where xh=2");
    list->setCurrentRow(1);
    // The item still carries number 2, but no row answers to it. The layout of empty texts is not
    // an empty box: 102 / 2 = 51 blanks, two line breaks and 87 blanks remain.
    EXPECT_EQ(box->toPlainText(), shown(expected(51, "", "", 87, "")));
}

TEST_F(NoticesTest, ItemWithoutANumberOrADeadServerLeavesTheBoxEmpty) {
    g_db.connect(*settings_);
    NoticesPage page;
    auto* list = find<QListWidget>(&page, u("通知_列表框1"));
    auto* box = find<QPlainTextEdit>(&page, u("通知_编辑框1"));
    page.load_notice_titles();
    // A real notice is shown first, so the empty box after the next selection proves that it was
    // cleared.
    list->setCurrentRow(2);
    ASSERT_FALSE(box->toPlainText().isEmpty());
    list->addItem(u("无编号"));
    list->setCurrentRow(3);
    EXPECT_EQ(box->toPlainText(), "");
    // This item does have a dot, but the text before it is not a number.
    list->addItem(u("x1.不是数字"));
    list->setCurrentRow(4);
    EXPECT_EQ(box->toPlainText(), "");

    g_db.close();
    list->setCurrentRow(0);
    EXPECT_EQ(box->toPlainText(), "");
    // The list held five items, three loaded and two added by hand; a failed load empties it
    // rather than leaving old titles.
    page.load_notice_titles();
    EXPECT_EQ(list->count(), 0);
}

TEST_F(NoticesTest, LoginDoubleClickOpensTheViewerOnTheNoticeAtThatPosition) {
    LoginDialog dialog;
    // In the corner, the dialog has a centre different from the screen's, so a viewer centred over
    // it would be noticed.
    dialog.move(0, 0);
    dialog.show();
    auto* notice_list = find<QListWidget>(&dialog, u("列表框1"));
    EXPECT_EQ(row_texts(notice_list), (QStringList{u("2014.5.1 第五"), u("第二"), u("第一")}));

    struct Seen {
        QString caption, text;
    };
    // Emitting the signal opens the modal viewer and returns after it has closed, so the handler
    // has filled seen by the time it is returned.
    auto double_click = [&](int row) {
        Seen seen;
        when_modal_opens<NoticeViewerWindow>([&](NoticeViewerWindow& v) {
            seen = {v.windowTitle(), find<QPlainTextEdit>(&v, u("编辑框1"))->toPlainText()};
            // in the middle of the screen, not over the login dialog
            EXPECT_EQ(v.geometry().center(), v.screen()->availableGeometry().center());
            EXPECT_EQ(v.size(), QSize(813, 450));
        });
        QListWidgetItem* item = notice_list->item(row);
        notice_list->setCurrentItem(item);
        emit notice_list->itemDoubleClicked(item);
        return seen;
    };

    Seen second = double_click(1);
    EXPECT_EQ(second.caption, u("第二"));
    // The viewer's line gives (72 - 4) / 2 = 34 leading blanks.
    EXPECT_EQ(second.text, shown(expected(34, u("第二"), u("内容二\r\n下一行"), 60, u("协会二"))));

    // another client added a notice: position 1 now holds the newest but one
    notice(9, u("第九"));
    // The login list was not refilled and still reads 第二 at this row, yet the viewer opens notice
    // 5: the position is looked up in the table as it is now, 9, 5, 2, 1.
    EXPECT_EQ(double_click(1).caption, u("2014.5.1 第五"));

    // notices deleted meanwhile: a position without a row opens an empty notice
    admin.execute("delete from wq_xxb where xh<>9");
    Seen gone = double_click(2);
    EXPECT_EQ(gone.caption, "");
    EXPECT_EQ(gone.text, shown(expected(36, "", "", 60, "")));
}

TEST_F(NoticesTest, ViewerFollowsItsSizeAndClosesOnEsc) {
    NoticeViewerWindow viewer("t", "", "");
    auto* box = find<QPlainTextEdit>(&viewer, u("编辑框1"));
    EXPECT_EQ(viewer.size(), QSize(813, 450));
    EXPECT_EQ(box->geometry(), QRect(3, 3, 798, 420));
    EXPECT_TRUE(box->isReadOnly());
    viewer.show();
    // Qt holds back resize events for a hidden widget, so the viewer is shown before its size
    // changes. The box keeps its corner at (3, 3) and is 15 narrower and 30 lower than the window:
    // 1000 - 15 = 985 and 600 - 30 = 570.
    viewer.resize(1000, 600);
    EXPECT_EQ(box->geometry(), QRect(3, 3, 985, 570));
    QTest::keyClick(&viewer, Qt::Key_Escape);
    EXPECT_FALSE(viewer.isVisible());
}
