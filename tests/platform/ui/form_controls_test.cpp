/*
 * Tests the input controls of forms: a line edit limited by GBK byte length, a date box that can
 * be empty, a balloon with a tip for the focused field, and the integer question box. The widget
 * tests send key, clipboard and focus events to real widgets, so the balloon tests need an active
 * window. The integer tests open no box: RecordingSeams answers from a queue and records what was
 * asked.
 */
#include "platform/db/gbk_length.h"
#include "platform/db/value.h"
#include "platform/ui/field_tip_balloon.h"
#include "platform/ui/gbk_line_edit.h"
#include "platform/ui/nullable_date_time_edit.h"
#include "platform/ui/seams.h"
#include "support/recording_seams.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using testing_support::RecordingSeams;

namespace {

// Types each character as a key press carrying its text; QTest's own key
// clicks know ASCII only.
void type_keys(QWidget* widget, const QString& text) {
    // The loop goes by UTF-16 unit, so a character outside the basic plane would arrive as two
    // separate key presses.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

}  // namespace

TEST(GbkLength, AsciiCountsOneOtherCharactersTwo) {
    struct Case {
        const char* text;
        int bytes;
    } cases[] = {
        {"", 0},          {"abc 12", 6},     {"张三", 4},       {"张a三b", 6},
        {"（、）", 6},    {"運", 2},         {"한", 2},  // not GBK: counted as GBK would
    };
    for (const auto& c : cases) EXPECT_EQ(db::gbk_length(QString::fromUtf8(c.text)), c.bytes) << c.text;
}

// Each test gets a fresh, visible edit with a limit of 6 bytes, which is room for three Chinese
// characters or six ASCII ones.
class GbkLineEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        edit = std::make_unique<ui::GbkLineEdit>(6);
        edit->show();
    }
    std::unique_ptr<ui::GbkLineEdit> edit;
};

TEST_F(GbkLineEditTest, TypingStopsAtTheByteLimit) {
    // The limit has to count the real text, not the masked one, so both echo modes must give the
    // same result.
    for (auto mode : {QLineEdit::Normal, QLineEdit::Password}) {
        edit->setEchoMode(mode);
        edit->clear();
        type_keys(edit.get(), QString::fromUtf8("ab张三cd"));
        // "ab张三" is 6 bytes; every further key is refused.
        EXPECT_EQ(edit->text(), QString::fromUtf8("ab张三")) << mode;
        edit->clear();
        type_keys(edit.get(), QString::fromUtf8("abcde张"));
        // Five bytes leave no room for a two-byte character, but for one more ASCII.
        EXPECT_EQ(edit->text(), "abcde") << mode;
        QTest::keyClicks(edit.get(), "f");
        EXPECT_EQ(edit->text(), "abcdef") << mode;
    }
}

TEST_F(GbkLineEditTest, AnInsertCrossingTheLimitIsRefusedWhole) {
    struct Case {
        const char* before;
        const char* pasted;
        const char* after;
    } cases[] = {
        {"", "张三李四", ""},        // 8 bytes: nothing of it, not "张三李"
        {"ab", "张三", "ab张三"},    // exactly 6
        {"abc", "张三", "abc"},      // 7
        {"", "abcdef", "abcdef"},
    };
    for (const auto& c : cases) {
        edit->setText(QString::fromUtf8(c.before));
        // Pasting goes through the application's clipboard, so whatever it held before is
        // overwritten.
        QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        edit->paste();
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.after)) << c.before << " + " << c.pasted;
    }
}

// The limit judges edits by the user, not setText: a value already too long stays whole until
// someone changes it.
TEST_F(GbkLineEditTest, ALoadedValueOverTheLimitIsNeverCutAndCanBeShortened) {
    const QString loaded = QString::fromUtf8("第一实验小学附属幼儿园");  // 22 bytes
    edit->setText(loaded);
    EXPECT_EQ(edit->text(), loaded);
    // Typing more is refused, deleting is allowed.
    edit->end(false);
    QTest::keyClicks(edit.get(), "x");
    EXPECT_EQ(edit->text(), loaded);
    // Removing one character leaves 20 bytes, still far over 6. The edit is accepted because it
    // makes the text shorter, not because the result fits.
    QTest::keyClick(edit.get(), Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), loaded.chopped(1));
    // Replacing a selection with something shorter is allowed, longer is not.
    edit->setText(loaded);
    edit->setSelection(0, 2);
    // Two Chinese characters (4 bytes) give way to two ASCII ones, so 22 bytes become 20.
    edit->insert("ab");
    EXPECT_EQ(edit->text(), "ab" + loaded.mid(2));
    edit->setSelection(0, 2);
    // Here 6 bytes would replace the 2 of "ab" and the text would grow from 20 bytes to 24, so the
    // insert is refused and the selected "ab" survives.
    edit->insert(QString::fromUtf8("张三李"));
    EXPECT_EQ(edit->text(), "ab" + loaded.mid(2));
}

TEST_F(GbkLineEditTest, NoLimitAcceptsAnyLength) {
    // A limit of 0 means no limit; the 300 characters below would count as 600 bytes.
    edit->set_byte_limit(0);
    const QString long_text(300, QChar(0x5f20));
    edit->insert(long_text);
    EXPECT_EQ(edit->text(), long_text);
}

TEST(NullableDateTimeEdit, NullDatesShowEmptyAndReadBackAsTheNullDate) {
    ui::NullableDateTimeEdit box;
    // An invalid date, the null date itself and a date in the year 100 with a time of day all
    // count as null. The last two cases are real dates, one at midnight and one on a leap day, and
    // must come back unchanged.
    struct Case {
        QDateTime set;
        bool null;
    } cases[] = {
        {QDateTime(), true},
        {db::null_date_time(), true},
        {QDateTime(QDate(100, 1, 1), QTime(13, 5)), true},
        {QDateTime(QDate(2018, 9, 5), QTime(0, 0)), false},
        {QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)), false},
    };
    for (const auto& c : cases) {
        box.set_value(c.set);
        std::string what = c.set.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(box.is_null(), c.null) << what;
        if (c.null) {
            // Whichever null form was set, reading gives the one null date, so callers need to
            // compare with a single value.
            EXPECT_EQ(box.value(), db::null_date_time()) << what;
            EXPECT_TRUE(box.value_text().isEmpty()) << what;
            EXPECT_TRUE(box.text().trimmed().isEmpty()) << what;
        } else {
            EXPECT_EQ(box.value(), c.set) << what;
            // The box displays the date alone, but value_text keeps the time down to the second.
            EXPECT_EQ(box.value_text(), c.set.toString("yyyy-MM-dd HH:mm:ss")) << what;
            EXPECT_EQ(box.text(), c.set.toString("yyyy-MM-dd")) << what;
        }
    }
}

TEST(NullableDateTimeEdit, TypingADateIntoAnEmptyBoxGivesThatDate) {
    ui::NullableDateTimeEdit box;
    box.show();
    box.setFocus();
    box.set_null();
    // Each section moves on to the next when full, as in any date box.
    QTest::keyClicks(&box, "20190831");
    EXPECT_FALSE(box.is_null());
    EXPECT_EQ(box.value().date(), QDate(2019, 8, 31));
    box.set_null();
    EXPECT_TRUE(box.is_null());
}

// Holds a form with three line edits, two of them with a tip attached. The form owns the edits as
// their parent; the raw pointers only refer to them and are invalid once the form or the edit is
// deleted.
class FieldTipBalloonTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(form.get());
        // The plain box comes first, so it has the focus when the form opens.
        for (auto** box : {&plain, &first, &second}) layout->addWidget(*box = new QLineEdit(form.get()));
        balloon = new ui::FieldTipBalloon(form.get());
        balloon->attach(first, QString::fromUtf8("有多人名字时，请用顿号（、）格开"));
        balloon->attach(second, QString::fromUtf8("成绩个数"));
        form->show();
        QApplication::setActiveWindow(form.get());
        // Focus takes effect only in an active window, so without this wait the focus checks in
        // the tests could fail at random.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        ASSERT_TRUE(plain->hasFocus());
    }
    std::unique_ptr<QWidget> form;
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;
    QLineEdit* plain = nullptr;
    ui::FieldTipBalloon* balloon = nullptr;
};

TEST_F(FieldTipBalloonTest, ShowsEachFieldsTipWhileItHasTheFocus) {
    EXPECT_FALSE(balloon->isVisible());
    first->setFocus();
    EXPECT_TRUE(balloon->isVisible());
    EXPECT_EQ(balloon->text(), QString::fromUtf8("有多人名字时，请用顿号（、）格开"));
    // Showing the balloon does not take the focus from the field.
    EXPECT_TRUE(first->hasFocus());
    second->setFocus();
    EXPECT_TRUE(balloon->isVisible());
    EXPECT_EQ(balloon->text(), QString::fromUtf8("成绩个数"));
    plain->setFocus();
    EXPECT_FALSE(balloon->isVisible());
}

TEST_F(FieldTipBalloonTest, AppearsNearTheMousePointer) {
    // The pointer is placed at a known spot inside the form, so the test does not depend on where
    // it was before.
    QCursor::setPos(form->mapToGlobal(QPoint(40, 30)));
    first->setFocus();
    QPoint offset = balloon->pos() - QCursor::pos();
    // The balloon's top left corner must lie right of and below the pointer, or level with it,
    // with the two distances adding up to less than 60 pixels.
    EXPECT_GE(offset.x(), 0);
    EXPECT_GE(offset.y(), 0);
    EXPECT_LT(offset.manhattanLength(), 60);
}

TEST_F(FieldTipBalloonTest, AFieldDestroyedWhileAttachedLeavesTheBalloonWorking) {
    // Deleting the edit also takes it out of the form's children, so the form will not delete it a
    // second time.
    delete first;
    first = nullptr;
    second->setFocus();
    EXPECT_EQ(balloon->text(), QString::fromUtf8("成绩个数"));
}

TEST(IntegerInput, TheBoxIsAnsweredByTheRecorder) {
    RecordingSeams seams;
    // Answers are used up in order. Without a range, even -5 is passed on as it is.
    seams.integer_inputs = {1000, -5};
    QString prompt = QString::fromUtf8("请输入号码牌起始编号(1-9999)："), title = QString::fromUtf8("号码牌生成");
    EXPECT_EQ(ui::ask_integer(prompt, title, "1"), 1000);
    EXPECT_EQ(ui::ask_integer(prompt, title, "1"), -5);
    EXPECT_EQ(ui::ask_integer(prompt, title, "1"), std::nullopt);  // nothing queued: cancelled
    // The cancelled question is recorded as well, so three calls give three boxes.
    ASSERT_EQ(seams.integer_boxes.size(), 3u);
    EXPECT_EQ(seams.integer_boxes[0].prompt, prompt);
    EXPECT_EQ(seams.integer_boxes[0].title, title);
    EXPECT_EQ(seams.integer_boxes[0].initial_text, "1");
}

TEST(IntegerInput, ARangedBoxRefusesValuesOutsideItsRange) {
    RecordingSeams seams;
    seams.integer_inputs = {0, 10000, 9999, -3};
    QString prompt = QString::fromUtf8("请输入号码牌起始编号(1-9999)："), title = QString::fromUtf8("号码牌生成");
    // One call works through the queue until a value fits: 0 and 10000 are refused, then 9999, the
    // upper bound itself, is accepted.
    EXPECT_EQ(ui::ask_integer(prompt, title, "1", 1, 9999), 9999);
    EXPECT_EQ(seams.refused_integers, (std::vector<int>{0, 10000}));
    EXPECT_EQ(ui::ask_integer(prompt, title, "1", 1, 9999), std::nullopt);  // -3 refused, then cancelled
    // Refused values do not open another box, so four queued answers over two calls still leave
    // two boxes.
    ASSERT_EQ(seams.integer_boxes.size(), 2u);
    EXPECT_EQ(seams.integer_boxes[0].minimum, 1);
    EXPECT_EQ(seams.integer_boxes[0].maximum, 9999);
}
