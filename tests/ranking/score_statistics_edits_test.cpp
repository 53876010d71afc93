// Editing and deleting one stored result from the score-statistics page:
// the dialogs opened on the held or double-clicked row, what they copy back
// into the grids, and the deletion with its renumbering.

#include "app/app_fixture.h"
#include "ranking/score_statistics_page.h"
#include "scoring/score_edit_dialog.h"
#include "scoring/team_score_edit_dialog.h"
#include "platform/ui/grid_cells.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>

using namespace app_testing;

namespace {

// The cells are counted through the model, so a hidden column is read as well; expected rows of
// the individual grid therefore end with the account name. The same helper reads row 1 of the
// dialogs' grids, whose column counts differ from the page's.
QStringList row_of(QTableView* grid, int r) {
    QStringList out;
    for (int c = 0; c < grid->model()->columnCount(); ++c) out << cell_text(grid, r, c);
    return out;
}

// One database serves the whole suite, and each test gets a new page. Test rows are written
// through the admin client while the page works through g_db, so a check by admin sees what really
// reached the server. Questions and messages are collected in seams instead of being answered by
// hand; once a test's queued answers are used up, a question counts as accepted.
class ScoreStatisticsEditsTest : public AppFixture {
protected:
    static void SetUpTestSuite() { make_database("score_statistics_edits"); }
    static void TearDownTestSuite() { drop_database(); }

    // Item I2 has two raw scores and one composite title, which fixes the column numbers used
    // below: 0 to 5 describe the participant, 6 and 7 are raw scores, 8 is the composite, 9 the
    // rank, 10 the award and 11 the account. The connection has to exist before the page is built;
    // if it fails, the assertion leaves SetUp and page stays null.
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(g_db.connect(*settings_));
        insert_row(admin, "wq_mxlb", {{"lbdm", "A"}, {"lbmc", u("甲类")}, {"sfqy", "Y"}});
        insert_row(admin, "wq_mxxm", {{"lbdm", "A"}, {"mxxm", "I2"}, {"xmmc", u("二次")}, {"cjtjf", "Y"},
                                      {"cjs", 2}, {"cjbt", u("成绩1,时间1|总分")}});
        insert_row(admin, "wq_bmxxb", {{"yhm", "s1"}, {"mxlb", "A"}, {"xx", u("第一小学")}, {"zb", 1}});
        insert_row(admin, "wq_bmxxb", {{"yhm", "s2"}, {"mxlb", "A"}, {"xx", u("第二小学")}, {"zb", 1}});
        page = std::make_unique<ScoreStatisticsPage>();
        page->show();
    }
    // The page goes first, while the base fixture is still set up. Left to the destructor of this
    // class, it would outlive AppFixture::TearDown.
    void TearDown() override {
        page.reset();
        AppFixture::TearDown();
    }

    // An entry with its saved record: rank pm, both raw scores pm + 0.5, a
    // composite score, a team rank value (0: no team) in group zb.
    void result(const QString& yhm, const QString& sfzh, int pm, int zb = 1, int ttmch = 0, int ttmc = 0,
                const QString& ttjj = "") {
        // Both tables get the same account, category, item and participant number. The composite
        // is the sum of the two raw scores: pm 2 gives 2.5, 2.5 and 5. The ttmc argument fills the
        // team award number as well as the team rank.
        insert_row(admin, "wq_xsbm", {{"yhm", yhm}, {"lbdm", "A"}, {"mxxm", "I2"}, {"sfzh", sfzh},
                                      {"xsxm", u("学生") + sfzh}, {"xb", u("男")}, {"zb", zb}});
        insert_row(admin, "wq_cjb", {{"yhm", yhm}, {"lbdm", "A"}, {"mxxm", "I2"}, {"sfzh", sfzh}, {"zb", zb},
                                     {"sfyx", "Y"}, {"cj1", pm + 0.5}, {"cj2", pm + 0.5}, {"cj11", 2 * pm + 1.0},
                                     {"pm", pm}, {"jjm", u("三等奖")}, {"jjh", 3}, {"ttmch", ttmch},
                                     {"ttmc", ttmc}, {"ttjj", ttjj}, {"ttjjh", ttmc}});
    }
    // The order matters: entering the page drops the choices of an earlier visit, and the item
    // list has rows only after a category is chosen.
    void open_item() {
        page->enter_page();
        pick(page->category_list, "A");
        pick(page->item_list, "I2");
    }
    // The code in column 0 must match exactly. A missing code is recorded as a failure, but the
    // test goes on with the old choice, so later failures may only follow from this one.
    static void pick(QTreeWidget* list, const QString& code) {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == code) return list->setCurrentItem(list->topLevelItem(i));
        ADD_FAILURE() << "no row " << code.toStdString();
    }
    // Emitting the signal alone would not move the cursor as a real double click does. The cursor
    // is set first because the page takes its held row from it.
    static void double_click(controls::Grid* grid, int r) {
        grid->setCurrentCell(r, 1);
        emit grid->cellDoubleClicked(r, 1);
    }
    controls::Grid* grid() const { return page->individual_grid; }
    qint64 records() { return admin.query("select count(*) as n from wq_cjb").integer("n"); }

    std::unique_ptr<ScoreStatisticsPage> page;
};

// The edits put 9.1 and 10 in the raw cells, yet the composite is expected to stay at P2's stored
// 5: the dialog's save does not add the scores up again. Rows 1 and 3 are read beforehand to show
// that the copy back touches row 2 alone.
TEST_F(ScoreStatisticsEditsTest, DoubleClickEditsTheRowAndCopiesScoresRankAndAward) {
    for (int i = 1; i <= 3; ++i) result("s1", QString("P%1").arg(i), i);
    open_item();
    ASSERT_EQ(grid()->rowCount(), 4);
    const QStringList first = row_of(grid(), 1), third = row_of(grid(), 3);
    QString caption;
    // The callback is registered before the double click, since the modal dialog blocks that call
    // until it closes. Clicking save inside the callback is what lets the test continue.
    when_modal_opens<ScoreEditDialog>([&](ScoreEditDialog& d) {
        caption = d.windowTitle();
        controls::cell_at(d.grid, 1, 6)->setText("9.1");
        controls::cell_at(d.grid, 1, 7)->setText("10");
        controls::cell_at(d.grid, 1, d.rank_column())->setText("1");
        controls::cell_at(d.grid, 1, d.award_column())->setText(u("一等奖"));
        controls::cell_at(d.grid, 1, d.award_number_column())->setText("1");
        click(d.save_button);
    });
    double_click(grid(), 2);
    EXPECT_EQ(ScoreStatisticsPage::state.g_score_stats_row, 2);
    EXPECT_EQ(caption, u("学生P2的成绩修改"));
    EXPECT_EQ(seams.message_texts(), QStringList{u("修改成功!!!")});
    // 序号..组别, scores, the composite (unchanged), 名次, 奖级, 用户名
    EXPECT_EQ(row_of(grid(), 2), (QStringList{"2", "P2", u("学生P2"), u("男"), u("第一小学"), u("小学"), "9.1", "10",
                                              "5", "1", u("一等奖"), "s1"}));
    EXPECT_EQ(row_of(grid(), 1), first);
    EXPECT_EQ(row_of(grid(), 3), third);
    EXPECT_EQ(admin.query("select cj1,cj2,cj11,pm,jjm,jjh from wq_cjb where sfzh='P2'").text("jjh"), "1");
}

TEST_F(ScoreStatisticsEditsTest, HeldRowOutsideTheDataRowsOpensAnEmptyDialogThatSavesNothing) {
    result("s1", "P1", 1);
    open_item();
    const QStringList before = row_of(grid(), 1);
    // With one record the grid has rows 0 and 1, so 0 is the header and 7 lies past the end. The
    // held row is set directly, because moving the cursor could not give it the value 7.
    for (int held : {0, 7}) {
        SCOPED_TRACE(held);
        seams.messages.clear();
        ScoreStatisticsPage::state.g_score_stats_row = held;
        QStringList shown;
        QString caption;
        when_modal_opens<ScoreEditDialog>([&](ScoreEditDialog& d) {
            caption = d.windowTitle();
            shown = row_of(d.grid, 1);
            click(d.save_button);
        });
        click(page->edit_selected_score_button);
        // Without a data row the caption carries the column title in place of a participant's
        // name, and the dialog's eleven cells are blank. Saving then reports failure, as no record
        // matches.
        EXPECT_EQ(caption, u("姓名的成绩修改"));
        EXPECT_EQ(shown, QStringList(11, QString()));
        EXPECT_EQ(seams.message_texts(), QStringList{u("修改不成功!!!")});
        EXPECT_EQ(row_of(grid(), 1), before);
    }
}

TEST_F(ScoreStatisticsEditsTest, RecordDeletedWhileTheDialogIsOpenCopiesNothing) {
    result("s1", "P1", 1);
    open_item();
    const QStringList before = row_of(grid(), 1);
    when_modal_opens<ScoreEditDialog>([&](ScoreEditDialog& d) {
        controls::cell_at(d.grid, 1, 6)->setText("99");
        // The record disappears between the opening of the dialog and its save. The save finds
        // nothing to change, so the typed 99 must not appear in the page's grid, which goes on
        // showing the values loaded earlier.
        admin.execute("delete from wq_cjb");
        click(d.save_button);
    });
    double_click(grid(), 1);
    EXPECT_EQ(seams.message_texts(), QStringList{u("修改不成功!!!")});
    EXPECT_EQ(row_of(grid(), 1), before);
}

TEST_F(ScoreStatisticsEditsTest, ButtonsWaitForAnItemOfThisVisit) {
    result("s1", "P1", 1);
    page->enter_page();
    pick(page->category_list, "A");
    EXPECT_FALSE(page->edit_selected_score_button->isEnabled());
    EXPECT_FALSE(page->delete_selected_score_button->isEnabled());
    pick(page->item_list, "I2");
    EXPECT_TRUE(page->edit_selected_score_button->isEnabled());
    EXPECT_TRUE(page->delete_selected_score_button->isEnabled());
}

TEST_F(ScoreStatisticsEditsTest, DeletingTheThirdOfFiveRenumbersAndHoldsTheRowAbove) {
    for (int i = 1; i <= 5; ++i) result("s1", QString("P%1").arg(i), i);
    open_item();
    grid()->setCurrentCell(3, 1);
    // The single queued answer refuses the first question. The second click finds the queue empty
    // and is accepted, so the same row is first kept and then deleted.
    seams.answers = {false};
    click(page->delete_selected_score_button);
    EXPECT_EQ(seams.questions, QStringList{u("是否真的要删除当前P3,的成绩吗?!!!")});
    EXPECT_EQ(grid()->rowCount(), 6);
    EXPECT_EQ(records(), 5);

    click(page->delete_selected_score_button);  // OK
    EXPECT_TRUE(seams.messages.empty());
    ASSERT_EQ(grid()->rowCount(), 5);
    QStringList numbers, participants;
    for (int r = 1; r < 5; ++r) numbers << cell_text(grid(), r, 0), participants << cell_text(grid(), r, 1);
    EXPECT_EQ(numbers, (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(participants, (QStringList{"P1", "P2", "P4", "P5"}));
    // Row 3 held P3. After the deletion the cursor and the held row both stand on row 2, P2, and
    // not on P4, which has moved up into row 3.
    EXPECT_EQ(grid()->currentRow(), 2);
    EXPECT_EQ(ScoreStatisticsPage::state.g_score_stats_row, 2);
    EXPECT_EQ(admin.query("select count(*) as n from wq_cjb where sfzh='P3'").integer("n"), 0);
    EXPECT_EQ(admin.query("select count(*) as n from wq_xsbm where sfzh='P3'").integer("n"), 1);  // the entry stays
}

TEST_F(ScoreStatisticsEditsTest, DeletionRefusesWithoutADataRowAndFailsSilently) {
    result("s1", "P1", 1);
    result("s1", "P2", 2);
    struct Case {
        const char* what;
        std::function<void()> prepare;
        QString message;  // empty: none
    } cases[] = {
        {"no current row", [&] { grid()->setCurrentCell(-1, -1); }, u("请选择要删除成绩的行！")},
        {"held row past the grid",
         [&] {
             grid()->setCurrentCell(1, 1);
             ScoreStatisticsPage::state.g_score_stats_row = 9;
         },
         u("请选择要删除成绩的行！")},
        {"held header row",
         [&] {
             grid()->setCurrentCell(1, 1);
             ScoreStatisticsPage::state.g_score_stats_row = 0;
         },
         u("请选择要删除成绩的行！")},
        {"header only",
         [&] {
             grid()->setRowCount(1);
             grid()->setCurrentCell(0, 1);
         },
         u("当前竞赛成绩为空表，不得删除！")},
        {"deleted meanwhile",
         [&] {
             grid()->setCurrentCell(1, 1);
             admin.execute("delete from wq_cjb where sfzh='P1'");
         },
         QString()},
    };
    // Each case starts from a newly loaded grid, which undoes the shortened grid and the odd held
    // rows of the case before. The case that deletes P1 from the table comes last, because
    // reloading cannot bring that record back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open_item();
        seams.messages.clear();
        c.prepare();
        const int rows = grid()->rowCount();
        // Counted after the preparation, so that a record removed there by the admin client is not
        // mistaken for one deleted by the page.
        const qint64 before = records();
        click(page->delete_selected_score_button);
        EXPECT_EQ(seams.message_texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(grid()->rowCount(), rows);
        EXPECT_EQ(records(), before);
    }
}

// G1 and G2 share the account but not the group, while H2a shares the group with G2 but not the
// account. An edit that matched on only one of the two would therefore change a team it should
// leave alone.
TEST_F(ScoreStatisticsEditsTest, TeamEditChangesOnlyTheClickedMembersGroup) {
    result("s1", "G1a", 1, 1, 3, 1, u("一等奖"));
    result("s1", "G1b", 2, 1, 3, 1, u("一等奖"));
    result("s1", "G2a", 3, 2, 7, 2, u("二等奖"));
    result("s1", "G2b", 4, 2, 7, 2, u("二等奖"));
    result("s2", "H2a", 5, 2, 9, 3, u("三等奖"));
    open_item();
    page->results_tab->setCurrentIndex(1);
    controls::Grid* team = page->team_grid;
    ASSERT_EQ(team->rowCount(), 6);
    int clicked = -1;
    // The row is looked up by participant number, so the test does not depend on the order in
    // which the team grid lists its members.
    for (int r = 1; r < team->rowCount(); ++r)
        if (cell_text(team, r, 0) == "G2b") clicked = r;
    QStringList shown;
    when_modal_opens<TeamScoreEditDialog>([&](TeamScoreEditDialog& d) {
        shown = row_of(d.grid, 1);
        controls::cell_at(d.grid, 1, 2)->setText("6");
        controls::cell_at(d.grid, 1, 3)->setText("1");
        controls::cell_at(d.grid, 1, 4)->setText(u("一等奖"));
        click(d.save_button);
    });
    double_click(team, clicked);
    EXPECT_EQ(ScoreStatisticsPage::state.g_team_stats_row, clicked);
    EXPECT_EQ(shown, (QStringList{u("第一小学"), u("初中"), "7", "2", u("二等奖"), "s1"}));
    EXPECT_EQ(seams.message_texts(), QStringList{u("修改成功！")});
    for (int r = 1; r < team->rowCount(); ++r) {
        const QString member = cell_text(team, r, 0);
        SCOPED_TRACE(member.toStdString());
        QStringList team_cells{cell_text(team, r, 6), cell_text(team, r, 7), cell_text(team, r, 8)};
        if (member.startsWith("G2"))
            EXPECT_EQ(team_cells, (QStringList{"6", "1", u("一等奖")}));
        else if (member.startsWith("G1"))
            EXPECT_EQ(team_cells, (QStringList{"3", "1", u("一等奖")}));
        else
            EXPECT_EQ(team_cells, (QStringList{"9", "3", u("三等奖")}));
    }
    // The stored team award number stays 2 although the award text was changed. The dialog's row
    // has no cell for it: its six cells are school, group, rank sum, team rank, award and account.
    EXPECT_EQ(admin.query("select ttmch,ttjjh from wq_cjb where sfzh='G2a'").text("ttjjh"), "2");
    EXPECT_EQ(admin.query("select ttmch from wq_cjb where sfzh='G1a'").text("ttmch"), "3");
}

}  // namespace
