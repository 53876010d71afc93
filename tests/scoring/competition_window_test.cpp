// The competition window against the real server, its stopwatch on a clock
// the tests move by hand: the round offered, the openers' checks, the
// stopwatch's display and stop texts, and what a submission stores, shows,
// composes and prints.

#include "score_entry_fixture.h"

#include "platform/print/text_job.h"
#include "platform/ui/grid_cells.h"
#include "platform/ui/stored_text_edit.h"
#include "scoring/competition_window.h"
#include "scoring/score_records.h"
#include "support/manual_clock.h"
#include "support/rival_client.h"

#include "pdf_reader.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <thread>


namespace {

using namespace score_entry_testing;
using scoring::CompetitionInputs;

// The background expected on a page grid cell after a round has been written back into it. It is
// checked together with the cell's lock, since a saved score is both greyed and closed to typing.
const QColor kGrey(230, 230, 230);

// Runs the competition window against a database made once for the suite. Tests put items, entries
// and records in place through the admin session, then either build a window directly from
// inputs() or let the page open it through with_window(). They read results back through admin,
// from the page's grid, from the collected messages and from the recorded print jobs.
class CompetitionWindowTest : public ScoreEntryFixture {
protected:
    static void SetUpTestSuite() { make_database("competition_window"); }
    static void TearDownTestSuite() { drop_database(); }

    void SetUp() override {
        ScoreEntryFixture::SetUp();
        // No test hands this object to the page or the window; receipts reach it just because it
        // exists. It has to be in place before a submission, and its list of jobs grows through
        // the whole test.
        jobs = std::make_unique<print::PdfTextJobs>(folder.path());
        // The school name holds a quote and a comment sign, and the participant's name used below
        // holds both kinds of quote. Both must come back unchanged in labels, receipt and record,
        // which fails if the text is ever pasted into a statement.
        form("s1", u("' or 1=1 #"), kUnit, 1);
    }
    void TearDown() override {
        jobs.reset();
        ScoreEntryFixture::TearDown();
    }

    // Adds an item of category A. cjs is the number of scores, lc the number of rounds, and cjbt
    // lists the score titles separated by commas, with the part after the bar not counted among
    // them. With 6 scores in 2 rounds, round 1 owns cj1 to cj3 and round 2 cj4 to cj6. The default
    // lrfs of 2 lets a double-click open the window; 1 means manual entry.
    void rounds_item(const QString& mxxm, int cjs, int lc, const QString& cjbt, int lrfs = 2) {
        insert_row(admin, "wq_mxxm", {{"lbdm", "A"}, {"mxxm", mxxm}, {"xmmc", u("竞赛项目")}, {"cjtjf", "Y"},
                                      {"cjs", cjs}, {"lc", lc}, {"lrfs", lrfs}, {"cjbt", cjbt}});
    }
    // A record of participant P1 of s1 with the given raw scores from cj1.
    void record(const QString& mxxm, const std::vector<db::Value>& scores, const QString& sfyx = "Y") {
        insert_row(admin, "wq_cjb", {{"yhm", "s1"}, {"sfzh", "P1"}, {"lbdm", "A"}, {"mxxm", mxxm}, {"sfyx", sfyx},
                                     {"scrq", QDateTime(QDate(2026, 4, 1), QTime(7, 5, 3))}, {"scyh", "first"}});
        // A column name cannot be a bound parameter, so cj1, cj2 and so on are built from the
        // index while the values stay bound. A null value leaves its column null. The ASSERT
        // leaves just this helper on failure, not the test that called it.
        for (size_t i = 0; i < scores.size(); ++i)
            ASSERT_TRUE(admin.execute(db::Statement(db::Sql::trusted("update wq_cjb set cj" + QString::number(i + 1) +
                                                                      "=? where sfzh='P1' and mxxm=?"),
                                                    {scores[i], mxxm})).ok);
    }
    // Gives the window its inputs without a page, so a test can look at construction or the
    // stopwatch alone. The fields are filled by position, and the titles must already be split,
    // for instance by raw_score_titles().
    static CompetitionInputs inputs(const QString& mxxm, int cjs, int lc, const QStringList& titles) {
        return {"A", u("甲类"), mxxm, u("竞赛项目"), cjs, lc, titles,
                "P1", u("李\"四'運"), u("男"), u("' or 1=1 #"), u("小学"), "s1"};
    }

    // Opens the window from the page for grid row 1 and runs the action on it
    // while it is open; false when no window opened.
    bool with_window(const std::function<void(CompetitionWindow&)>& action, bool by_button = true) {
        bool opened = false;
        // The opener blocks in the modal window's own event loop, so the action has to be queued
        // before the opener is called. The timer fires once that loop runs, when the window is the
        // active modal widget.
        QTimer::singleShot(0, [&] {
            auto* w = qobject_cast<CompetitionWindow*>(QApplication::activeModalWidget());
            if (!w) return;
            opened = true;
            action(*w);
            // A window left open by the action must be closed here, or the opener would not return
            // and the test would hang.
            if (w->isVisible()) w->reject();
        });
        page->grid->setCurrentCell(1, 1);
        if (by_button) page->on_competition_button_clicked();
        else emit page->grid_double_clicked(1, 1);
        // When the opener refuses, no nested loop has run and the timer is still pending. It has
        // to fire here, because its lambda refers to opened and action, which are gone after the
        // return. It then finds no window and leaves opened false.
        process_events();
        return opened;
    }
    // Types the texts into the value row from the column on.
    static void type_cells(CompetitionWindow& w, const QStringList& texts, int first_column = 2) {
        // Column 0 holds the participant's number and column 1 the name, so scores start at 2.
        // Tests with a timer cell at 2 pass 3 as the first column and leave that cell to the
        // stopwatch.
        for (int i = 0; i < texts.size(); ++i) controls::cell_at(w.score_grid, 1, first_column + i)->setText(texts[i]);
    }
    // Reads through the admin session rather than the window's own connection, so it shows what
    // was really committed and not what an open transaction would show to itself.
    db::Rows stored(const QString& mxxm) {
        return admin.query(db::Statement(
            "select yhm,xsxm,xb,sfzh,zb,lbdm,mxxm,cj1,cj2,cj3,cj4,cj5,cj6,scrq,scyh,sfyx from wq_cjb where mxxm=?",
            {mxxm}));
    }
    static QStringList texts(const db::Rows& rows, int first, int last) {
        QStringList out;
        for (int i = first; i <= last; ++i) out << rows.text("cj" + QString::number(i));
        return out;
    }

    // Declared before jobs, so the folder still exists when jobs is destroyed.
    QTemporaryDir folder;
    std::unique_ptr<print::PdfTextJobs> jobs;
    ManualClock clock;
};

TEST(CompetitionRounds, NextRoundLooksOnlyAtEachRoundsFirstSlot) {
    auto filled = [](std::initializer_list<int> numbers) {
        std::vector<bool> f(10, false);
        // The case lists count from 1 like the score columns, the vector from 0: the number 4 sets
        // f[3], the flag of cj4.
        for (int n : numbers) f[size_t(n - 1)] = true;
        return f;
    };
    // A round has cjs / lc slots and counts as done once its first slot is filled. For 6 scores in
    // 2 rounds the first slots are 1 and 4: {1} gives round 2 although 2 and 3 are empty, {2, 3}
    // gives round 1, and {1, 4} gives none. Zero rounds or an uneven split also give none.
    struct Case {
        int cjs, lc;
        std::vector<bool> filled;
        std::optional<int> round;
    } cases[] = {
        {6, 2, filled({}), 1},       {6, 2, filled({1, 2, 3}), 2}, {6, 2, filled({1}), 2},
        {6, 2, filled({2, 3}), 1},   {6, 2, filled({1, 4}), {}},   {3, 3, filled({1, 2}), 3},
        {10, 10, filled({1, 2, 3, 4, 5, 6, 7, 8, 9}), 10},       {1, 0, filled({}), {}},
        {3, 2, filled({}), {}},      {1, 2, filled({}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cjs << "/" << c.lc);
        EXPECT_EQ(scoring::next_round(c.filled, c.cjs, c.lc), c.round);
    }
    EXPECT_TRUE(scoring::has_even_rounds(6, 3));
    // Zero rounds count as even. An item without rounds is therefore reported as finished and not
    // as unevenly split, which the "no rounds" case of the next test relies on.
    EXPECT_TRUE(scoring::has_even_rounds(4, 0));
    EXPECT_FALSE(scoring::has_even_rounds(3, 2));
    EXPECT_FALSE(scoring::has_even_rounds(1, 2));
}

TEST_F(CompetitionWindowTest, CreationOffersTheNextRoundWithItsTitlesAndTimerCell) {
    struct Case {
        const char* what;
        int cjs, lc;
        const char* cjbt;
        std::vector<db::Value> stored;  // empty: no record
        int round;                      // 0: no round offered
        QStringList headers;            // score headers of the offered round
        // The timer cell is the last column of the offered round whose title contains 时, or 0 when
        // there is none. With 时一 and 时二 at columns 2 and 3 it is 3. A title of another round does
        // not count, so only the titles of the offered round matter.
        int timer_column;
        const char* message;
    } cases[] = {
        {"no record", 6, 2, "一,二,用时,四,五,六|总", {}, 1, {u("一"), u("二"), u("用时")}, 4, nullptr},
        {"round 1 stored", 6, 2, "一,二,三,计时四,五,六|总", {1.0, 2.0, 3.0}, 2, {u("计时四"), u("五"), u("六")}, 2,
         nullptr},
        {"first slot only", 6, 2, "一,二,三,四,五,六|总", {1.0}, 2, {u("四"), u("五"), u("六")}, 0, nullptr},
        {"unsaved record", 2, 2, "用时1,用时2|总", {db::Value(), db::Value()}, 1, {u("用时1")}, 2, nullptr},
        {"two timed titles", 2, 1, "时一,时二|总", {}, 1, {u("时一"), u("时二")}, 3, nullptr},
        {"fewer titles", 3, 1, "甲|总", {}, 1, {u("甲"), u("成绩2"), u("成绩3")}, 0, nullptr},
        {"finished", 2, 2, "一,二|总", {1.0, 2.0}, 0, {}, 0, "该运动员已完成当前项目竞赛！"},
        {"no rounds", 2, 0, "一,二|总", {}, 0, {}, 0, "该运动员已完成当前项目竞赛！"},
        {"uneven", 3, 2, "一,二,三|总", {}, 0, {}, 0, "当前项目的成绩个数不能按轮次平分，不能竞赛录入！"},
        {"fewer scores than rounds", 1, 2, "一|总", {}, 0, {}, 0,
         "当前项目的成绩个数不能按轮次平分，不能竞赛录入！"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString code = "C" + QString::number(++n);
        rounds_item(code, c.cjs, c.lc, u(c.cjbt));
        // The comparison goes through std::string because what is a char pointer. This case alone
        // stores sfyx as N with null scores, and such a record must still be offered round 1.
        if (!c.stored.empty()) record(code, c.stored, c.what == std::string("unsaved record") ? "N" : "Y");
        seams.messages.clear();
        // Counted around the constructor alone, to hold the window to at most one query when it
        // opens.
        const quint64 before = g_db.statement_count();
        CompetitionWindow w(inputs(code, c.cjs, c.lc, scoring::raw_score_titles(u(c.cjbt))));
        EXPECT_EQ(w.round(), c.round);
        EXPECT_EQ(w.offers_round(), c.round > 0);
        EXPECT_LE(g_db.statement_count() - before, 1u);
        EXPECT_EQ(seams.message_texts(), c.message ? QStringList{u(c.message)} : QStringList{});
        EXPECT_EQ(w.windowTitle(), u("甲类"));
        EXPECT_EQ(w.item_label->text(), code + u(".竞赛项目"));
        EXPECT_EQ(w.name_label->text(), u("李\"四'運"));
        EXPECT_EQ(w.school_label->text(), u("' or 1=1 #"));
        // Without an offered round only the labels above and the message are defined, so the
        // checks of the round's tab and grid are skipped.
        if (!c.round) continue;
        const QString label = u("第") + QString::number(c.round) + u("轮");
        EXPECT_EQ(w.round_label->text(), label);
        EXPECT_EQ(w.tabs->tabText(0), label);
        // Two columns for number and name come before the scores. Row 0 of the grid carries the
        // headings and row 1 the values, so rowCount is 2 for one participant.
        ASSERT_EQ(w.score_grid->columnCount(), int(c.headers.size()) + 2);
        ASSERT_EQ(w.score_grid->rowCount(), 2);
        QStringList headers;
        for (int col = 2; col < w.score_grid->columnCount(); ++col) headers << cell_text(w.score_grid, 0, col);
        EXPECT_EQ(headers, c.headers);
        EXPECT_EQ(cell_text(w.score_grid, 0, 0), u("参赛编号"));
        EXPECT_EQ(cell_text(w.score_grid, 1, 0), "P1");
        EXPECT_EQ(cell_text(w.score_grid, 1, 1), u("李\"四'運"));
        EXPECT_EQ(w.score_grid->columnWidth(0), 150);
        EXPECT_EQ(w.score_grid->columnWidth(1), 120);
        EXPECT_EQ(w.timer_column(), c.timer_column);
        // The lock follows the title, not the timer column: with two timed titles both cells are
        // closed to typing, although the stopwatch writes into the later one.
        for (int col = 2; col < w.score_grid->columnCount(); ++col)
            EXPECT_EQ(controls::is_cell_locked(w.score_grid, 1, col), c.headers[col - 2].contains(u("时"))) << col;
        EXPECT_TRUE(controls::is_cell_locked(w.score_grid, 1, 1));
        EXPECT_EQ(controls::frozen_columns(w.score_grid), 2);
        // The keys 1 and 2 work from the start button, so it must hold the focus as soon as the
        // window opens.
        EXPECT_EQ(w.focusWidget(), w.start_button);
    }
}

TEST_F(CompetitionWindowTest, AFailedReadOffersNoRound) {
    rounds_item("F1", 2, 2, u("一,二|总"));
    record("F1", {1.0});
    // The connection closes after the record is in place. A failed read must not pass for "no
    // record", which would offer round 1 again although cj1 is already stored, nor for a finished
    // item, which has its own message.
    g_db.close();
    CompetitionWindow w(inputs("F1", 2, 2, {u("一"), u("二")}));
    EXPECT_FALSE(w.offers_round());
    EXPECT_EQ(seams.message_texts(), QStringList{u("无法连接到数据库服务器，请稍后重试。")});
}

TEST_F(CompetitionWindowTest, OpenersCheckTheChoicesAndTheRow) {
    rounds_item("M2", 2, 2, u("一,二|总"), 2);
    rounds_item("M1", 2, 2, u("一,二|总"), 1);
    rounds_item("M0", 2, 2, u("一,二|总"), 3);
    entry("s1", "P1", u("李\"四'運"), u("男"), 1, "M2");
    entry("s1", "P1", u("李\"四'運"), u("男"), 1, "M1");
    // Expects that no window opens and that exactly this one message appears. A null message means
    // the opener must stay silent.
    auto refused = [&](const char* message, bool by_button = true) {
        seams.messages.clear();
        EXPECT_FALSE(with_window([](CompetitionWindow&) {}, by_button));
        EXPECT_EQ(seams.message_texts(), message ? QStringList{u(message)} : QStringList{});
    };
    open_page();
    // The steps below satisfy one condition at a time, so each message shows which check comes
    // next: category, item, participants of the item, then the chosen row.
    refused("请选择竞赛类别！");
    ASSERT_TRUE(pick(page->category_list, "A"));
    refused("请选择竞赛项目！", false);
    ASSERT_TRUE(pick(page->item_list, "M0"));
    refused("当前项目无人员参赛！");
    ASSERT_TRUE(pick(page->item_list, "M1"));
    refused(nullptr, false);  // manual entry: a double-click does nothing

    // a kept row that is no data row (none yet, or past a shrunk grid)
    ASSERT_TRUE(pick(page->item_list, "M2"));
    // Row 0 is the heading row. The item has one participant, so row 2 lies past the end of the
    // grid.
    for (int row : {0, 2}) {
        seams.messages.clear();
        page->grid->setCurrentCell(-1, -1);
        // The kept row is static state of the page. With no current cell in the grid, this value
        // alone decides what the button acts on.
        ScoreEntryPage::state.g_score_entry_row = row;
        page->on_competition_button_clicked();
        process_events();
        EXPECT_EQ(seams.message_texts(), QStringList{u("请选择参赛人员！")});
    }
    // on a data row both open the window for the row's participant
    for (bool by_button : {true, false}) {
        seams.messages.clear();
        QString shown;
        EXPECT_TRUE(with_window([&](CompetitionWindow& w) { shown = w.number_label->text() + w.name_label->text() +
                                                                   w.group_label->text() + w.school_label->text(); },
                                by_button));
        EXPECT_EQ(shown, u("P1李\"四'運小学' or 1=1 #"));
        EXPECT_TRUE(seams.messages.empty());
    }
}

TEST_F(CompetitionWindowTest, StopwatchShowsAndStopsTheClocksTime) {
    rounds_item("S1", 2, 1, u("用时,分数|总"));
    // Hundredths are cut off, not rounded: 125509 ms is 2 min 5 s and 509 ms, shown as 50. 3725504
    // ms is 1 h 2 min 5 s. Hours are not wrapped, so 360000000 ms reads 100:00:00. The cell gets
    // plain seconds with two decimals, not the display's form.
    struct Case {
        qint64 elapsed_ms;
        const char *hms, *hundredths, *stopped;
    } cases[] = {
        {75040, "00:01:15", "04", "75.04"},
        {3725504, "01:02:05", "50", "3725.50"},
        {1070, "00:00:01", "07", "1.07"},
        {125509, "00:02:05", "50", "125.50"},
        {360000000, "100:00:00", "00", "360000.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hms);
        CompetitionWindow w(inputs("S1", 2, 1, {u("用时"), u("分数")}));
        ASSERT_EQ(w.timer_column(), 2);
        EXPECT_EQ(w.elapsed_label->text(), "00:00:00");
        EXPECT_EQ(w.hundredths_label->text(), "00");
        EXPECT_EQ(w.elapsed_label->font().family(), "Noto Sans CJK SC");
        EXPECT_EQ(w.elapsed_label->font().pixelSize(), 35);
        EXPECT_EQ(w.hundredths_label->font().pixelSize(), 16);
        click(w.start_button);
        EXPECT_TRUE(w.stopwatch_running());
        EXPECT_EQ(w.stopwatch_timer->interval(), 10);
        EXPECT_EQ(w.stopwatch_timer->timerType(), Qt::PreciseTimer);
        // Submitting is blocked while the stopwatch runs, since the timer cell has no value before
        // the stop.
        EXPECT_FALSE(w.submit_button->isEnabled());
        // ticks that came late: only the clock counts
        clock.advance(c.elapsed_ms / 3);
        w.on_stopwatch_tick();
        // Adding the remainder instead of a second fraction keeps the sum exact: 75040 splits into
        // 25013 and 50027.
        clock.advance(c.elapsed_ms - c.elapsed_ms / 3);
        w.on_stopwatch_tick();
        EXPECT_EQ(w.elapsed_label->text(), c.hms);
        EXPECT_EQ(w.hundredths_label->text(), c.hundredths);
        // The stop writes the time of the last tick. The 125509 case proves it: read afresh at the
        // stop, the clock would give 125512 ms and so 125.51, while the cell must hold the
        // displayed 125.50.
        clock.advance(3);  // not shown before a tick, not written
        click(w.stop_button);
        EXPECT_FALSE(w.stopwatch_running());
        EXPECT_TRUE(w.submit_button->isEnabled());
        EXPECT_EQ(cell_text(w.score_grid, 1, 2), c.stopped);
        EXPECT_EQ(w.elapsed_label->text(), c.hms);  // the stopped time stays shown
        EXPECT_EQ(cell_text(w.score_grid, 1, 3), "");
    }
    // the display keeps the seconds: the label is rewritten only on a change
    CompetitionWindow w(inputs("S1", 2, 1, {u("用时"), u("分数")}));
    // 7263 s is 2 h, 1 min and 3 s. The call also remembers the seconds it was given, which is
    // what a later tick is compared with.
    EXPECT_EQ(w.format_elapsed_hms(7263), "02:01:03");
    EXPECT_EQ(w.stopwatch_whole_seconds, 7263);
}

TEST_F(CompetitionWindowTest, StopwatchRefusesARetimingAndClearsWithoutStopping) {
    rounds_item("S2", 2, 1, u("用时,分数|总"));
    CompetitionWindow w(inputs("S2", 2, 1, {u("用时"), u("分数")}));
    // a stop while stopped writes nothing
    click(w.stop_button);
    EXPECT_EQ(cell_text(w.score_grid, 1, 2), "");
    click(w.start_button);
    clock.advance(2340);
    w.on_stopwatch_tick();
    // The two advances must add up to 3340 ms and show 3.34. Had the second press restarted the
    // count, the display would read 1.00.
    click(w.start_button);  // pressed again while running: the count goes on
    clock.advance(1000);
    w.on_stopwatch_tick();
    EXPECT_EQ(w.elapsed_label->text(), "00:00:03");
    EXPECT_EQ(w.hundredths_label->text(), "34");
    click(w.stop_button);
    EXPECT_EQ(cell_text(w.score_grid, 1, 2), "3.34");
    // Gives the untimed cell a value too, so that the clear below is seen to empty all scores and
    // not the timer cell alone.
    controls::cell_at(w.score_grid, 1, 3)->setText("8");

    // the cell holds a time: start is refused and nothing runs
    click(w.start_button);
    EXPECT_EQ(seams.message_texts(), QStringList{u("当前竞赛已存在成绩数据,请先清空成绩!")});
    EXPECT_FALSE(w.stopwatch_running());
    // The refusal has to come before the start disables submitting, or the judge could not submit
    // the time already held.
    EXPECT_TRUE(w.submit_button->isEnabled());
    click(w.stop_button);  // still not running: the time stays
    EXPECT_EQ(cell_text(w.score_grid, 1, 2), "3.34");

    // cleared, the next start counts from zero
    click(w.clear_button);
    EXPECT_EQ(cell_text(w.score_grid, 1, 2), "");
    EXPECT_EQ(cell_text(w.score_grid, 1, 3), "");
    EXPECT_EQ(cell_text(w.score_grid, 1, 1), u("李\"四'運"));
    click(w.start_button);
    clock.advance(500);
    // 500 ms shows as .50, so nothing of the earlier 3.34 s is carried into the new run.
    w.on_stopwatch_tick();
    EXPECT_EQ(w.elapsed_label->text(), "00:00:00");
    EXPECT_EQ(w.hundredths_label->text(), "50");
    clock.advance(1500);
    w.on_stopwatch_tick();

    // clear while running: zeros until the next tick, the run goes on
    click(w.clear_button);
    EXPECT_TRUE(w.stopwatch_running());
    EXPECT_EQ(w.elapsed_label->text(), "00:00:00");
    EXPECT_EQ(w.hundredths_label->text(), "00");
    clock.advance(10);
    w.on_stopwatch_tick();
    // Clear resets the display but not the start time: 500 + 1500 + 10 ms make 2.01 s. The seconds
    // were 2 before the clear and are 2 again now, so the remembered seconds must be reset as
    // well, or the label would see no change and stay at zero.
    EXPECT_EQ(w.elapsed_label->text(), "00:00:02");
    EXPECT_EQ(w.hundredths_label->text(), "01");
    click(w.stop_button);
    EXPECT_EQ(cell_text(w.score_grid, 1, 2), "2.01");
}

TEST_F(CompetitionWindowTest, KeysOneAndTwoOfTheMainKeyboardWorkTheStopwatch) {
    rounds_item("K1", 1, 1, u("分数|总"));  // no timer cell: the stopwatch still runs
    CompetitionWindow w(inputs("K1", 1, 1, {u("分数")}));
    EXPECT_EQ(w.timer_column(), 0);
    // The keypad digit shares its key code with the main keyboard and differs only by the
    // modifier, so the window has to look at the modifier too.
    QTest::keyClick(w.start_button, Qt::Key_1, Qt::KeypadModifier);
    EXPECT_FALSE(w.stopwatch_running());
    QTest::keyClick(w.stop_button, Qt::Key_1);  // another control has the focus
    EXPECT_FALSE(w.stopwatch_running());
    QTest::keyClick(w.start_button, Qt::Key_3);
    EXPECT_FALSE(w.stopwatch_running());
    QTest::keyClick(w.start_button, Qt::Key_1);
    EXPECT_TRUE(w.stopwatch_running());
    clock.advance(1230);
    w.on_stopwatch_tick();
    QTest::keyClick(w.start_button, Qt::Key_2, Qt::KeypadModifier);
    EXPECT_TRUE(w.stopwatch_running());
    QTest::keyClick(w.start_button, Qt::Key_2);
    EXPECT_FALSE(w.stopwatch_running());
    EXPECT_EQ(w.elapsed_label->text() + "." + w.hundredths_label->text(), "00:00:01.23");
    EXPECT_EQ(cell_text(w.score_grid, 1, 2), "");  // nothing written without a timer cell
    // a press on the display gives the start button the focus back
    w.cancel_button->setFocus();
    QTest::mouseClick(w.elapsed_label, Qt::LeftButton);
    EXPECT_EQ(w.focusWidget(), w.start_button);
}

// The receipt as the window composes it, for the participant of the fixture.
QString receipt(const QString& mxxm, int round, const QStringList& score_lines, const QDateTime& t) {
    // Builds the expected text apart from the window's own layout code, so a change in that layout
    // shows up as a difference. The names are those that inputs() and the fixture use.
    QStringList lines{QString(29, '='), u("甲类"), u("项目：") + mxxm + u(".竞赛项目"), u("参赛编号：P1"),
                      u("姓名:李\"四'運   性别:男"), u("单位：' or 1=1 #"),
                      QString(23, ' ') + u("第") + QString::number(round) + u("轮"), QString(55, '-')};
    // The empty strings become blank lines around the signature. Each score line is the title, a
    // full-width colon, a space and the text as typed.
    lines << score_lines << "" << u("签名：") << "";
    lines << u("打印时间：") + t.toString("yyyy/M/d H:m:s") << QString(31, '=');
    return lines.join("\r\n");
}

TEST(ScoreReceipt, LinesEndInCrLfAndTheTimeHasNoLeadingZeros) {
    scoring::ReceiptFields f{u("甲类"), "I1", u("项"), "P1", u("名"), u("女"), u("校"), u("第1轮"),
                             {u("用时")}, {"75.04"}, QDateTime(QDate(2026, 3, 5), QTime(8, 9, 7))};
    const QString text = scoring::score_receipt_layout(f);
    EXPECT_EQ(text, QString(29, '=') + "\r\n" + u("甲类\r\n项目：I1.项\r\n参赛编号：P1\r\n姓名:名   性别:女\r\n单位：校\r\n") +
                        QString(23, ' ') + u("第1轮\r\n") + QString(55, '-') +
                        u("\r\n用时： 75.04\r\n\r\n签名：\r\n\r\n打印时间：2026/3/5 8:9:7\r\n") + QString(31, '='));
    // Fourteen lines have thirteen breaks between them and none after the last. Equal counts for
    // CR LF and LF prove that no bare LF slipped in.
    EXPECT_EQ(text.count("\r\n"), 13);
    EXPECT_EQ(text.count('\n'), 13);
}

TEST_F(CompetitionWindowTest, FirstRoundInsertsThenSavesAndLaterRoundsOnlyUpdate) {
    rounds_item("R6", 6, 2, u("用时,高度,距离,用时2,高度2,距离2|总"));
    entry("s1", "P1", u("李\"四'運"), u("男"), 1, "R6");
    open_item("R6");
    const QDateTime before = g_server_now;

    // round 1: one insert and its update, in one transaction
    bool closed = false;
    ASSERT_TRUE(with_window([&](CompetitionWindow& w) {
        ASSERT_EQ(w.round(), 1);
        click(w.start_button);
        clock.advance(12340);
        w.on_stopwatch_tick();
        click(w.stop_button);
        // The blanks around 3 are deliberate: the record stores the number 3, while the receipt
        // repeats the text with its blanks.
        type_cells(w, {" 3 ", "4.5"}, 3);
        const quint64 start = g_db.statement_count();
        click(w.submit_button);
        EXPECT_EQ(g_db.statement_count() - start, 6u);  // count, now, begin, insert, update, commit
        // Noted inside the action, because with_window() closes a window that is still open, and
        // afterwards both outcomes would look the same.
        closed = !w.isVisible();
        // g_server_now is read after the click, since the submission itself refreshes it. The
        // receipt and scrq must carry that same time.
        EXPECT_EQ(w.receipt_box->stored_text(),
                  receipt("R6", 1, {u("用时： 12.34"), u("高度：  3 "), u("距离： 4.5")}, g_server_now));
        EXPECT_EQ(w.receipt_box->font().family(), "Arial");
        EXPECT_TRUE(w.receipt_box->font().bold());
        EXPECT_EQ(w.receipt_box->font().pointSize(), 12);
    }));
    EXPECT_TRUE(closed);
    EXPECT_EQ(seams.message_texts(), QStringList{u("上传成功")});
    EXPECT_NE(g_server_now, before);
    db::Rows row = stored("R6");
    ASSERT_EQ(row.row_count(), 1);
    EXPECT_EQ(row.text("yhm"), "s1");
    EXPECT_EQ(row.text("xsxm"), u("李\"四'運"));
    EXPECT_EQ(row.text("xb"), u("男"));
    EXPECT_EQ(row.text("sfzh"), "P1");
    EXPECT_EQ(row.integer("zb"), 1);
    EXPECT_EQ(row.text("lbdm"), "A");
    EXPECT_EQ(row.text("mxxm"), "R6");
    EXPECT_EQ(texts(row, 1, 6), (QStringList{"12.34", "3", "4.5", "", "", ""}));
    EXPECT_EQ(row.date_time("scrq"), g_server_now);
    EXPECT_EQ(row.text("scyh"), "caipan1");
    EXPECT_EQ(row.text("sfyx"), "Y");
    // Page column 6 holds cj1, so round 1 covers 6 to 8 and round 2 covers 9 to 11. Only the saved
    // round is locked; the next one stays open.
    for (int c = 6; c <= 11; ++c) {
        SCOPED_TRACE(c);
        const bool round_one = c <= 8;
        EXPECT_EQ(controls::is_cell_locked(page->grid, 1, c), round_one);
        if (round_one) { EXPECT_EQ(cell_background(page->grid, 1, c), kGrey); }
    }
    EXPECT_EQ((QStringList{cell_text(page->grid, 1, 6), cell_text(page->grid, 1, 7), cell_text(page->grid, 1, 8)}),
              (QStringList{"12.34", "3", "4.5"}));
    ASSERT_EQ(jobs->jobs.size(), 1u);
    EXPECT_EQ(jobs->jobs[0].font, (print::TextJobFont{"Arial", true, 12}));
    // Both sides are simplified before comparing, so differences in spacing in the text taken from
    // the PDF do not matter.
    const QString printed = testing_support::pdf_text(jobs->jobs[0].pdf);
    for (const char* line : {"甲类", "参赛编号:P1", "姓名:李\"四'運 性别:男", "单位:' or 1=1 #", "第1轮", "签名:"})
        EXPECT_TRUE(printed.simplified().contains(u(line).simplified())) << line << "\n" << printed.toStdString();

    // round 2: the update alone; scrq, scyh and round 1 stay
    const QDateTime first_save = row.date_time("scrq");
    // A different judge saves round 2, which makes it visible that scyh keeps the name from the
    // first save.
    g_user_name = "caipan2";
    seams.messages.clear();
    ASSERT_TRUE(with_window([&](CompetitionWindow& w) {
        ASSERT_EQ(w.round(), 2);
        // Typed before the stopwatch starts, to show that values in untimed cells do not make the
        // start refuse; only a filled timer cell does.
        type_cells(w, {"7", "8"}, 3);
        click(w.start_button);
        clock.advance(61005);
        w.on_stopwatch_tick();
        click(w.stop_button);
        const quint64 start = g_db.statement_count();
        click(w.submit_button);
        // A single update needs no transaction of its own, so begin, insert and commit are absent
        // here.
        EXPECT_EQ(g_db.statement_count() - start, 3u);  // count, now, update
        EXPECT_EQ(w.receipt_box->stored_text(),
                  receipt("R6", 2, {u("用时2： 61.00"), u("高度2： 7"), u("距离2： 8")}, g_server_now));
    }, false));
    EXPECT_EQ(seams.message_texts(), QStringList{u("成功")});
    row = stored("R6");
    EXPECT_EQ(texts(row, 1, 6), (QStringList{"12.34", "3", "4.5", "61", "7", "8"}));
    EXPECT_EQ(row.date_time("scrq"), first_save);
    EXPECT_EQ(row.text("scyh"), "caipan1");
    for (int c = 9; c <= 11; ++c) {
        EXPECT_TRUE(controls::is_cell_locked(page->grid, 1, c)) << c;
        EXPECT_EQ(cell_background(page->grid, 1, c), kGrey) << c;
    }
    // The grid keeps the text as the stopwatch wrote it, while the numeric column gives the same
    // score back as 61.
    EXPECT_EQ(cell_text(page->grid, 1, 9), "61.00");
    EXPECT_EQ(jobs->jobs.size(), 2u);
    // both rounds done
    seams.messages.clear();
    EXPECT_FALSE(with_window([](CompetitionWindow&) {}));
    EXPECT_EQ(seams.message_texts(), QStringList{u("该运动员已完成当前项目竞赛！")});
}

TEST_F(CompetitionWindowTest, RefusedSubmissionsStoreNothingAndKeepTheWindowOpen) {
    rounds_item("R1", 1, 1, u("分数|总"));
    form("s9", u("别校"), kUnit, 3);  // a group code outside the nine: its name is empty
    entry("s1", "P1", u("李\"四'運"), u("男"), 1, "R1");
    entry("s9", "P9", u("王"), u("女"), 3, "R1");
    // A null message means the refusal is silent. Row 1 is P1 and row 2 is P9, whose group has no
    // name. 1e308 is a valid double but far beyond the 4-byte real, whose limit is about 3.4e38,
    // so -3.5e38 lies just outside on the negative side.
    struct Case {
        const char* what;
        QString score;
        int row;
        const char* message;
        std::function<void()> before_submit;
    } cases[] = {
        {"empty cell", "", 1, "当前竞赛成绩有空值,不得上传!", {}},
        {"blank cell", "  ", 1, "当前竞赛成绩有空值,不得上传!", {}},
        {"not a number", "1,5", 1, nullptr, {}},
        {"not a number either", "12a", 1, nullptr, {}},
        {"group outside the nine", "5", 2, nullptr, {}},
        {"beyond a 4-byte real", "1e308", 1, "“分数”的数值超出可保存的范围！", {}},
        {"beyond it below", "-3.5e38", 1, "“分数”的数值超出可保存的范围！", {}},
        {"server gone", "5", 1, "无法连接到数据库服务器，请稍后重试。", [] { g_db.close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Connects anew for every case, so a case that closes the connection leaves no trace in
        // one that follows it.
        ASSERT_TRUE(g_db.connect(*settings_));
        open_item("R1");
        seams.messages.clear();
        page->grid->setCurrentCell(c.row, 1);
        ScoreEntryPage::state.g_score_entry_row = c.row;
        bool open_after = false;
        QString kept;
        // with_window() always takes row 1, but these cases choose their row, so the timer is set
        // up here by hand.
        QTimer::singleShot(0, [&] {
            auto* w = qobject_cast<CompetitionWindow*>(QApplication::activeModalWidget());
            ASSERT_TRUE(w);
            type_cells(*w, {c.score});
            // Runs after the window has opened and the score is typed, so closing the connection
            // hits the submission and not the read that offers the round.
            if (c.before_submit) c.before_submit();
            click(w->submit_button);
            open_after = w->isVisible();
            kept = cell_text(w->score_grid, 1, 2);
            w->reject();
        });
        page->on_competition_button_clicked();
        EXPECT_TRUE(open_after);
        EXPECT_EQ(kept, c.score);
        EXPECT_EQ(seams.message_texts(), c.message ? QStringList{u(c.message)} : QStringList{});
        // Asked through admin, since the window's connection may be closed by now.
        EXPECT_EQ(admin.query("select count(*) as n from wq_cjb").integer("n"), 0);
        EXPECT_FALSE(controls::is_cell_locked(page->grid, c.row, 6));
        EXPECT_TRUE(jobs->jobs.empty());
    }
}

TEST_F(CompetitionWindowTest, AFailedInsertOrAVanishedRecordLeavesNothingBehind) {
    rounds_item("R2", 2, 2, u("一,二|总"));
    entry("s1", "P1", u("李\"四'運"), u("男"), 1, "R2");
    // the grid shows a name the server's gbk cannot keep: the insert fails,
    // and no unsaved record is left
    open_item("R2");
    controls::cell_at(page->grid, 1, ScoreEntryPage::kNameColumn)->setText(u("李€"));
    ASSERT_TRUE(with_window([&](CompetitionWindow& w) {
        type_cells(w, {"9"});
        click(w.submit_button);
        EXPECT_TRUE(w.isVisible());
    }));
    EXPECT_TRUE(seams.messages.empty());
    EXPECT_EQ(admin.query("select count(*) as n from wq_cjb").integer("n"), 0);

    // the record is deleted between the count and the update: no write-back,
    // message or receipt
    record("R2", {1.0});
    open_item("R2");
    // The delete stays uncommitted, so the window's plain read still finds the record and offers
    // round 2, while its update must wait for the row lock that admin holds.
    ASSERT_TRUE(admin.execute("start transaction").ok);
    ASSERT_TRUE(admin.execute("delete from wq_cjb where mxxm='R2'").ok);
    // A session of its own is needed for watching, as admin has to keep its transaction open
    // untouched until the commit.
    db::Session watcher;
    ASSERT_TRUE(watcher.connect(*settings_));
    std::thread committer([&] {
        // commit once the window's update waits for the deleted row's lock
        for (int i = 0; i < 500; ++i) {
            // The watcher's own query begins with select, so it does not count itself. The loop
            // gives up after 500 tries of 20 ms, about 10 s, and commits anyway, so a missing
            // update cannot block the test for good.
            db::Rows waiting = watcher.query(
                "select count(*) as n from information_schema.processlist where db=database() "
                "and info like 'update wq_cjb%'");
            if (waiting && waiting.integer("n") > 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        admin.execute("commit");
    });
    bool open_after = false;
    ASSERT_TRUE(with_window([&](CompetitionWindow& w) {
        ASSERT_EQ(w.round(), 2);
        type_cells(w, {"9"});
        click(w.submit_button);
        open_after = w.isVisible();
    }));
    // The thread uses admin for its commit, so it must have ended before this thread queries
    // through admin again.
    committer.join();
    EXPECT_TRUE(open_after);
    EXPECT_TRUE(seams.messages.empty());
    EXPECT_EQ(admin.query("select count(*) as n from wq_cjb").integer("n"), 0);
    EXPECT_EQ(cell_text(page->grid, 1, 7), "");
    EXPECT_TRUE(jobs->jobs.empty());
}

// Two judges score one participant's round at the same moment: both windows
// offered the round. The other judge's save holds its locks until this
// window's save waits for them, then commits; this save then never replaces
// the round the other stored.
TEST_F(CompetitionWindowTest, ARoundStoredByAnotherJudgeMeanwhileIsNotReplaced) {
    rounds_item("R2", 2, 2, u("一,二|总"));
    entry("s1", "P1", u("李\"四'運"), u("男"), 1, "R2");
    // The values follow the order of the placeholders in each rival statement: yhm, sfzh, lbdm,
    // mxxm.
    const db::Values key{"s1", "P1", "A", "R2"};
    struct Case {
        const char* what;
        std::vector<db::Value> before;  // the record's scores when the window opens; no record when empty
        db::Statement rival;
        int round;
        QStringList stored;  // cj1, cj2 afterwards
        QString message;
        bool closed;
    };
    // What counts is whether the round's slot is filled once the lock is released. With cj1 = 5 or
    // cj2 = 6 stored, this save is refused and the typed 9 is dropped. A record made meanwhile
    // without scores does not block it: 9 goes into cj1, and the message is the one of a plain
    // update.
    const std::vector<Case> cases{
        {"first round, the record made meanwhile", {},
         db::Statement("insert into wq_cjb (yhm,sfzh,lbdm,mxxm,sfyx,cj1) values (?,?,?,?,'Y',5)", key), 1,
         {"5", ""}, u("该运动员第1轮成绩已由其他用户提交，本次成绩未保存！"), false},
        {"second round stored meanwhile", {1.0},
         db::Statement("update wq_cjb set cj2=6 where yhm=? and sfzh=? and lbdm=? and mxxm=?", key), 2, {"1", "6"},
         u("该运动员第2轮成绩已由其他用户提交，本次成绩未保存！"), false},
        {"a record without scores made meanwhile", {},
         db::Statement("insert into wq_cjb (yhm,sfzh,lbdm,mxxm,sfyx) values (?,?,?,?,'N')", key), 1, {"9", ""},
         u("成功"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases use the same key, so the record left by the previous one has to go first.
        admin.execute("delete from wq_cjb");
        if (!c.before.empty()) record("R2", c.before);
        open_item("R2");
        seams.messages.clear();
        // The job list grows across the cases, so each is measured against the count at its own
        // start.
        const size_t printed = jobs->jobs.size();
        bool closed = false, waited = false;
        ASSERT_TRUE(with_window([&](CompetitionWindow& w) {
            ASSERT_EQ(w.round(), c.round);
            type_cells(w, {"9"});
            // The rival starts only after the window has offered its round; earlier, the window
            // would already see the other score. It is told the window's connection so that it can
            // notice when that one waits.
            RivalClient rival(*settings_, connection_id(g_db), {{c.rival}, {}});
            click(w.submit_button);
            waited = rival.saw_wait();
            rival.finish();
            EXPECT_TRUE(rival.ok());
            closed = !w.isVisible();
        }));
        // Without a real wait the two saves would merely have run one after the other, and the
        // checks below would prove nothing about the overlap.
        EXPECT_TRUE(waited);
        EXPECT_EQ(closed, c.closed);
        EXPECT_EQ(seams.message_texts(), QStringList{c.message});
        EXPECT_EQ(texts(stored("R2"), 1, 2), c.stored);
        // Column 5 + round is the round's cell here, as each round has one score: 6 for round 1
        // and 7 for round 2. After a refusal it must stay empty.
        EXPECT_EQ(cell_text(page->grid, 1, 5 + c.round), c.closed ? "9" : "");
        if (c.closed) {
            EXPECT_TRUE(controls::is_cell_locked(page->grid, 1, 5 + c.round));
        }
        EXPECT_EQ(jobs->jobs.size(), printed + (c.closed ? 1 : 0));
    }
}

// With no printer the rounds are stored and the window closes as always, and
// the judge learns that no receipt came out.
TEST_F(CompetitionWindowTest, WithoutAPrinterTheJudgeIsToldTheReceiptWasNotPrinted) {
    rounds_item("R2", 2, 2, u("一,二|总"));
    entry("s1", "P1", u("李\"四'運"), u("男"), 1, "R2");
    open_item("R2");
    jobs->refuse = true;
    for (int round : {1, 2}) {
        SCOPED_TRACE(round);
        seams.messages.clear();
        bool closed = false;
        ASSERT_TRUE(with_window([&](CompetitionWindow& w) {
            ASSERT_EQ(w.round(), round);
            type_cells(w, {QString::number(round * 10)});
            click(w.submit_button);
            closed = !w.isVisible();
        }));
        EXPECT_TRUE(closed);
        // The save is reported first and the missing receipt second, so the judge does not take
        // the printing failure for a lost score and enter it again.
        EXPECT_EQ(seams.message_texts(), (QStringList{round == 1 ? u("上传成功") : u("成功"),
                                                       u("成绩已保存，但回执未能打印：没有可用的打印机。")}));
        EXPECT_EQ(cell_text(page->grid, 1, 5 + round), QString::number(round * 10));
    }
    EXPECT_EQ(texts(stored("R2"), 1, 2), (QStringList{"10", "20"}));
    EXPECT_TRUE(jobs->jobs.empty());
}

TEST_F(CompetitionWindowTest, WriteBackFindsTheParticipantsRowAfterAReload) {
    rounds_item("R3", 1, 1, u("分数|总"));
    entry("s1", "P1", u("李\"四'運"), u("男"), 1, "R3");
    entry("s1", "P2", u("张"), u("男"), 1, "R3");
    open_item("R3");
    ASSERT_EQ(numbers(), (QStringList{"P1", "P2"}));
    ASSERT_TRUE(with_window([&](CompetitionWindow& w) {
        // meanwhile the grid is reloaded in another order (P2 first)
        admin.execute("update wq_xsbm set sfzh='P0' where sfzh='P2'");
        // P0 sorts before P1, so the participant of the open window moves from row 1 to row 2
        // while the window still holds P1.
        page->load_score_entry_grid();
        type_cells(w, {"6"});
        click(w.submit_button);
        EXPECT_EQ(w.receipt_box->stored_text(), receipt("R3", 1, {u("分数： 6")}, g_server_now));
    }));
    ASSERT_EQ(numbers(), (QStringList{"P0", "P1"}));
    // The row is found by the participant's number. Writing to the row remembered at opening would
    // have put the 6 on P0's line.
    EXPECT_EQ(cell_text(page->grid, 2, 6), "6");
    EXPECT_TRUE(controls::is_cell_locked(page->grid, 2, 6));
    EXPECT_EQ(cell_text(page->grid, 1, 6), "");
    EXPECT_FALSE(controls::is_cell_locked(page->grid, 1, 6));
}

// The demo's timed item, as a judge scores it: two rounds, each timed.
class CompetitionDemoTest : public AppFixture {
protected:
    static void SetUpTestSuite() { make_database("competition_demo"); }
    static void TearDownTestSuite() { drop_database(); }
};

TEST_F(CompetitionDemoTest, TheJudgeTimesBothRoundsOfTheDemosTimedItem) {
    testing_support::load_demo_data(*settings_);
    ASSERT_TRUE(g_db.connect(*settings_));
    QTemporaryDir folder;
    print::PdfTextJobs jobs(folder.path());
    ManualClock clock;
    g_user_name = "caipan1";
    ScoreEntryPage page;
    page.enter_page();
    pick(page.category_list, "A");
    pick(page.item_list, "A6");
    ASSERT_TRUE(page.competition_button->isEnabled());
    // Row 0 is the heading row, so 0 can stand for "not found" until the loop meets the name.
    int row = 0;
    for (int r = 1; r < page.grid->rowCount(); ++r)
        if (cell_text(page.grid, r, ScoreEntryPage::kNameColumn) == u("孙强")) row = r;
    ASSERT_GT(row, 0);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        bool saved = false;
        QTimer::singleShot(0, [&] {
            auto* w = qobject_cast<CompetitionWindow*>(QApplication::activeModalWidget());
            ASSERT_TRUE(w);
            EXPECT_EQ(w->round(), round);
            EXPECT_EQ(w->timer_column(), 2);
            QTest::keyClick(w->start_button, Qt::Key_1);
            // Gives 10250 ms and 20250 ms, so the two rounds store 10.25 and 20.25 and cannot be
            // mistaken for each other.
            clock.advance(round * 10000 + 250);
            // The tick has to come before the stop, which writes the last time shown and does not
            // read the clock again.
            w->on_stopwatch_tick();
            QTest::keyClick(w->start_button, Qt::Key_2);
            click(w->submit_button);
            saved = !w->isVisible();
            if (w->isVisible()) w->reject();
        });
        page.grid->setCurrentCell(row, 1);
        // Emitting the signal runs the page's slot directly and returns when the window has
        // closed, so saved is already set on the next line.
        emit page.grid_double_clicked(row, 1);
        EXPECT_TRUE(saved);
    }
    db::Rows stored = g_db.query(
        db::Statement("select cj1,cj2,sfyx,scyh from wq_cjb where mxxm='A6' and xsxm=?", {u("孙强")}));
    EXPECT_EQ(stored.text("cj1") + " " + stored.text("cj2") + " " + stored.text("sfyx") + " " + stored.text("scyh"),
              "10.25 20.25 Y caipan1");
    EXPECT_EQ(jobs.jobs.size(), 2u);
    EXPECT_EQ(seams.message_texts(), (QStringList{u("上传成功"), u("成功")}));
}

}  // namespace
