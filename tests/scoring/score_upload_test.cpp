// The batch upload from the score-entry grid, against the real server: what
// is stored column by column, what is refused and named, the messages, the
// reload and the button.

#include "score_entry_fixture.h"

#include "platform/ui/grid_cells.h"

#include <QPushButton>
#include <QTimer>

namespace {

using namespace score_entry_testing;

// Drives the grid by entry number, so a test does not depend on the order of the rows. The suite's
// tests share one database, so whatever a test creates beyond table rows, such as a trigger, it
// must remove itself.
class ScoreUploadTest : public ScoreEntryFixture {
protected:
    static void SetUpTestSuite() { make_database("score_upload"); }
    static void TearDownTestSuite() { drop_database(); }

    // The list counts from 0 and the grid's entries from row 1. A number that is not listed gives
    // -1 + 1 = 0, which type_scores() refuses.
    int row_of(const QString& sfzh) const { return int(numbers().indexOf(sfzh)) + 1; }
    void type_scores(const QString& sfzh, const QStringList& texts) {
        int r = row_of(sfzh);
        // A failed assertion leaves only this helper. The test goes on with nothing typed for that
        // entry.
        ASSERT_GT(r, 0) << sfzh.toStdString();
        // Column 6 holds the first score and column 7 the second; typed() reads the same two back.
        for (int i = 0; i < texts.size(); ++i) controls::cell_at(page->grid, r, 6 + i)->setText(texts[i]);
    }
    QStringList typed(const QString& sfzh) const {
        int r = row_of(sfzh);
        return {cell_text(page->grid, r, 6), cell_text(page->grid, r, 7)};
    }
    // Confirms the upload and waits for its end.
    void upload() {
        // The click also asks the confirming question, which the recording seams answer with yes
        // while their queue of answers is empty.
        click(page->upload_button);
        // An upload with nothing to send, or one that ends early, may no longer be running here,
        // so the busy look of the button is checked only while it is.
        if (page->upload_running()) {
            EXPECT_EQ(page->upload_button->text(), u("正在上传……"));
            EXPECT_FALSE(page->upload_button->isEnabled());
        }
        ASSERT_TRUE(page->wait_for_upload());
        EXPECT_EQ(page->upload_button->text(), u("上传成绩"));
        EXPECT_TRUE(page->upload_button->isEnabled());
    }
    // Reads through the admin connection, so it still works after the page's own connection is
    // closed. The window count puts the number of matching rows in every row: n shows a doubled
    // record while the columns come from a single query.
    db::Rows record(const QString& sfzh) {
        return admin.query(db::Statement(
            "select yhm,xsxm,xb,sfzh,zb,lbdm,mxxm,cj1,cj2,cj3,scrq,scyh,sfyx,count(*) over () as n from wq_cjb "
            "where sfzh=? and mxxm='I2'",
            {sfzh}));
    }
};

// Seven entries, one for each fate. C1 has no record and is inserted, C6 has an open one (N) and
// is updated. C2 lacks a score and C3 is already saved (Y), so both are passed over in silence.
// C4, C5 and C7 are refused and named, each for its own reason.
TEST_F(ScoreUploadTest, StoresCompleteOpenRowsAndNamesTheRefusedOnes) {
    form("s1", u("O'Brien \\ 運"), kUnit, 1);
    form("s3", u("三组学校"), kUnit, 3);  // a group code outside the nine
    entry("s1", "C1", u("完整' or 1=1 #"), u("男"));
    entry("s1", "C2", u("缺一"), u("女"));
    entry("s1", "C3", u("已存"), u("男"));
    entry("s1", "C4", u("非数"), u("女"));
    entry("s3", "C5", u("怪组"), u("男"), 3);
    entry("s1", "C6", u("未完"), u("女"));
    entry("s1", "C7", u("他人"), u("男"));
    score("s1", "C3", "Y", {5.0});
    score("s1", "C6", "N", {1.0, 2.0});
    ScoreEntryPage& p = open_item();
    // The grid must list all seven before typing starts. The records of C3 and C6 were made before
    // the page was opened, so it loads them; the one for C7 follows later, so its cells are still
    // open for typing.
    ASSERT_EQ(numbers().size(), 7);
    type_scores("C1", {"9.5", " 8 "});
    type_scores("C2", {"7", ""});
    type_scores("C4", {"abc", "1"});
    type_scores("C5", {"3", "4"});
    type_scores("C6", {"6.5", "7.5"});
    type_scores("C7", {"1", "1"});
    // another client saves C7 after the grid was loaded
    score("s1", "C7", "Y", {4.0, 4.0});

    upload();
    EXPECT_EQ(seams.questions, QStringList{u("是否将以上成绩进行上传！")});
    // The 2 counts C1 and C6. The refused entries are grouped by reason, one line each.
    EXPECT_EQ(seams.message_texts(),
              (QStringList{u("上传成功（2)"), u("以下参赛编号的成绩未上传：\n成绩不是数字：C4\n"
                                                  "组别不是九个组别之一：C5\n成绩已由他人保存：C7")}));

    // column by column
    db::Rows c1 = record("C1");
    ASSERT_EQ(c1.row_count(), 1);
    EXPECT_EQ(c1.text("yhm"), "s1");
    EXPECT_EQ(c1.text("xsxm"), u("完整' or 1=1 #"));
    EXPECT_EQ(c1.text("xb"), u("男"));
    EXPECT_EQ(c1.integer("zb"), 1);
    EXPECT_EQ(c1.text("lbdm"), "A");
    EXPECT_EQ(c1.real("cj1"), 9.5);
    // Typed as " 8 ": the blanks around a score do not reach the record.
    EXPECT_EQ(c1.real("cj2"), 8.0);
    EXPECT_TRUE(c1.is_null("cj3"));
    EXPECT_EQ(c1.date_time("scrq"), QDateTime(QDate(2026, 5, 1), QTime(9, 30)));
    EXPECT_EQ(c1.text("scyh"), "caipan1");
    EXPECT_EQ(c1.text("sfyx"), "Y");
    // the open record is completed, not doubled
    db::Rows c6 = record("C6");
    // A count of 1 shows that the open record was updated; an insert beside it would give 2.
    EXPECT_EQ(c6.integer("n"), 1);
    EXPECT_EQ(c6.real("cj1"), 6.5);
    EXPECT_EQ(c6.real("cj2"), 7.5);
    EXPECT_EQ(c6.text("sfyx"), "Y");
    // saved records untouched
    EXPECT_EQ(record("C3").real("cj1"), 5.0);
    EXPECT_TRUE(record("C3").is_null("cj2"));
    EXPECT_EQ(record("C7").real("cj1"), 4.0);
    EXPECT_EQ(record("C7").integer("n"), 1);
    for (const char* none : {"C2", "C4", "C5"}) EXPECT_EQ(record(none).row_count(), 0) << none;
    // The four are C1 and C6 from this upload and C3 and C7 from the fixture's score() calls.
    EXPECT_EQ(admin.query("select count(*) as n from wq_cjb").integer("n"), 4);

    // the reload: stored rows locked, what was not stored still typed
    EXPECT_TRUE(p.score_cells_locked(row_of("C1")));
    EXPECT_TRUE(p.score_cells_locked(row_of("C6")));
    EXPECT_TRUE(p.score_cells_locked(row_of("C7")));
    // The other client's 4 and 4 replace the 1 and 1 typed here, because the reload shows what is
    // stored. Refused or incomplete rows have no record to show, so their typed text is kept.
    EXPECT_EQ(typed("C7"), (QStringList{"4", "4"}));
    EXPECT_EQ(typed("C4"), (QStringList{"abc", "1"}));
    EXPECT_EQ(typed("C2"), (QStringList{"7", ""}));
    EXPECT_EQ(typed("C5"), (QStringList{"3", "4"}));
    EXPECT_FALSE(p.score_cells_locked(row_of("C4")));

    // a second upload stores nothing more: no count, only the names
    seams.messages.clear();
    upload();
    // C7 is locked since the reload and is not tried again, so it is no longer named. C4 and C5
    // still hold the same text and are refused again.
    EXPECT_EQ(seams.message_texts(),
              QStringList{u("以下参赛编号的成绩未上传：\n成绩不是数字：C4\n组别不是九个组别之一：C5")});
    EXPECT_EQ(admin.query("select count(*) as n from wq_cjb").integer("n"), 4);
}

// 1e308 is a valid double and passes as a number, but a 4-byte real ends near 3.4028235e38 on
// either side of zero. One such score refuses the whole row: the 1 beside 1e308 and the 2 beside
// -3.5e38 are not stored either.
TEST_F(ScoreUploadTest, ScoresBeyondAFourByteRealAreNamedAndNeverStored) {
    form("r1", u("范围学校"), kUnit, 1);
    entry("r1", "R1", u("太大"), u("男"));
    entry("r1", "R2", u("负大"), u("女"));
    entry("r1", "R3", u("最大"), u("男"));
    ScoreEntryPage& p = open_item();
    type_scores("R1", {"1e308", "1"});
    type_scores("R2", {"2", "-3.5e38"});
    type_scores("R3", {"3.4e38", "3.4028235e38"});  // the largest 4-byte real's own text still fits
    upload();
    EXPECT_EQ(seams.message_texts(),
              (QStringList{u("上传成功（1)"), u("以下参赛编号的成绩未上传：\n成绩的数值超出可保存的范围：R1、R2")}));
    EXPECT_EQ(record("R1").row_count(), 0);
    EXPECT_EQ(record("R2").row_count(), 0);
    // Exact equality holds only when the value comes back as the decimal 3.4e38. The nearest
    // 4-byte real widened to a double would differ.
    EXPECT_EQ(record("R3").real("cj1"), 3.4e38);
    // These texts come from the stored values after the reload, hence the e+38 that nobody typed.
    // R1 below keeps its text as typed.
    EXPECT_EQ(typed("R3"), (QStringList{"3.4e+38", "3.4028235e+38"}));
    EXPECT_TRUE(p.score_cells_locked(row_of("R3")));
    EXPECT_EQ(typed("R1"), (QStringList{"1e308", "1"}));
}

TEST_F(ScoreUploadTest, ChecksBeforeAskingAndNothingToStore) {
    form("s1", u("甲校"), kUnit);
    entry("s1", "E1", u("人"), u("男"));
    struct Case {
        const char* what;
        const char* category;
        const char* item;
        QString message;
    } cases[] = {
        {"no category", nullptr, nullptr, u("请先选择模型类别！")},
        {"no item", "A", nullptr, u("请先选择模型项目！")},
        {"nobody listed", "A", "I5", u("当前项目无人员参赛，不能上传！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seams.messages.clear();
        ScoreEntryPage& p = open_page();
        // A null leaves that list unpicked, so each case gets one check further than the one
        // before.
        if (c.category) pick(p.category_list, c.category);
        if (c.item) pick(p.item_list, c.item);
        click(p.upload_button);
        EXPECT_FALSE(p.upload_running());
        EXPECT_EQ(seams.message_texts(), QStringList{c.message});
        // The questions are not cleared between cases, so this also shows that no earlier case
        // asked one.
        EXPECT_TRUE(seams.questions.isEmpty());
    }
    // cancelled: nothing happens
    ScoreEntryPage& p = open_item();
    type_scores("E1", {"1", "2"});
    // This single no is used up by the next click. The upload() further down finds the queue empty
    // again and gets a yes.
    seams.answers.push_back(false);
    seams.messages.clear();
    click(p.upload_button);
    EXPECT_FALSE(p.upload_running());
    EXPECT_EQ(p.upload_button->text(), u("上传成绩"));
    EXPECT_EQ(admin.query("select count(*) as n from wq_cjb").integer("n"), 0);
    // no complete row: no message, no reload, the typed text stays
    type_scores("E1", {"1", " "});
    // The blank second score counts as missing, so the row is incomplete and nothing is sent. The
    // lone space still in the cell afterwards shows that no reload rewrote it.
    upload();
    EXPECT_TRUE(seams.messages.empty());
    EXPECT_EQ(typed("E1"), (QStringList{"1", " "}));
    EXPECT_EQ(admin.query("select count(*) as n from wq_cjb").integer("n"), 0);
}

TEST_F(ScoreUploadTest, RecordCreatedWhileTheUploadRunsIsRefusedByTheKey) {
    form("s1", u("甲校"), kUnit);
    for (const char* n : {"K1", "K2", "K3"}) entry("s1", n, u("人"), u("男"));
    ScoreEntryPage& p = open_item();
    for (const char* n : {"K1", "K2", "K3"}) type_scores(n, {"1", "2"});
    // Another client creates K2 in a transaction it commits while the upload
    // runs: the upload's read cannot see it, its insert waits for the key and
    // is then refused.
    db::Session other;
    ASSERT_TRUE(other.connect(*settings_));
    // Declared after the session, so it is destroyed before the session it works on.
    auto transaction = std::make_unique<db::Transaction>(other);
    ASSERT_TRUE(transaction->begin());
    ASSERT_TRUE(other.execute(db::Statement(
        "insert into wq_cjb (yhm,sfzh,lbdm,mxxm,sfyx,cj1,cj2) values ('s1','K2','A','I2','Y',9,9)")).ok);
    // The commit runs from this thread's event loop about 500 ms later, so the timer has to be set
    // before upload() starts to wait. It captures the transaction by reference, which is valid
    // because both live until the test ends.
    QTimer::singleShot(500, [&] { transaction->commit(); });
    upload();
    EXPECT_EQ(seams.message_texts(), (QStringList{u("上传成功（2)"), u("以下参赛编号的成绩未上传：\n成绩已由他人保存：K2")}));
    // K1 and K3 from the upload and K2 from the other client.
    EXPECT_EQ(admin.query("select count(*) as n from wq_cjb").integer("n"), 3);
    EXPECT_EQ(record("K2").real("cj1"), 9.0);
    EXPECT_EQ(record("K1").real("cj2"), 2.0);
    // The other client's 9 and 9 have replaced the typed 1 and 2.
    EXPECT_EQ(typed("K2"), (QStringList{"9", "9"}));
    EXPECT_TRUE(p.score_cells_locked(row_of("K2")));
}

// One row the server refuses among many: the others are still stored, and
// only that row is named.
TEST_F(ScoreUploadTest, ARowTheServerRefusesIsNamedAndTheOthersAreStored) {
    form("s1", u("甲校"), kUnit);
    for (const char* n : {"E1", "E2", "E3", "E4"}) entry("s1", n, u("人"), u("男"));
    // An open record without scores makes the upload of E4 an update, while E1 to E3 are inserts.
    // Both ways of writing therefore meet a refusal, which is why there are two triggers.
    score("s1", "E4", "N", {});
    ASSERT_TRUE(admin.execute("create trigger refuse_e2 before insert on wq_cjb for each row "
                              "if new.sfzh='E2' then signal sqlstate '45000' set message_text='refused'; end if")
                    .ok);
    ASSERT_TRUE(admin.execute("create trigger refuse_e4 before update on wq_cjb for each row "
                              "if new.sfzh='E4' and new.cj1=13 then signal sqlstate '45000' set message_text='refused'; "
                              "end if")
                    .ok);
    ScoreEntryPage& p = open_item();
    for (const char* n : {"E1", "E2", "E3"}) type_scores(n, {"1", "2"});
    type_scores("E4", {"13", "2"});
    upload();
    // Dropped before the checks, since a failed assertion further down would leave the triggers in
    // the database the other tests of the suite use.
    admin.execute("drop trigger refuse_e2");
    admin.execute("drop trigger refuse_e4");
    // The refused update is named before the refused insert, so E4 stands ahead of E2. The count
    // of 2 is E1 and E3.
    EXPECT_EQ(seams.message_texts(),
              (QStringList{u("上传成功（2)"), u("以下参赛编号的成绩未上传：\n服务器未能保存：E4、E2")}));
    EXPECT_EQ(record("E1").real("cj2"), 2.0);
    EXPECT_EQ(record("E3").real("cj1"), 1.0);
    EXPECT_EQ(record("E2").row_count(), 0);
    // The open record of E4 is still there, without scores: the refused update changed nothing.
    EXPECT_TRUE(record("E4").is_null("cj1"));
    EXPECT_FALSE(p.score_cells_locked(row_of("E2")));
    EXPECT_TRUE(p.score_cells_locked(row_of("E3")));
}

TEST_F(ScoreUploadTest, ServerGoneCountsNothingAndNamesEveryRow) {
    form("s1", u("甲校"), kUnit);
    entry("s1", "G1", u("人"), u("男"));
    entry("s1", "G2", u("人"), u("女"));
    ScoreEntryPage& p = open_item();
    type_scores("G1", {"1", "2"});
    type_scores("G2", {"3", "4"});
    // Closed only after the grid is loaded and filled, so the upload itself is the first to meet
    // the lost connection. The admin connection stays open for the count at the end.
    g_db.close();
    upload();
    // With nothing stored there is no success message at all, not one with a count of 0.
    EXPECT_EQ(seams.message_texts(), QStringList{u("以下参赛编号的成绩未上传：\n服务器未能保存：G1、G2")});
    EXPECT_EQ(typed("G2"), (QStringList{"3", "4"}));
    EXPECT_FALSE(p.score_cells_locked(1));
    EXPECT_EQ(admin.query("select count(*) as n from wq_cjb").integer("n"), 0);
}

}  // namespace
