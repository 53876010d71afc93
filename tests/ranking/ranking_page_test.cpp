// Ranking, team results and team places through the score-statistics page on
// the real server, with the score records inserted directly: what each run
// writes, what it leaves, its messages, and that a failed or refused run
// leaves the table as it was.

#include "app/app_fixture.h"
#include "model/code_tables.h"
#include "ranking/score_statistics_page.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

#include <chrono>
#include <future>
#include <map>
#include <thread>

using namespace app_testing;

namespace {

using Extra = std::vector<std::pair<QString, db::Value>>;
using Values = std::map<QString, QString>;  // participant number -> columns joined by ","

// Column names, marks and bound values are built in step, so value i belongs to mark i. Table and
// column names go into the SQL text as they are and must come from the tests themselves. A failed
// assertion here ends this helper but not its caller: the test is marked failed and runs on
// without the row.
void insert(db::Session& session, const QString& table, const Extra& columns) {
    QStringList names, marks;
    db::Values values;
    for (const auto& [n, v] : columns) names << n, marks << "?", values.push_back(v);
    db::Outcome o = session.execute(db::Statement(
        db::Sql::trusted("insert into " + table + " (" + names.join(',') + ") values (" + marks.join(',') + ")"),
        values));
    ASSERT_TRUE(o.ok) << o.error.toStdString();
}

// The columns with the given values in place of, or after, their own.
Extra with(Extra columns, const Extra& values) {
    // Replacing a default in place keeps a column from being named twice, which the server would
    // refuse in an insert. Given {"pmfs", "cj11"}, the default "cj11 desc" is overwritten;
    // {"sftt", "Y"} has no default and is appended.
    for (const auto& v : values) {
        auto same = std::find_if(columns.begin(), columns.end(), [&](const auto& c) { return c.first == v.first; });
        if (same != columns.end()) same->second = v.second;
        else columns.push_back(v);
    }
    return columns;
}

// "pm,jjh,jjm" of a rank and award level.
QString award(int rank, int level) {
    // Indexed by the award level, so the level must lie in 0 to 3. Level 0 has an empty name:
    // award(4, 0) gives "4,0," with the last comma kept, which is how values() joins an empty jjm.
    static const char* names[] = {"", "一等奖", "二等奖", "三等奖"};
    return QString("%1,%2,").arg(rank).arg(level) + u(names[level]);
}

}  // namespace

// Gives each test a page working through g_db, while the test inserts and reads back through
// admin. Because the two are separate connections, what values() and score_table() see is what the
// page's run has committed, and they still work after a test closes g_db.
class RankingPage : public AppFixture {
protected:
    // The derived suites inherit this pair, so the database is made and dropped once around each
    // suite, not around each test. Anything a test leaves in it outside the base fixture's own
    // clean-up, such as a trigger, can reach the next test.
    static void SetUpTestSuite() { make_database("ranking_page"); }
    static void TearDownTestSuite() { drop_database(); }

    // The category is inserted before the page exists, so open_item() can find its row in the
    // list. Item, registrations and records are left to the test.
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(g_db.connect(*settings_));
        insert(admin, "wq_mxlb", {{"lbdm", category}, {"lbmc", u("甲类")}, {"sfqy", "Y"}});
        page = std::make_unique<ScoreStatisticsPage>();
        page->resize(1024, 630);
        page->show();
    }
    // Reverse of SetUp: the page is destroyed before the base fixture takes down what was set up
    // ahead of it.
    void TearDown() override {
        page.reset();
        AppFixture::TearDown();
    }

    // Item X1 with one raw and one composite score and these settings.
    void item(const Extra& settings) {
        // The settings passed in win over these defaults. pmfs1 and pmfs2, the scope and partition
        // of the lists, are not among them, so a test that leaves them out runs on the table's own
        // column defaults.
        insert(admin, "wq_mxxm",
               with({{"lbdm", category}, {"mxxm", "X1"}, {"xmmc", u("项目一")}, {"cjtjf", "Y"}, {"cjs", 1},
                     {"cjbt", u("成绩|综合")}, {"pmfs", "cj11 desc"}, {"jjbl1", 10}, {"jjbl2", 30}, {"jjbl3", 60}},
                    settings));
    }
    // A registration ties an account to its school and unit, which scopes 2 and 3 need to build
    // their lists. Its zb need not match that of the records: RankingScopes registers s2 and s3
    // with zb 1 and still expects their group 2 records to be ranked.
    void form(const QString& yhm, const QString& school, const QString& unit, int zb = 1) {
        insert(admin, "wq_bmxxb", {{"yhm", yhm}, {"mxlb", category}, {"xx", school}, {"zb", zb}, {"dddw", unit}});
    }
    // A saved score record of X1 with its entry; extra columns of the record.
    void record(const QString& yhm, const QString& sfzh, int zb, const QString& sex, double cj11,
                const Extra& extra = {}) {
        // Entry and score row carry the same account, category, item and participant number. The
        // extra columns go to the score row alone, and cj1 and cj11 start out with the same value.
        insert(admin, "wq_xsbm", {{"yhm", yhm}, {"lbdm", category}, {"mxxm", "X1"}, {"sfzh", sfzh},
                                  {"xsxm", u("学生") + sfzh}, {"xb", sex}, {"zb", zb}});
        insert(admin, "wq_cjb",
               with({{"yhm", yhm}, {"lbdm", category}, {"mxxm", "X1"}, {"sfzh", sfzh}, {"xsxm", u("学生") + sfzh},
                     {"xb", sex}, {"zb", zb}, {"sfyx", "Y"}, {"cj1", cj11}, {"cj11", cj11}},
                    extra));
    }

    // The category has to be current before the item is looked up in the item list. The final
    // assertion stops this helper if no item was chosen, so a failure shows here first rather than
    // as a puzzling result later.
    void open_item() {
        page->enter_page();
        choose_row(page->category_list, category);
        choose_row(page->item_list, "X1");
        ASSERT_TRUE(page->has_chosen_item());
    }
    void choose_row(QTreeWidget* list, const QString& code) {
        // Column 0 of both lists holds the code. Returning on the first match keeps the failure
        // below for a code that is not listed.
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == code) return list->setCurrentItem(list->topLevelItem(i));
        ADD_FAILURE() << "no row " << code.toStdString();
    }

    // Keyed by participant number, so the order of the rows does not matter, but a test must give
    // its records different numbers even across schools, or the later row replaces the earlier
    // one. Column 0 is that key, hence the cells start at 1.
    Values values(const char* columns) {
        Values out;
        db::Rows rows = admin.query(db::Statement(
            db::Sql::trusted(QString("select sfzh,") + columns + " from wq_cjb where lbdm=? and mxxm='X1'"), {category}));
        for (const db::Row& r : rows) {
            QStringList cells;
            for (int c = 1; c < rows.column_count(); ++c) cells << r.text(c);
            out[r.text("sfzh")] = cells.join(',');
        }
        return out;
    }
    // Every stored score row, every column.
    QStringList score_table() {
        // NULL is written out as a word so that a change between NULL and an empty text shows up
        // as a difference. The fixed order makes two snapshots comparable line by line. The count
        // of 45 has to keep step with the table, or further columns would go uncompared.
        QStringList out;
        for (const db::Row& r : admin.query("select * from wq_cjb order by lbdm,mxxm,yhm,sfzh")) {
            QStringList cells;
            for (int c = 0; c < 45; ++c) cells << (r.is_null(c) ? "NULL" : r.text(c));
            out << cells.join('|');
        }
        return out;
    }

    const QString category = "A";
    std::unique_ptr<ScoreStatisticsPage> page;
};

// Seven records: schools s1, s2 at unit U1, s3 at U2, s4 without a
// registration; groups 1 and 2, both sexes. Every record holds an earlier
// rank and award.
class RankingScopes : public RankingPage {
protected:
    // The school names hold quotes, a backslash and SQL text, so a run that pasted them into a
    // statement would fail or select the wrong rows. Rank 9 cannot come out of a ranking of seven
    // records, so a row still showing 9 was not written.
    void SetUp() override {
        RankingPage::SetUp();
        form("s1", u("学'校\\一"), "U1");
        form("s2", u("運\"校 or 1=1 #"), "U1");
        form("s3", u("三校"), "U2");
        const Extra stale{{"pm", 9}, {"jjh", 3}, {"jjm", u("三等奖")}};
        record("s1", "p1", 1, u("男"), 90, stale);
        record("s1", "p2", 1, u("女"), 80, stale);
        record("s2", "p3", 1, u("男"), 70, stale);
        record("s2", "p4", 2, u("男"), 60, stale);
        record("s3", "p5", 2, u("女"), 50, stale);
        record("s3", "p6", 1, u("男"), 40, stale);
        record("s4", "p7", 1, u("男"), 95, stale);
    }
};

TEST_F(RankingScopes, EachScopeAndPartitionRanksItsListsAndLeavesTheRest) {
    const QString untouched = award(9, 3);
    // Award levels expected by list length, from first to last: one record gets 0; two get 2,0;
    // three get 2,3,0; four get 1,2,3,0; five get 1,2,3,3,0. For example, scope 1 with partition 1
    // puts p7, p1, p3 and p6 in one list, so p7 has 1,1 and p6 has 4,0.
    struct Case {
        int scope, partition;
        std::vector<QString> p1_to_p7;
        QString count;
    };
    // Percentages 10/30/60 give every list here the small-list rule.
    const Case cases[] = {
        // (1 男) p7 p1 p3 p6; (1 女) p2; (2 男) p4; (2 女) p5
        {1, 1, {award(2, 2), award(1, 0), award(3, 3), award(1, 0), award(1, 0), award(4, 0), award(1, 1)}, "7"},
        // group 1: p7 p1 p2 p3 p6; group 2: p4 p5
        {1, 2, {award(2, 2), award(3, 3), award(4, 3), award(1, 2), award(2, 0), award(5, 0), award(1, 1)}, "7"},
        // 男: p7 p1 p3 p4 p6; 女: p2 p5
        {1, 3, {award(2, 2), award(1, 2), award(3, 3), award(4, 3), award(2, 0), award(5, 0), award(1, 1)}, "7"},
        // p7's school has no registration: in no list under scopes 2 and 3.
        // (U1 1 男) p1 p3, the rest alone
        {2, 1, {award(1, 2), award(1, 0), award(2, 0), award(1, 0), award(1, 0), award(1, 0), untouched}, "6"},
        // (U1 1) p1 p2 p3
        {2, 2, {award(1, 2), award(2, 3), award(3, 0), award(1, 0), award(1, 0), award(1, 0), untouched}, "6"},
        // (U1 男) p1 p3 p4
        {2, 3, {award(1, 2), award(1, 0), award(2, 3), award(3, 0), award(1, 0), award(1, 0), untouched}, "6"},
        {3, 1, {award(1, 0), award(1, 0), award(1, 0), award(1, 0), award(1, 0), award(1, 0), untouched}, "6"},
        // (s1 1) p1 p2
        {3, 2, {award(1, 2), award(2, 0), award(1, 0), award(1, 0), award(1, 0), award(1, 0), untouched}, "6"},
        // (s2 男) p3 p4
        {3, 3, {award(1, 0), award(1, 0), award(1, 2), award(2, 0), award(1, 0), award(1, 0), untouched}, "6"},
        // Unknown scope or partition: nothing.
        {0, 1, {untouched, untouched, untouched, untouched, untouched, untouched, untouched}, "0"},
        {1, 4, {untouched, untouched, untouched, untouched, untouched, untouched, untouched}, "0"},
    };
    // One item serves the whole table of cases; the loop changes just its scope and partition.
    item({});
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("scope %1 partition %2").arg(c.scope).arg(c.partition).toStdString());
        // Puts the earlier rank and award back before each case. Without it, the rows expected as
        // untouched would still hold what the previous case wrote.
        admin.execute("update wq_cjb set pm=9,jjh=3,jjm='三等奖'");
        admin.execute(db::Statement("update wq_mxxm set pmfs1=?,pmfs2=?", {c.scope, c.partition}));
        open_item();
        seams.messages.clear();
        seams.questions.clear();
        click(page->rank_results_button);
        EXPECT_EQ(seams.questions, QStringList{u("是否要对当前项目：X1、项目一，进行排名吗？")});
        // The message is the bare number of records ranked: 7 when p7 belongs to a list, 6 when
        // its missing registration keeps it out, 0 for an unknown scope or partition.
        EXPECT_EQ(seams.message_texts(), QStringList{c.count});
        EXPECT_TRUE(page->ranking_progress_label->text().isEmpty());
        Values expected;
        for (int i = 0; i < 7; ++i) expected[QString("p%1").arg(i + 1)] = c.p1_to_p7[size_t(i)];
        EXPECT_EQ(values("pm,jjh,jjm"), expected);
        // The grid is reloaded with the new ranks (p7 has no registration
        // and is not listed).
        controls::Grid* grid = page->individual_grid;
        // Row 0 is the heading, so six listed participants make seven rows. The loop below
        // therefore starts at 1.
        ASSERT_EQ(grid->rowCount(), 7);
        // Column 1 of the grid is the participant number and column 8 the rank. The first section
        // of an expected "2,2,二等奖" is its rank, "2".
        for (int r = 1; r < grid->rowCount(); ++r)
            EXPECT_EQ(cell_text(grid, r, 8), expected[cell_text(grid, r, 1)].section(',', 0, 0)) << r;
    }
}

TEST_F(RankingScopes, OrdersThatDoNotParseWriteNothingAndSayWhy) {
    struct Case {
        QString order;
        QString message;  // empty: the warning
    };
    // The refused orders cover a subquery, a second statement, a comment mark, a column outside
    // the accepted ones, seven terms with cj11 repeated, a trailing comma and a word that is no
    // direction. An empty or blank order is a different case: it is accepted and ranks 0 records.
    const Case cases[] = {
        {"cj11 DESC,(select sleep(5))", ""},
        {"cj11 DESC;delete from wq_cjb", ""},
        {"cj11 DESC#", ""},
        {"cj17 DESC", ""},
        {"cj11 desc,cj12 desc,cj13 desc,cj14 desc,cj15 desc,cj16 desc,cj11 asc", ""},
        {"cj11 DESC,", ""},
        {"cj11 up", ""},
        // Empty: nothing to rank by, so nothing is written.
        {"", "0"},
        {"  ", "0"},
    };
    item({});
    // One snapshot before the loop is enough, because no case may change the score table; a write
    // by an early case would also fail the cases after it.
    const QStringList before = score_table();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order.toStdString());
        admin.execute(db::Statement("update wq_mxxm set pmfs=?", {c.order}));
        open_item();
        seams.messages.clear();
        click(page->rank_results_button);
        // Must be fatal, since last_message() below relies on a message being there.
        ASSERT_EQ(seams.messages.size(), 1u);
        // Just the fixed start of the warning is compared. What follows the opening bracket is the
        // reason, which differs with the order.
        if (c.message.isEmpty())
            EXPECT_TRUE(seams.last_message().startsWith(u("项目X1、项目一的排名方式不能使用（")))
                << seams.last_message().toStdString();
        else
            EXPECT_EQ(seams.last_message(), c.message);
        EXPECT_TRUE(page->ranking_progress_label->text().isEmpty());
        EXPECT_EQ(score_table(), before);
    }
}

TEST_F(RankingScopes, AStoredOrderWithoutDirectionsRanksAscending) {
    // Scope 1 with partition 2 makes one list per group over the whole competition, so p7 is
    // ranked although its school has no registration.
    item({{"pmfs", "cj11"}, {"pmfs1", 1}, {"pmfs2", 2}});
    open_item();
    click(page->rank_results_button);
    EXPECT_EQ(seams.message_texts(), QStringList{"7"});
    // group 1 from the lowest: p6 40, p3 70, p2 80, p1 90, p7 95; group 2: p5 50, p4 60
    const Values ranks = values("pm");
    const Values expected{{"p1", "4"}, {"p2", "3"}, {"p3", "2"}, {"p4", "2"},
                          {"p5", "1"}, {"p6", "1"}, {"p7", "5"}};
    EXPECT_EQ(ranks, expected);
}

TEST_F(RankingScopes, ACompositeScoreBeyondAFourByteRealRanksNothingAndNamesTheItem) {
    item({});
    // 1e39 fits the column but is above the largest four-byte real, about 3.4e38, so it has no
    // single-precision value to compare ties with. One such record among seven must stop the run
    // for the whole item, not just for p3.
    admin.execute("update wq_cjb set cj11=1e39 where sfzh='p3'");
    const QStringList before = score_table();
    open_item();
    click(page->rank_results_button);
    EXPECT_EQ(seams.message_texts(), QStringList{u("项目X1、项目一的综合成绩超出可保存的数值范围，没有写入任何排名。"
                                                   "请改正该项目的成绩或公式，重新统计综合成绩后再排名。")});
    EXPECT_TRUE(page->ranking_progress_label->text().isEmpty());
    EXPECT_EQ(score_table(), before);
}

TEST_F(RankingScopes, CancelAFailedWriteOrTheServerGoneLeaveTheTableAsItWas) {
    item({});
    const QStringList before = score_table();
    // Keys left from an earlier visit name no item of this one.
    open_item();
    // Entering the page again drops the chosen item. The button slots and the two functions that
    // do the work are then called directly, so that each is shown to stop by itself, without a
    // question or a message.
    page->enter_page();
    page->on_rank_results_button_clicked();
    page->rank_item_results("cj11 desc", 1, 1);
    page->on_team_results_button_clicked();
    page->compute_team_results(1, 0, 0, "cj11 desc");
    page->on_team_places_button_clicked();
    EXPECT_TRUE(seams.questions.isEmpty());
    EXPECT_TRUE(seams.messages.empty());
    EXPECT_EQ(score_table(), before);

    open_item();
    // One queued answer refuses one question. The click further down is asked again and goes
    // ahead.
    seams.answers = {false};
    click(page->rank_results_button);
    EXPECT_TRUE(seams.messages.empty());
    EXPECT_EQ(score_table(), before);

    // One record's update refused: the whole run is rolled back, and says so.
    ASSERT_TRUE(admin.execute("create trigger refuse_rank before update on wq_cjb for each row "
                              "begin if new.sfzh='p6' then signal sqlstate '45000'; end if; end")
                    .ok);
    click(page->rank_results_button);
    // Dropped at once, before the checks: the trigger would go on refusing updates of p6 for later
    // tests in the same database.
    admin.execute("drop trigger refuse_rank");
    EXPECT_EQ(seams.message_texts(), QStringList{u("成绩排名失败，排名未作任何修改。")});
    EXPECT_TRUE(page->ranking_progress_label->text().isEmpty());
    EXPECT_EQ(score_table(), before);

    // Closes the page's connection alone. The admin session stays open, so the table can still be
    // read for the last comparison.
    g_db.close();
    seams.messages.clear();
    click(page->rank_results_button);
    click(page->team_results_button);
    click(page->team_places_button);
    // Each run says once that the server cannot be reached.
    EXPECT_EQ(seams.message_texts(), QStringList(3, u("无法连接到数据库服务器，请稍后重试。")));
    EXPECT_TRUE(page->ranking_progress_label->text().isEmpty());
    EXPECT_EQ(score_table(), before);
}

TEST_F(RankingScopes, ASecondClientWritingTheItemMakesTheRankingWaitForIt) {
    item({{"pmfs1", 1}, {"pmfs2", 3}});
    open_item();
    // Another client raises p6 to the top and holds its lock for a while.
    std::promise<void> locked;
    // The second client needs a session and transaction of its own, since a row lock blocks other
    // connections but not the one that holds it.
    std::thread other([&] {
        db::Session session;
        ASSERT_TRUE(session.connect(*settings_));
        db::Transaction t(session);
        ASSERT_TRUE(t.begin());
        session.execute("update wq_cjb set cj11=99 where sfzh='p6'");
        // Signalled after the update and before the commit, so the click below starts while the
        // lock on p6 is held.
        locked.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        t.commit();
    });
    locked.get_future().wait();
    // The run has to wait here until the other client commits. A plain snapshot read would not
    // wait: it would still see p6 at 40 and place it fifth of the five boys instead of first.
    click(page->rank_results_button);
    // Joined before the results are checked, and in any case before the thread object goes out of
    // scope, which would otherwise end the program.
    other.join();
    EXPECT_EQ(seams.message_texts(), QStringList{"7"});
    // 男: p6 (99) p7 p1 p3 p4
    EXPECT_EQ(values("pm").at("p6"), "1");
    EXPECT_EQ(values("pm").at("p7"), "2");
}

TEST_F(RankingPage, ListsAreTheServersEqualValuesAndTiesCompareSinglePrecision) {
    // Units "U1" and "u1 " are one unit to the server's collation.
    form("s1", "S1", "U1");
    form("s2", "S2", "u1 ");
    // Scope 2 and partition 3 list by unit and sex, so all five records share a list only if both
    // spellings of the unit count as equal. The order in mixed case must be accepted as well.
    item({{"pmfs1", 2}, {"pmfs2", 3}, {"pmfs", "CJ11 Desc"}});
    record("s1", "p1", 1, u("男"), 9.5);
    // Near 9.5 neighbouring four-byte reals lie about 0.00000095 apart, so 9.50000001 rounds to
    // 9.5 and ties with p1. As eight-byte values the two would differ, and p1 would drop to rank
    // 3.
    record("s2", "p2", 1, u("男"), 9.50000001);
    record("s1", "p3", 1, u("男"), 9.501);
    record("s2", "p4", 1, u("男"), 9.0);
    // Not saved yet: hidden by the grid, ranked all the same.
    record("s2", "p5", 1, u("男"), 8.0, {{"sfyx", "N"}});
    open_item();
    // Tied records share a rank and its award, and the next rank skips ahead by their number: 1,
    // 2, 2, 4, 5.
    click(page->rank_results_button);
    EXPECT_EQ(seams.message_texts(), QStringList{"5"});
    // 9.501, then 9.5 and 9.50000001 tied, then 9.0 and 8.0: a list of 5.
    EXPECT_EQ(values("pm,jjh"),
              (Values{{"p1", "2,2"}, {"p2", "2,2"}, {"p3", "1,1"}, {"p4", "4,3"}, {"p5", "5,0"}}));
}

TEST_F(RankingPage, TheOrderSortsTiesCompareTheFirstCompositeScoresFromCj11) {
    form("s1", "S1", "U1");
    // The sort column and the tie column are made to disagree. p3 has the best cj11 but the lowest
    // cj12 and so comes last. If ties were compared on cj12, the ranks would be 1, 2, 3 instead of
    // 1, 1, 3.
    item({{"pmfs", "cj12 desc"}});
    record("s1", "p1", 1, u("男"), 5, {{"cj12", 3}});
    record("s1", "p2", 1, u("男"), 5, {{"cj12", 2}});
    record("s1", "p3", 1, u("男"), 6, {{"cj12", 1}});
    open_item();
    click(page->rank_results_button);
    // Sorted p1 p2 p3 by cj12; p2 ties p1 on cj11, p3 does not tie p2.
    EXPECT_EQ(values("pm"), (Values{{"p1", "1"}, {"p2", "1"}, {"p3", "3"}}));
}

TEST_F(RankingPage, AnItemBeyondOneStatementsPlaceholdersIsWrittenWhole) {
    // 14,001 records: the writes take two statements of at most 65,535
    // placeholders (five per record).
    item({});
    // Five copies of the digits 0 to 9 count from 1 to 100,000, cut off at 14,000. Number i gets
    // participant "00001" and so on and score i, so the ranking must come out exactly reversed.
    // The sex 'M' keeps these rows in a list apart from p0.
    db::Outcome filled = admin.execute(
        "insert into wq_cjb (yhm,sfzh,zb,xb,lbdm,mxxm,cj11,sfyx) "
        "with d (v) as (select 0 union all select 1 union all select 2 union all select 3 union all select 4 "
        "union all select 5 union all select 6 union all select 7 union all select 8 union all select 9), "
        "n (i) as (select a.v*10000+b.v*1000+c.v*100+e.v*10+f.v+1 from d a,d b,d c,d e,d f) "
        "select 's1',lpad(i,5,'0'),1,'M','A','X1',i,'Y' from n where i<=14000");
    // Fatal, because the statement counts and ranks below mean nothing without all the rows. With
    // p0 the write needs 14,001 x 5 = 70,005 placeholders, while one statement takes at most
    // 13,107 records.
    ASSERT_EQ(filled.affected_rows, 14000) << filled.error.toStdString();
    record("s2", "p0", 1, u("男"), 1);
    open_item();
    const quint64 before = g_db.statement_count();
    page->on_rank_results_button_clicked();
    // Settings, begin, percentages, read, the write (the rows as arrays in
    // one request, or two statements joined to their rows), commit; the grid.
    EXPECT_EQ(g_db.statement_count() - before, (g_db.takes_value_arrays() ? 6u : 7u) + 2u);
    EXPECT_EQ(seams.message_texts(), QStringList{"14001"});
    // Participant i must hold rank 14001 - i, so rank 1 belongs to "14000". The comparison yields
    // 1 or 0 per row, and its sum counts the rows in their right place.
    db::Rows check = admin.query("select count(*) as n,count(distinct pm) as ranks,min(pm) as first,"
                                 "max(pm) as last,sum(sfzh=lpad(14001-pm,5,'0')) as in_order from wq_cjb "
                                 "where xb='M'");
    EXPECT_EQ(check.integer("ranks"), 14000);
    EXPECT_EQ(check.integer("first"), 1);
    EXPECT_EQ(check.integer("last"), 14000);
    EXPECT_EQ(check.integer("in_order"), 14000);
    // p0 is the sole record of its sex, so it heads its own list in spite of the lowest score.
    EXPECT_EQ(values("pm").at("p0"), "1");
}

// Team results -------------------------------------------------------------------

TEST_F(RankingPage, TeamResultsFormMembersAndSumCompleteTeams) {
    struct Rec {
        const char* yhm;
        const char* sfzh;
        int zb;
        const char* sex;
        double cj11;
        int pm;
        Extra extra;
    };
    // The four expected columns are the position in the team, the two score sums and the sum of
    // the members' ranks. The sums are written to the members of a complete team alone; those of
    // an incomplete one keep their positions and whatever sums they had.
    struct Case {
        const char* name;
        Extra settings;
        std::vector<Rec> records;
        Values expected;  // ttpm,ttcj1,ttcj2,ttmch
        QStringList messages;
    };
    const Extra mixed3{{"sftt", "Y"}, {"hhtt", 3}};
    const Extra stale{{"ttcj1", 99}, {"ttmch", 7}};
    // In the first case s1's group 1 sums to 50+40+30=120 with ranks 1+2+3=6, and a4 and a5 are
    // left over. In the second, boys follow as m2, m3, m1 and girls as f1, f3, giving
    // 20+30+10+40+60=160 and ranks 0+1+3+2+4=10. That case is ranked by pm, so its unusable order
    // is not refused.
    const Case cases[] = {
        {"mixed teams of three in two groups",
         mixed3,
         {{"s1", "a1", 1, "男", 50, 1, {}}, {"s1", "a2", 1, "女", 40, 2, {}}, {"s1", "a3", 1, "男", 30, 3, {}},
          {"s1", "a4", 1, "女", 20, 4, {}}, {"s1", "a5", 1, "男", 10, 5, {}},
          {"s1", "b1", 2, "男", 50, 1, {}}, {"s1", "b2", 2, "男", 40, 2, {}},
          {"s2", "c1", 1, "女", 45, 1, {}}, {"s2", "c2", 1, "女", 35, 2, {}}, {"s2", "c3", 1, "男", 25, 3, {}}},
         {{"a1", "1,120,3,6"}, {"a2", "2,120,3,6"}, {"a3", "3,120,3,6"}, {"a4", "0,0,0,0"}, {"a5", "0,0,0,0"},
          {"b1", "1,0,0,0"}, {"b2", "2,0,0,0"},
          {"c1", "1,105,3,6"}, {"c2", "2,105,3,6"}, {"c3", "3,105,3,6"}},
         {u("统计团体成功！")}},
        {"per sex: three boys and two girls by rank, rank 0 first",
         {{"sftt", ""}, {"hhtt", 0}, {"boytt", 3}, {"girltt", 2}, {"pmfs", "not an order"}},
         {{"s1", "m1", 1, "男", 10, 3, {}}, {"s1", "m2", 1, "男", 20, 0, {}}, {"s1", "m3", 1, "男", 30, 1, {}},
          {"s1", "f1", 1, "女", 40, 2, {}}, {"s1", "f2", 1, "女", 50, 5, {}}, {"s1", "f3", 1, "女", 60, 4, {}},
          {"s2", "n1", 1, "男", 1, 1, {}}, {"s2", "n2", 1, "男", 1, 2, {}}, {"s2", "n3", 1, "男", 1, 3, {}},
          {"s2", "g1", 1, "女", 1, 4, {}}},
         {{"m1", "3,160,5,10"}, {"m2", "1,160,5,10"}, {"m3", "2,160,5,10"}, {"f1", "1,160,5,10"},
          {"f2", "0,0,0,0"}, {"f3", "2,160,5,10"},
          {"n1", "1,0,0,0"}, {"n2", "2,0,0,0"}, {"n3", "3,0,0,0"}, {"g1", "1,0,0,0"}},
         {u("统计团体成功！")}},
        {"a stale position makes the team incomplete; it keeps its sums",
         mixed3,
         {{"s1", "a1", 1, "男", 50, 1, stale}, {"s1", "a2", 1, "男", 40, 2, stale}, {"s1", "a3", 1, "男", 30, 3, stale},
          {"s1", "a4", 1, "男", 20, 4, {{"ttpm", 4}, {"ttcj1", 99}, {"ttmch", 7}}}},
         {{"a1", "1,99,0,7"}, {"a2", "2,99,0,7"}, {"a3", "3,99,0,7"}, {"a4", "4,99,0,7"}},
         {u("无团体队，统计团体不成功！")}},
        {"sizes no school fills",
         {{"sftt", "Y"}, {"hhtt", 5}},
         {{"s1", "a1", 1, "男", 50, 1, {}}, {"s1", "a2", 1, "男", 40, 2, {}}},
         {{"a1", "1,0,0,0"}, {"a2", "2,0,0,0"}},
         {u("无团体队，统计团体不成功！")}},
        {"no team results for the item",
         {{"sftt", "N"}, {"hhtt", 1}},
         {{"s1", "a1", 1, "男", 50, 1, {}}},
         {{"a1", "0,0,0,0"}},
         {u("当前项目团体成绩无需统计！")}},
        {"team size 0 forms nothing",
         {{"sftt", "Y"}, {"hhtt", 0}, {"boytt", 0}, {"girltt", 0}},
         {{"s1", "a1", 1, "男", 50, 1, {}}},
         {{"a1", "0,0,0,0"}},
         {u("无团体队，统计团体不成功！")}},
        {"mixed teams without an order",
         {{"sftt", "Y"}, {"hhtt", 1}, {"pmfs", ""}},
         {{"s1", "a1", 1, "男", 50, 1, {}}},
         {{"a1", "0,0,0,0"}},
         {u("无团体队，统计团体不成功！")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, since the cases reuse the same participants and the same item X1.
        admin.execute("delete from wq_cjb");
        admin.execute("delete from wq_xsbm");
        admin.execute("delete from wq_mxxm");
        item(c.settings);
        for (const Rec& r : c.records) {
            // cj12 is 1 in each record, so the second sum, ttcj2, equals the number of members
            // added up: 3 for a mixed team of three, 5 for three boys and two girls.
            Extra extra{{"pm", r.pm}, {"cj12", 1}};
            extra.insert(extra.end(), r.extra.begin(), r.extra.end());
            record(r.yhm, r.sfzh, r.zb, u(r.sex), r.cj11, extra);
        }
        open_item();
        seams.messages.clear();
        seams.questions.clear();
        click(page->team_results_button);
        EXPECT_EQ(seams.questions, QStringList{u("是否要对当前项目：X1、项目一，进行团体排名吗？")});
        EXPECT_EQ(seams.message_texts(), c.messages);
        EXPECT_EQ(values("ttpm,ttcj1,ttcj2,ttmch"), c.expected);
    }
}

TEST_F(RankingPage, TeamResultsRefuseAnOrderThatDoesNotParseAndStopWithoutSettings) {
    item({{"sftt", "Y"}, {"hhtt", 1}, {"pmfs", "cj11 desc;drop table wq_cjb"}});
    record("s1", "a1", 1, u("男"), 50);
    const QStringList before = score_table();
    open_item();
    click(page->team_results_button);
    ASSERT_EQ(seams.messages.size(), 1u);
    EXPECT_TRUE(seams.last_message().startsWith(u("项目X1、项目一的排名方式不能使用（")));
    EXPECT_EQ(score_table(), before);

    // The item deleted by another client: no settings, no message.
    admin.execute("delete from wq_mxxm");
    // The page still has X1 chosen although its row is gone, so the run gets as far as reading the
    // settings and ends there.
    seams.messages.clear();
    click(page->team_results_button);
    EXPECT_TRUE(seams.messages.empty());
    EXPECT_EQ(score_table(), before);

    // Cancel.
    seams.answers = {false};
    click(page->team_results_button);
    EXPECT_TRUE(seams.messages.empty());
}

// Team places ------------------------------------------------------------------------

TEST_F(RankingPage, TeamPlacesByTeamCountEveryTeamAwarded) {
    const QString first = u("一等奖"), second = u("二等奖"), third = u("三等奖");
    struct Case {
        int n;
        QStringList awards;  // by place
    };
    // The number of teams decides how many get each award: four teams split 1, 1 and 2, nine split
    // 2, 3 and 4, twelve split 2, 4 and 6. No team goes without one, unlike the last of a small
    // individual list.
    const Case cases[] = {
        {1, {first}},
        {2, {first, second}},
        {3, {first, second, third}},
        {4, {first, second, third, third}},
        {5, {first, second, second, third, third}},
        {6, {first, second, second, third, third, third}},
        {9, {first, first, second, second, second, third, third, third, third}},
        {12, {first, first, second, second, second, second, third, third, third, third, third, third}},
    };
    item({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        admin.execute("delete from wq_cjb");
        admin.execute("delete from wq_xsbm");
        // Team t has rank sum 100 - t: the last inserted is placed first.
        for (int t = 1; t <= c.n; ++t)
            record(QString("s%1").arg(t, 2, 10, QChar('0')), QString("p%1").arg(t), 1, u("男"), 1,
                   {{"ttmch", 100 - t}});
        // A record of the first school without a team rank value.
        record("s01", "x", 1, u("男"), 1);
        open_item();
        seams.messages.clear();
        click(page->team_places_button);
        EXPECT_TRUE(seams.questions.isEmpty());
        EXPECT_EQ(seams.message_texts(), QStringList{u("团体排名成功")});
        // x belongs to an account that is placed, but has no rank sum of its own, so it must keep
        // place 0 and an empty award.
        Values expected{{"x", "0,,0"}};
        for (int place = 1; place <= c.n; ++place) {
            // The level is taken from the award's name, so the table above needs to list the names
            // alone. With n = 4, place 1 belongs to p4, whose rank sum of 96 is the smallest.
            const int level = int(model::award_level::level_of(c.awards[place - 1]));
            expected[QString("p%1").arg(c.n + 1 - place)] =
                QString("%1,%2,%3").arg(place).arg(c.awards[place - 1]).arg(level);
        }
        EXPECT_EQ(values("ttmc,ttjj,ttjjh"), expected);
    }
}

TEST_F(RankingPage, TeamPlacesPerGroupBySmallestRankSumEqualSumsConsecutive) {
    item({});
    // Group 1: t2 and t3 tie at 5 (placed by account), t1's members hold 9
    // and, edited, 4: its smallest value places it first.
    record("t1", "a", 1, u("男"), 1, {{"ttmch", 9}});
    record("t1", "b", 1, u("男"), 1, {{"ttmch", 4}});
    // t3 is inserted ahead of t2, so following insertion order would place c before d. Equal sums
    // take places 2 and 3 here and are not shared, in contrast to the ranks of individuals.
    record("t3", "c", 1, u("男"), 1, {{"ttmch", 5}});
    record("t2", "d", 1, u("男"), 1, {{"ttmch", 5}});
    // Group 2: t1 alone.
    record("t1", "e", 2, u("男"), 1, {{"ttmch", 30}});
    open_item();
    click(page->team_places_button);
    EXPECT_EQ(seams.message_texts(), QStringList{u("团体排名成功")});
    // Both members of t1 in group 1 get its place, including the one holding 9. Places start again
    // in group 2, where a sum of 30 is first because it stands alone.
    EXPECT_EQ(values("ttmc,ttjj"), (Values{{"a", u("1,一等奖")}, {"b", u("1,一等奖")}, {"d", u("2,二等奖")},
                                           {"c", u("3,三等奖")}, {"e", u("1,一等奖")}}));
}

TEST_F(RankingPage, TeamPlacesWithoutTeamsOrWithAFailedWrite) {
    item({});
    // No rank sum is given, so there is no team to place, and the page says so instead of
    // reporting success.
    record("t1", "a", 1, u("男"), 1);
    open_item();
    click(page->team_places_button);
    EXPECT_EQ(seams.message_texts(), QStringList{u("无团体单位排名！！！")});

    admin.execute("update wq_cjb set ttmch=3");
    // t2 has the smaller sum and is placed ahead of t1. Refusing the update of a therefore also
    // tests that b, whose own update is allowed, does not keep a place.
    record("t2", "b", 1, u("男"), 1, {{"ttmch", 2}});
    const QStringList before = score_table();
    ASSERT_TRUE(admin.execute("create trigger refuse_place before update on wq_cjb for each row "
                              "begin if new.sfzh='a' then signal sqlstate '45000'; end if; end")
                    .ok);
    seams.messages.clear();
    click(page->team_places_button);
    admin.execute("drop trigger refuse_place");
    EXPECT_EQ(seams.message_texts(), QStringList{u("团体排名失败")});
    EXPECT_EQ(score_table(), before);
}

// The demo's team item --------------------------------------------------------------

class RankingDemo : public RankingPage {
protected:
    void SetUp() override {
        // Calls the base fixture directly and skips RankingPage::SetUp, because the demo script
        // brings its own category A, which the insert there would duplicate.
        AppFixture::SetUp();
        QFile demo(QStringLiteral(QELVANT_SOURCE_DIR "/schema/demo.sql"));
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
        // Loaded before the page is created, so the page starts with the demo's categories and
        // items in place.
        run_sql_script(*settings_, demo.readAll());
        ASSERT_TRUE(g_db.connect(*settings_));
        page = std::make_unique<ScoreStatisticsPage>();
        page->show();
    }
    // Reads the columns the three runs write, in a fixed order. The score sum is rounded to six
    // places, so a difference in the last digits of a floating-point sum does not count as a
    // change. The 11 cells match the columns selected.
    QStringList results(const QString& item) {
        QStringList out;
        for (const db::Row& r :
             admin.query(db::Statement("select yhm,sfzh,pm,jjh,jjm,ttpm,round(ttcj1,6) as s,ttmch,ttmc,ttjj,ttjjh "
                                       "from wq_cjb where lbdm='A' and mxxm=? order by yhm,sfzh",
                                       {item}))) {
            QStringList cells;
            for (int c = 0; c < 11; ++c) cells << r.text(c);
            out << cells.join('|');
        }
        return out;
    }
};

TEST_F(RankingDemo, TheRelayItemRanksFormsTeamsOfThreeAndPlacesThemAsStored) {
    const QStringList stored = results("A2");
    // Without this check an item missing from the demo would compare two empty lists and pass.
    ASSERT_EQ(stored.size(), 10);
    page->enter_page();
    choose_row(page->category_list, "A");
    choose_row(page->item_list, "A2");
    // The order matters: team results take the ranks the first run writes, and team places take
    // the rank sums the second run writes.
    click(page->rank_results_button);
    click(page->team_results_button);
    click(page->team_places_button);
    EXPECT_EQ(seams.message_texts(), (QStringList{"10", u("统计团体成功！"), u("团体排名成功")}));
    // Holds only if running over finished results gives the same ranks, awards, positions, sums
    // and places again.
    EXPECT_EQ(results("A2"), stored);
    page->results_tab->setCurrentIndex(1);
    // The two complete teams' six members.
    EXPECT_EQ(page->team_grid->rowCount(), 7);

    // A3 is stored as ranked too.
    const QStringList a3 = results("A3");
    // Changes the item without entering the page again, so the next run must take the newly chosen
    // item and not A2.
    choose_row(page->item_list, "A3");
    seams.messages.clear();
    click(page->rank_results_button);
    EXPECT_EQ(seams.message_texts(), QStringList{"1"});
    EXPECT_EQ(results("A3"), a3);
}
