// The competition window against the real server, its stopwatch on a clock
// the tests move by hand: the round offered, the openers' checks, the
// stopwatch's display and stop texts, and what a submission stores, shows,
// composes and prints.

#include "score_entry_fixture.h"

#include "platform/print/text_job.h"
#include "platform/ui/grid_cells.h"
#include "scoring/competition_window.h"
#include "scoring/score_records.h"
#include "support/manual_clock.h"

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

const QColor kGrey(230, 230, 230);

class CompetitionWindowTest : public ScoreEntryFixture {
protected:
    static void SetUpTestSuite() { make_database("competition_window"); }
    static void TearDownTestSuite() { drop_database(); }

    void SetUp() override {
        ScoreEntryFixture::SetUp();
        jobs = std::make_unique<print::PdfTextJobs>(folder.path());
        form("s1", u("' or 1=1 #"), kUnit, 1);
    }
    void TearDown() override {
        jobs.reset();
        ScoreEntryFixture::TearDown();
    }

    void rounds_item(const QString& mxxm, int cjs, int lc, const QString& cjbt, int lrfs = 2) {
        insert_row(admin, "wq_mxxm", {{"lbdm", "A"}, {"mxxm", mxxm}, {"xmmc", u("竞赛项目")}, {"cjtjf", "Y"},
                                      {"cjs", cjs}, {"lc", lc}, {"lrfs", lrfs}, {"cjbt", cjbt}});
    }
    // A record of participant P1 of s1 with the given raw scores from cj1.
    void record(const QString& mxxm, const std::vector<db::Value>& scores, const QString& sfyx = "Y") {
        insert_row(admin, "wq_cjb", {{"yhm", "s1"}, {"sfzh", "P1"}, {"lbdm", "A"}, {"mxxm", mxxm}, {"sfyx", sfyx},
                                     {"scrq", QDateTime(QDate(2026, 4, 1), QTime(7, 5, 3))}, {"scyh", "first"}});
        for (size_t i = 0; i < scores.size(); ++i)
            ASSERT_TRUE(admin.execute(db::Statement(db::Sql::trusted("update wq_cjb set cj" + QString::number(i + 1) +
                                                                      "=? where sfzh='P1' and mxxm=?"),
                                                    {scores[i], mxxm})).ok);
    }
    static CompetitionInputs inputs(const QString& mxxm, int cjs, int lc, const QStringList& titles) {
        return {"A", u("甲类"), mxxm, u("竞赛项目"), cjs, lc, titles,
                "P1", u("李\"四'運"), u("男"), u("' or 1=1 #"), u("小学"), "s1"};
    }

    // Opens the window from the page for grid row 1 and runs the action on it
    // while it is open; false when no window opened.
    bool with_window(const std::function<void(CompetitionWindow&)>& action, bool by_button = true) {
        bool opened = false;
        QTimer::singleShot(0, [&] {
            auto* w = qobject_cast<CompetitionWindow*>(QApplication::activeModalWidget());
            if (!w) return;
            opened = true;
            action(*w);
            if (w->isVisible()) w->reject();
        });
        page->grid->setCurrentCell(1, 1);
        if (by_button) page->on_competition_button_clicked();
        else emit page->grid_double_clicked(1, 1);
        process_events();
        return opened;
    }
    static void type_cells(CompetitionWindow& w, const QStringList& texts) {
        for (int i = 0; i < texts.size(); ++i) controls::cell_at(w.score_grid, 1, 2 + i)->setText(texts[i]);
    }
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

    QTemporaryDir folder;
    std::unique_ptr<print::PdfTextJobs> jobs;
    ManualClock clock;
};

TEST(CompetitionRounds, NextRoundLooksOnlyAtEachRoundsFirstSlot) {
    auto filled = [](std::initializer_list<int> numbers) {
        std::vector<bool> f(10, false);
        for (int n : numbers) f[size_t(n - 1)] = true;
        return f;
    };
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
        if (!c.stored.empty()) record(code, c.stored, c.what == std::string("unsaved record") ? "N" : "Y");
        seams.messages.clear();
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
        if (!c.round) continue;
        const QString label = u("第") + QString::number(c.round) + u("轮");
        EXPECT_EQ(w.round_label->text(), label);
        EXPECT_EQ(w.tabs->tabText(0), label);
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
        for (int col = 2; col < w.score_grid->columnCount(); ++col)
            EXPECT_EQ(controls::is_cell_locked(w.score_grid, 1, col), c.headers[col - 2].contains(u("时"))) << col;
        EXPECT_TRUE(controls::is_cell_locked(w.score_grid, 1, 1));
        EXPECT_EQ(controls::frozen_columns(w.score_grid), 2);
        EXPECT_EQ(w.focusWidget(), w.start_button);
    }
}

TEST_F(CompetitionWindowTest, AFailedReadOffersNoRound) {
    rounds_item("F1", 2, 2, u("一,二|总"));
    record("F1", {1.0});
    g_db.close();
    CompetitionWindow w(inputs("F1", 2, 2, {u("一"), u("二")}));
    EXPECT_FALSE(w.offers_round());
    EXPECT_EQ(seams.message_texts(), QStringList{u("读取运动员成绩失败，请重试！")});
}

TEST_F(CompetitionWindowTest, OpenersCheckTheChoicesAndTheRow) {
    rounds_item("M2", 2, 2, u("一,二|总"), 2);
    rounds_item("M1", 2, 2, u("一,二|总"), 1);
    rounds_item("M0", 2, 2, u("一,二|总"), 3);
    entry("s1", "P1", u("李\"四'運"), u("男"), 1, "M2");
    entry("s1", "P1", u("李\"四'運"), u("男"), 1, "M1");
    auto refused = [&](const char* message, bool by_button = true) {
        seams.messages.clear();
        EXPECT_FALSE(with_window([](CompetitionWindow&) {}, by_button));
        EXPECT_EQ(seams.message_texts(), message ? QStringList{u(message)} : QStringList{});
    };
    open_page();
    refused("请选择竞赛类别！");
    ASSERT_TRUE(pick(page->category_list, "A"));
    refused("请选择竞赛项目！", false);
    ASSERT_TRUE(pick(page->item_list, "M0"));
    refused("当前项目无人员参赛！");
    ASSERT_TRUE(pick(page->item_list, "M1"));
    refused(nullptr, false);  // manual entry: a double-click does nothing

    // a kept row that is no data row (none yet, or past a shrunk grid)
    ASSERT_TRUE(pick(page->item_list, "M2"));
    for (int row : {0, 2}) {
        seams.messages.clear();
        page->grid->setCurrentCell(-1, -1);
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
        EXPECT_FALSE(w.submit_button->isEnabled());
        // ticks that came late: only the clock counts
        clock.advance(c.elapsed_ms / 3);
        w.on_stopwatch_tick();
        clock.advance(c.elapsed_ms - c.elapsed_ms / 3);
        w.on_stopwatch_tick();
        EXPECT_EQ(w.elapsed_label->text(), c.hms);
        EXPECT_EQ(w.hundredths_label->text(), c.hundredths);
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
    click(w.start_button);  // pressed again while running: the count goes on
    clock.advance(1000);
    w.on_stopwatch_tick();
    EXPECT_EQ(w.elapsed_label->text(), "00:00:03");
    EXPECT_EQ(w.hundredths_label->text(), "34");
    click(w.stop_button);
    EXPECT_EQ(cell_text(w.score_grid, 1, 2), "3.34");
    controls::cell_at(w.score_grid, 1, 3)->setText("8");

    // the cell holds a time: start is refused and nothing runs
    click(w.start_button);
    EXPECT_EQ(seams.message_texts(), QStringList{u("当前竞赛已存在成绩数据,请先清空成绩!")});
    EXPECT_FALSE(w.stopwatch_running());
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
    EXPECT_EQ(w.elapsed_label->text(), "00:00:02");
    EXPECT_EQ(w.hundredths_label->text(), "01");
    click(w.stop_button);
    EXPECT_EQ(cell_text(w.score_grid, 1, 2), "2.01");
}

TEST_F(CompetitionWindowTest, KeysOneAndTwoOfTheMainKeyboardWorkTheStopwatch) {
    rounds_item("K1", 1, 1, u("分数|总"));  // no timer cell: the stopwatch still runs
    CompetitionWindow w(inputs("K1", 1, 1, {u("分数")}));
    EXPECT_EQ(w.timer_column(), 0);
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

}  // namespace
