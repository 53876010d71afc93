// The dialogs that correct a stored individual or team result, opened on
// their keys: what they show, what one save stores, and the saves that fail.

#include "score_entry_fixture.h"

#include "platform/ui/grid_cells.h"
#include "scoring/score_edit_dialog.h"
#include "scoring/team_score_edit_dialog.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTest>

namespace {

using namespace score_entry_testing;

// The messages of the individual dialog. The team dialog has a success text of its own, 修改成功！, and
// shows nothing when a save fails.
const QString kSaved = u("修改成功!!!");
const QString kNotSaved = u("修改不成功!!!");

// Opens the dialogs directly on a key, without the page. Tests connect g_db before building a
// dialog and use the separate admin connection to prepare records and to read back what was
// stored. SetUp gives school s1 two records of item I2: P1 is saved (Y) and P2 is not (N).
class ScoreEditDialogsTest : public ScoreEntryFixture {
protected:
    static void SetUpTestSuite() { make_database("score_edit_dialogs"); }
    static void TearDownTestSuite() { drop_database(); }

    void SetUp() override {
        ScoreEntryFixture::SetUp();
        form("s1", u("第一实验小学"), kUnit, 1);
        entry("s1", "P1", u("张三"), u("男"));
        entry("s1", "P2", u("李四"), u("女"));
        result("P1", "Y", 9.1, 17.3, 2, u("二等奖"), 2);
        result("P2", "N", 1, 1, 0, "", 0);
    }
    void result(const QString& sfzh, const QString& sfyx, double cj1, double cj2, int pm, const QString& jjm,
                int jjh, const QString& mxxm = "I2") {
        // cj3 and cj11 get the same fixed values in each record, 33 and 26.4. The item has two
        // scores, so the dialog has no cells for them and a save that touched them would show up
        // in stored().
        insert_row(admin, "wq_cjb", {{"yhm", "s1"}, {"sfzh", sfzh}, {"lbdm", "A"}, {"mxxm", mxxm}, {"sfyx", sfyx},
                                     {"cj1", cj1}, {"cj2", cj2}, {"cj3", 33.0}, {"cj11", 26.4}, {"pm", pm},
                                     {"jjm", jjm}, {"jjh", jjh}});
    }
    // The stored columns of one record, as texts.
    QStringList stored(const QString& sfzh, const QString& columns = "cj1,cj2,cj3,cj11,pm,jjm,jjh") {
        // The column list becomes part of the SQL text, while the participant number is bound as a
        // parameter.
        db::Rows rows = admin.query(db::Statement(db::Sql::trusted("select " + columns +
                                                                   " from wq_cjb where yhm='s1' and sfzh=?"),
                                                  {sfzh}));
        QStringList out;
        // A missing record gives an empty list, which tests use to tell a deleted record from one
        // with empty values.
        if (rows.row_count() == 0) return out;
        // The number of columns is taken from the commas: "ttmch,ttmc,ttjj,ttjjh" has three, so
        // four texts are read. An expression with a comma of its own would break this count.
        for (int c = 0; c < columns.count(',') + 1; ++c) out << rows.row(0).text(c);
        return out;
    }
    static QStringList row_texts(QTableWidget* g, int r) {
        QStringList out;
        for (int c = 0; c < g->columnCount(); ++c) out << cell_text(g, r, c);
        return out;
    }
    // The dialogs' grids have a header in row 0 and one data row, so the column is all a test has
    // to give.
    static void set(QTableWidget* g, int c, const QString& text) { controls::cell_at(g, 1, c)->setText(text); }

    ScoreEditKey key(const QString& sfzh, const QString& mxxm = "I2") { return {"A", mxxm, "s1", sfzh}; }
};

TEST_F(ScoreEditDialogsTest, EditDialogShowsTheSavedRecordAsTheStatisticsGridDoes) {
    g_db.connect(*settings_);
    ScoreEditDialog d(key("P1"), u("张三"));
    EXPECT_EQ(d.windowTitle(), u("张三的成绩修改"));
    EXPECT_EQ(d.size(), QSize(884, 176));
    QTableWidget* g = find<QTableWidget>(&d, "ScoreEditGrid");
    ASSERT_EQ(g->rowCount(), 2);
    EXPECT_EQ(row_texts(g, 0), (QStringList{u("序号"), u("参赛编号"), u("姓名"), u("性别"), u("单位"), u("组别"),
                                            u("成绩1"), u("时间1"), u("排名"), u("奖级"), u("奖号")}));
    EXPECT_EQ(row_texts(g, 1), (QStringList{"1", "P1", u("张三"), u("男"), u("第一实验小学"), u("小学"), "9.1",
                                            "17.3", "2", u("二等奖"), "2"}));
    EXPECT_EQ(controls::frozen_rows(g), 1);
    EXPECT_EQ(controls::frozen_columns(g), 4);
    // Columns 0 to 5 say who the record belongs to and are locked. Columns 6 to 10, the two
    // scores, the rank, the award and the award number, can be edited, and the last three of them
    // are also coloured.
    for (int c = 0; c < 6; ++c) EXPECT_TRUE(controls::is_cell_locked(g, 1, c)) << c;
    for (int c = 6; c < 11; ++c) EXPECT_FALSE(controls::is_cell_locked(g, 1, c)) << c;
    for (int c = 8; c < 11; ++c) EXPECT_EQ(cell_background(g, 1, c), QColor(128, 224, 0)) << c;

    // An unsaved record ('N') is not shown: the row stays empty, and saving fails.
    ScoreEditDialog unsaved(key("P2"), u("李四"));
    QTableWidget* e = find<QTableWidget>(&unsaved, "ScoreEditGrid");
    // Eleven empty texts, one for each column: not even the participant's name is filled in,
    // although it was passed to the dialog for its title.
    EXPECT_EQ(row_texts(e, 1), QStringList(11, QString()));
    click(find<QPushButton>(&unsaved, u("修改_按钮1")));
    EXPECT_EQ(seams.message_texts(), QStringList{kNotSaved});
    // Rejected is also the result of a QDialog that has not been closed, so this says that the
    // save did not accept it, not that it was closed.
    EXPECT_EQ(unsaved.result(), QDialog::Rejected);
    EXPECT_FALSE(unsaved.saved());
}

TEST_F(ScoreEditDialogsTest, SaveStoresScoresRankAndAwardInOneRecordOnly) {
    g_db.connect(*settings_);
    // Shares school and participant with the edited record and differs in the item alone, so a
    // save that left the item out of its condition would change this rank of 7.
    result("P1", "Y", 5, 5, 7, u("三等奖"), 3, "I5");  // the same participant in another item
    ScoreEditDialog d(key("P1"), u("张三"));
    QTableWidget* g = d.grid;
    set(g, 6, " 8.25");
    set(g, 7, "-1");
    set(g, 8, "1");
    // Quotes and a backslash would break or alter an SQL text they were pasted into, and 運 is a
    // traditional character that GBK can hold. The award must be stored unchanged.
    const QString award = u("一'等\"奖運\\");
    set(g, 9, award);
    set(g, 10, "3");
    click(d.save_button);
    EXPECT_EQ(seams.message_texts(), QStringList{kSaved});
    EXPECT_EQ(d.result(), QDialog::Accepted);
    ASSERT_TRUE(d.saved());
    // saved() hands back the texts as stored: the blank typed before 8.25 is gone.
    EXPECT_EQ(d.saved()->scores, (QStringList{"8.25", "-1"}));
    EXPECT_EQ(d.saved()->rank, "1");
    EXPECT_EQ(d.saved()->award, award);
    // cj3 and the composite score keep their values
    EXPECT_EQ(stored("P1", "cj1,cj2,cj3,cj11,pm,jjm,jjh"), (QStringList{"8.25", "-1", "33", "26.4", "1", award, "3"}));
    EXPECT_EQ(admin.query("select pm from wq_cjb where sfzh='P1' and mxxm='I5'").text("pm"), "7");
    EXPECT_EQ(stored("P2"), (QStringList{"1", "1", "33", "26.4", "0", "", "0"}));

    // Saving without a change stores the same again and still succeeds.
    seams.messages.clear();
    ScoreEditDialog again(key("P1"), u("张三"));
    click(again.save_button);
    EXPECT_EQ(seams.message_texts(), QStringList{kSaved});
    EXPECT_EQ(stored("P1").mid(0, 2), (QStringList{"8.25", "-1"}));
}

TEST_F(ScoreEditDialogsTest, SavesThatFailStoreNothingAndSaySo) {
    g_db.connect(*settings_);
    const QStringList before = stored("P1");
    // Columns are those of the grid: 6 and 7 are scores, 8 the rank, 9 the award, 10 the award
    // number. The deleting case has to stay last, because the others need the record of P1 to
    // exist.
    struct Case {
        const char* what;
        int column;
        QString text;
        bool delete_first = false;
    } cases[] = {
        {"empty score", 6, ""},
        {"score that is no number", 7, "abc"},
        {"rank that is no whole number", 8, "2.5"},
        {"empty award number", 10, ""},
        {"award name GBK cannot keep", 9, u("一等奖€")},
        {"record deleted meanwhile", 6, "1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seams.messages.clear();
        // A new dialog for each case starts from the stored record again, so one case's bad text
        // cannot cause the failure of the next.
        ScoreEditDialog d(key("P1"), u("张三"));
        set(d.grid, c.column, c.text);
        // Runs after the dialog has read the record and before it saves, as when somebody else
        // deletes it in between. The save must notice that there is no record left to change.
        if (c.delete_first) admin.execute("delete from wq_cjb where sfzh='P1' and mxxm='I2'");
        click(d.save_button);
        EXPECT_EQ(seams.message_texts(), QStringList{kNotSaved});
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_FALSE(d.saved());
        // After the deletion the list has to be empty: the failed save must not insert the record
        // again.
        EXPECT_EQ(stored("P1"), c.delete_first ? QStringList() : before);
    }
}

TEST_F(ScoreEditDialogsTest, HeadersFollowTheItemsScoreSettings) {
    g_db.connect(*settings_);
    item("A", "I0", u("无成绩数"), 0, 1, u("a|b"));
    ScoreEditDialog d(key("P1", "I0"), u("张三"));
    // Six fixed columns, no score and the three for rank, award and award number make 9; the item
    // with two scores has 11.
    EXPECT_EQ(d.grid->columnCount(), 9);
    EXPECT_EQ(row_texts(d.grid, 0).mid(6), (QStringList{u("排名"), u("奖级"), u("奖号")}));
    click(d.save_button);
    // P1 has no record in item I0, so there is nothing to change and the save fails.
    EXPECT_EQ(seams.message_texts(), QStringList{kNotSaved});

    // Titles without "|" head the columns as on the statistics grid: all of
    // them raw-score titles, then the one empty composite title.
    item("A", "IB", u("无分隔"), 3, 1, u("甲,乙"));
    ScoreEditDialog bare(key("P1", "IB"), u("张三"));
    // The title list is 甲, 乙 and an empty composite title, three titles for three columns. The
    // third heading is therefore empty and not a numbered one.
    EXPECT_EQ(row_texts(bare.grid, 0).mid(6, 3), (QStringList{u("甲"), u("乙"), ""}));
    item("A", "IC", u("少标题"), 3, 1, u("甲|总"));
    ScoreEditDialog few(key("P1", "IC"), u("张三"));
    // Here the list has two titles, 甲 and then 总, for three columns. The column left without a
    // title is headed by its position, 成绩3.
    EXPECT_EQ(row_texts(few.grid, 0).mid(6, 3), (QStringList{u("甲"), u("总"), u("成绩3")}));
}

// Adds two teams of the same school in item I5, in groups 1 and 2, so that a save for one can be
// checked against the other. ttmch is the rank sum, ttmc the place, ttjj the award and ttjjh the
// award number; the members of a team carry equal values.
class TeamScoreEditDialogTest : public ScoreEditDialogsTest {
protected:
    // A team member's record of school s1 in group zb.
    void member(const QString& sfzh, int zb, int ttmch, int ttmc, const QString& ttjj, int ttjjh) {
        insert_row(admin, "wq_cjb", {{"yhm", "s1"}, {"sfzh", sfzh}, {"lbdm", "A"}, {"mxxm", "I5"}, {"zb", zb},
                                     {"sfyx", "Y"}, {"ttmch", ttmch}, {"ttmc", ttmc}, {"ttjj", ttjj},
                                     {"ttjjh", ttjjh}});
    }
    QStringList team(const QString& sfzh) { return stored(sfzh, "ttmch,ttmc,ttjj,ttjjh"); }
    // The key names one member, not the group. The dialog finds the group from that member's
    // record and the save then applies to the whole team.
    TeamScoreEditKey team_key(const QString& sfzh) { return {"A", "I5", "s1", sfzh}; }

    void SetUp() override {
        // Must come first: it creates the form of school s1, whose name the dialog shows.
        ScoreEditDialogsTest::SetUp();
        member("G1a", 1, 5, 1, u("一等奖"), 1);
        member("G1b", 1, 5, 1, u("一等奖"), 1);
        member("G2a", 2, 9, 3, u("三等奖"), 3);
        member("G2b", 2, 9, 3, u("三等奖"), 3);
        member("G2x", 2, 0, 0, "", 0);  // not a member
        // When an ASSERT fails in SetUp, googletest skips the test body, so no dialog is opened
        // without a connection.
        ASSERT_TRUE(g_db.connect(*settings_));
    }
};

TEST_F(TeamScoreEditDialogTest, OnlyTheClickedMembersGroupChangesAndTheAwardNumberStays) {
    TeamScoreEditDialog d(team_key("G2b"));
    EXPECT_EQ(d.windowTitle(), u("修改团体成绩"));
    EXPECT_EQ(d.size(), QSize(533, 161));
    QTableWidget* g = find<QTableWidget>(&d, "TeamScoreEditGrid");
    EXPECT_EQ(row_texts(g, 0), (QStringList{u("单位"), u("组别"), u("名次和"), u("团体名次"), u("团体奖级"),
                                            u("用户名")}));
    EXPECT_EQ(row_texts(g, 1), (QStringList{u("第一实验小学"), u("初中"), "9", "3", u("三等奖"), "s1"}));
    EXPECT_TRUE(controls::is_cell_locked(g, 1, 1));
    // The account column may be hidden or have no width; either way the user does not see it,
    // while its text stays in the grid.
    EXPECT_TRUE(g->isColumnHidden(5) || g->columnWidth(5) == 0);
    set(g, 0, u("改了名字"));  // not saved
    set(g, 2, "4");
    set(g, 3, "2");
    set(g, 4, u("二等'奖"));
    click(d.save_button);
    EXPECT_EQ(seams.message_texts(), QStringList{u("修改成功！")});
    EXPECT_EQ(d.result(), QDialog::Accepted);
    ASSERT_TRUE(d.saved());
    // The group was not typed or shown as a number: it comes from the record of G2b.
    EXPECT_EQ(d.saved()->zb, 2);
    EXPECT_EQ(d.saved()->rank_sum, "4");
    EXPECT_EQ(d.saved()->place, "2");
    EXPECT_EQ(d.saved()->award, u("二等'奖"));
    // Both members get the new values although the dialog was opened on G2b alone. The award
    // number keeps its 3, as the grid has no column for it.
    for (const char* sfzh : {"G2a", "G2b"}) EXPECT_EQ(team(sfzh), (QStringList{"4", "2", u("二等'奖"), "3"}));
    for (const char* sfzh : {"G1a", "G1b"}) EXPECT_EQ(team(sfzh), (QStringList{"5", "1", u("一等奖"), "1"}));
    // Same school, item and group, but a rank sum of 0: such a record is left out of the update.
    EXPECT_EQ(team("G2x"), (QStringList{"0", "0", "", "0"}));
    // The school name can be typed over in the grid, but it belongs to the form, and the save does
    // not write it there.
    EXPECT_EQ(admin.query("select xx from wq_bmxxb where yhm='s1'").text("xx"), u("第一实验小学"));
}

TEST_F(TeamScoreEditDialogTest, FailedSavesAreSilentAndKeepTheDialogOpen) {
    // reset holds an SQL statement to run between opening and saving. That case has to stay last:
    // it sets the rank sums of the G1 team to 0, and the check after the loop needs the team in
    // that state.
    struct Case {
        const char* what;
        int column;
        QString text;
        const char* reset = nullptr;
    } cases[] = {
        {"place that is no number", 3, "x"},
        {"empty rank value", 2, ""},
        {"award GBK cannot keep", 4, u("€")},
        {"team reset meanwhile", 2, "4", "update wq_cjb set ttmch=0 where sfzh like 'G1%'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TeamScoreEditDialog d(team_key("G1a"));
        set(d.grid, c.column, c.text);
        if (c.reset) {
            // Without the update the save would succeed, so the test stops here if the statement
            // fails.
            ASSERT_TRUE(admin.execute(db::Sql::trusted(c.reset)).ok);
        }
        click(d.save_button);
        EXPECT_TRUE(seams.messages.empty());
        EXPECT_NE(d.result(), QDialog::Accepted);
        EXPECT_FALSE(d.saved());
        // The reset changes the record itself, so a comparison with the original values makes
        // sense only for the other cases.
        if (!c.reset) {
            EXPECT_EQ(team("G1a"), (QStringList{"5", "1", u("一等奖"), "1"}));
        }
    }
    EXPECT_EQ(team("G2a"), (QStringList{"9", "3", u("三等奖"), "3"}));

    // A team no longer there shows no school and zeros, and cannot be saved.
    TeamScoreEditDialog gone(team_key("G1a"));
    // The last case left G1a with a rank sum of 0, which means no team. The school, group, award
    // and account are empty, and the rank sum and place show 0.
    EXPECT_EQ(row_texts(gone.grid, 1), (QStringList{"", "", "0", "0", "", ""}));
    click(gone.save_button);
    EXPECT_TRUE(seams.messages.empty());
    EXPECT_FALSE(gone.saved());
}

}  // namespace

// Shown on screen, the grid's narrow columns keep their widths (性别 35).
TEST_F(ScoreEditDialogsTest, NarrowColumnsShowAtTheirOwnWidths) {
    g_db.connect(*settings_);
    ScoreEditDialog d(key("P1"), u("张三"));
    d.show();
    // The widths are read once the window is really on screen, because showing a header can change
    // its section sizes, for instance by applying a minimum width to narrow columns.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QTableWidget* g = find<QTableWidget>(&d, "ScoreEditGrid");
    const int widths[] = {40, 100, 60, 35, 180, 40, 55, 55, 40, 80, 40};
    // Stops the test if the number of columns differs, as the loop indexes the eleven widths by
    // column.
    ASSERT_EQ(g->columnCount(), 11);
    for (int c = 0; c < 11; ++c) EXPECT_EQ(g->horizontalHeader()->sectionSize(c), widths[c]) << c;
}
