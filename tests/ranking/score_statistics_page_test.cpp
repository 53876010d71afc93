// The score-statistics page on the real server: choices and the conditions
// they leave, both results grids, composite scores and the clearing of
// results, with rows inserted directly.

#include "app/app_fixture.h"
#include "ranking/score_statistics_page.h"

#include <QComboBox>
#include <QTest>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>

#include <functional>
#include <map>
#include <type_traits>
#include <variant>

using namespace app_testing;

namespace {

using Extra = std::vector<std::pair<QString, db::Value>>;

// Code and name are joined by one space, so a single string checks both columns and the list's
// order.
QStringList list_rows(QTreeWidget* list) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(0) + " " + list->topLevelItem(i)->text(1);
    return out;
}

QStringList combo_entries(QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
}

// Reading starts at row 1 because row 0 of these grids holds the titles, which header() reads. A
// grid without records gives an empty list.
QStringList column(QTableView* grid, int c) {
    QStringList out;
    for (int r = 1; r < grid->model()->rowCount(); ++r) out << cell_text(grid, r, c);
    return out;
}

QStringList header(QTableView* grid) {
    QStringList out;
    for (int c = 0; c < grid->model()->columnCount(); ++c) out << cell_text(grid, 0, c);
    return out;
}

// The cell must already have an item: item() returns null for a cell that was never filled, and
// the flags are read without a test.
bool editable(controls::Grid* grid, int r, int c) { return bool(grid->item(r, c)->flags() & Qt::ItemIsEditable); }

}  // namespace

// The tests drive the page's own widgets and handlers, then compare three things: the grids, the
// page's static filters and state, and the tables as the admin client reads them. The number of
// statements sent through g_db is checked too, so an extra reload makes a test fail even when the
// grid looks right. Each test gets a new page on the suite's database.
class ScoreStatisticsPageTest : public AppFixture {
protected:
    static void SetUpTestSuite() { make_database("score_statistics_page"); }
    static void TearDownTestSuite() { drop_database(); }

    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(g_db.connect(*settings_));
        page = std::make_unique<ScoreStatisticsPage>();
        page->resize(1024, 630);
        page->show();
    }
    // The page is destroyed before the base fixture is taken down; as a member it would otherwise
    // live until the fixture's destructor, after that teardown.
    void TearDown() override {
        page.reset();
        AppFixture::TearDown();
    }

    // The day sets scrq, which gives categories different times. The list test has A on day 2 and
    // B on day 1 and expects B first, so the days are part of that test and not filler.
    void category(const QString& code, const QString& name, int day) {
        insert_row(admin, "wq_mxlb", {{"lbdm", code}, {"lbmc", name}, {"sfqy", "Y"},
                                      {"scrq", QDateTime(QDate(2026, 1, day), QTime(8, 0))}});
    }
    // cjs is the number of raw scores, cjbt holds the column titles with a bar between raw and
    // composite ones, and cjgs holds the composite formulas. An item whose scored flag is "N" does
    // not appear in the item list, as X3 shows.
    void item(const QString& lbdm, const QString& code, const QString& name, int cjs, const QString& cjbt,
              const QString& cjgs = "", const QString& scored = "Y") {
        insert_row(admin, "wq_mxxm", {{"lbdm", lbdm}, {"mxxm", code}, {"xmmc", name}, {"cjtjf", scored},
                                      {"cjs", cjs}, {"cjbt", cjbt}, {"cjgs", cjgs}});
    }
    void form(const QString& yhm, const QString& lbdm, const QString& school, int zb, const QString& unit) {
        insert_row(admin, "wq_bmxxb", {{"yhm", yhm}, {"mxlb", lbdm}, {"xx", school}, {"zb", zb}, {"dddw", unit}});
    }
    // An entry and, unless sfyx is empty, its score record.
    void entry(const QString& yhm, const QString& lbdm, const QString& mxxm, const QString& sfzh, const QString& sex,
               int zb, const QString& sfyx = "Y", const Extra& extra = {}) {
        // The entry is written first and in any case. With an empty sfyx the helper stops there,
        // which leaves a participant without a score record; p6 is such a one and must not appear
        // in the grid.
        insert_row(admin, "wq_xsbm", {{"yhm", yhm}, {"lbdm", lbdm}, {"mxxm", mxxm}, {"sfzh", sfzh},
                                      {"xsxm", u("学生") + sfzh}, {"xb", sex}, {"zb", zb}});
        if (sfyx.isEmpty()) return;
        QStringList names{"yhm", "lbdm", "mxxm", "sfzh", "xsxm", "xb", "zb", "sfyx"};
        db::Values values{yhm, lbdm, mxxm, sfzh, u("学生") + sfzh, sex, zb, sfyx};
        // Names and values grow together, and the question marks are made from the final number of
        // names, so each extra column gets its own mark. Only the column names become part of the
        // SQL text; the values are bound.
        for (const auto& [n, v] : extra) names << n, values.push_back(v);
        QStringList marks(names.size(), "?");
        ASSERT_TRUE(admin.execute(db::Statement(db::Sql::trusted("insert into wq_cjb (" + names.join(',') +
                                                                 ") values (" + marks.join(',') + ")"),
                                                values)));
    }

    void choose_row(QTreeWidget* list, const QString& code) {
        // The match is on the code in column 0. When it is missing the failure is recorded without
        // ending the test, so the steps after it run with the previous choice.
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == code) return list->setCurrentItem(list->topLevelItem(i));
        ADD_FAILURE() << "no row " << code.toStdString();
    }
    void choose_text(QComboBox* combo, const QString& text) {
        // A text that is not in the combo ends only this helper, not the test calling it, since
        // the assertion returns from the function it stands in.
        int i = combo->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        choose(combo, i);
    }
    // Enters the page and chooses a category and an item.
    void open_item(const QString& lbdm, const QString& mxxm) {
        // The page is entered again on each call, which drops the choices of the visit before. The
        // category has to come before the item because choosing it fills the item list.
        page->enter_page();
        choose_row(page->category_list, lbdm);
        choose_row(page->item_list, mxxm);
    }

    // Every stored score row, to show that nothing was written.
    QStringList score_table() {
        // The fixed order makes two readings comparable as plain lists, and "NULL" keeps a missing
        // value apart from an empty text. The first 45 columns are read by position; a column
        // added after them would take no part in the comparison.
        QStringList out;
        for (const db::Row& r : admin.query("select * from wq_cjb order by lbdm,mxxm,yhm,sfzh")) {
            QStringList cells;
            for (int c = 0; c < 45; ++c) cells << (r.is_null(c) ? "NULL" : r.text(c));
            out << cells.join('|');
        }
        return out;
    }
    // The result is keyed by participant number and so comes out sorted by it, which the deletion
    // test relies on. Two records of one item with the same number would collapse into one.
    // Reading starts at column 1 because column 0 is the key itself.
    std::map<QString, QString> scores(const char* columns, const QString& lbdm, const QString& mxxm) {
        std::map<QString, QString> out;
        db::Rows rows = admin.query(db::Statement(
            db::Sql::trusted(QString("select sfzh,") + columns + " from wq_cjb where lbdm=? and mxxm=?"), {lbdm, mxxm}));
        for (const db::Row& r : rows) {
            QStringList cells;
            for (int c = 1; c < rows.column_count(); ++c) cells << (r.is_null(c) ? "NULL" : r.text(c));
            out[r.text("sfzh")] = cells.join(',');
        }
        return out;
    }

    std::unique_ptr<ScoreStatisticsPage> page;
};

// Two categories sharing the item code X1; schools whose names hold quotes,
// a backslash, "運" and an injection attempt.
class ScoreStatisticsChoicesTest : public ScoreStatisticsPageTest {
protected:
    // X1 in category A has five entries, but p5's record is not marked as saved and p6 has no
    // record. The grid therefore shows three, ordered by rank: p2, p1, p3. Category B uses the
    // same code X1 with one participant in group 4, so a query that forgets the category shows p4
    // as well.
    void SetUp() override {
        ScoreStatisticsPageTest::SetUp();
        category("A", u("甲类"), 2);
        category("B", u("乙类"), 1);
        item("A", "X1", u("项目一"), 1, u("成绩|综合"));
        item("A", "X2", u("项目二"), 1, u("成绩|综合"));
        item("A", "X3", u("不统计"), 1, u("成绩|综合"), "", "N");
        item("B", "X1", u("乙项目一"), 1, u("成绩|综合"));
        form("s1", "A", school1, 1, u("一号定点"));
        form("s2", "A", school2, 2, unit2);
        form("s3", "B", u("乙校"), 4, u("三号定点"));
        entry("s1", "A", "X1", "p1", u("男"), 1, "Y", {{"pm", 2}});
        entry("s1", "A", "X1", "p2", u("女"), 1, "Y", {{"pm", 1}});
        entry("s2", "A", "X1", "p3", u("男"), 2, "Y", {{"pm", 3}});
        entry("s2", "A", "X1", "p5", u("女"), 2, "N");
        entry("s2", "A", "X1", "p6", u("女"), 2, "");
        entry("s3", "B", "X1", "p4", u("女"), 4);
    }
    const QString school1 = u("学'校\\一");
    const QString school2 = u("運\" or 1=1 #");
    const QString unit2 = u("二号' or 1=1 -- ");
};

// Each case enters the page anew, runs its steps and compares everything that is left behind:
// shown participants, four conditions, two texts and the open tab. Only the last step's statements
// are counted, so the earlier steps merely prepare the situation.
TEST_F(ScoreStatisticsChoicesTest, ChoiceSequencesSetConditionsListsGridAndPage) {
    using Step = std::function<void()>;
    struct Case {
        const char* name;
        std::vector<Step> steps;
        QStringList grid;  // participant numbers shown, in order
        QString group, unit, school, sex;  // conditions as SQL with their values
        QString group_name, sex_text;
        quint64 last_step_statements;
    };
    // These helpers return steps and do nothing themselves. The lists they choose from are filled
    // only after the page is entered, so the choice has to wait until the loop runs the step.
    auto cat = [&](const char* c) { return Step([=, this] { choose_row(page->category_list, c); }); };
    auto itm = [&](const char* c) { return Step([=, this] { choose_row(page->item_list, c); }); };
    auto grp = [&](const char* c) { return Step([=, this] { choose_row(page->group_list, c); }); };
    auto unit = [&](QString t) { return Step([=, this] { choose_text(page->unit_combo, t); }); };
    auto school = [&](QString t) { return Step([=, this] { choose_text(page->school_combo, t); }); };
    auto click_radio = [&](QRadioButton* r) { return Step([=] { click(r); }); };
    auto team_page = Step([&] { page->results_tab->setCurrentIndex(1); });
    const QString none = " 1=1 ";
    // An item costs five statements, a narrower choice two and a category one. Choosing category B
    // empties the grid but leaves the old group and sex conditions standing; they are reset when
    // an item is chosen. Group 4 is offered under A because the list looks at the code alone, and
    // its grid is then empty.
    Case cases[] = {
        {"item", {cat("A"), itm("X1")}, {"p2", "p1", "p3"}, none, none, none, none, "", "", 5},
        {"group 初中", {cat("A"), itm("X1"), grp("2")}, {"p3"}, "wq_bmxxb.zb=?[2]", none, none, none, u("初中"), "", 2},
        {"group of the other category's entries", {cat("A"), itm("X1"), grp("4")}, {}, "wq_bmxxb.zb=?[4]", none,
         none, none, u("高中"), "", 2},
        {"group back to 全部", {cat("A"), itm("X1"), grp("2"), grp("0")}, {"p2", "p1", "p3"}, none, none, none, none,
         "", "", 2},
        {"unit", {cat("A"), itm("X1"), unit(unit2)}, {"p3"}, none, "wq_bmxxb.dddw=?[" + unit2 + "]", none, none, "",
         "", 2},
        {"school", {cat("A"), itm("X1"), school(school1)}, {"p2", "p1"}, none, none,
         "wq_bmxxb.xx=?[" + school1 + "]", none, "", "", 2},
        {"school of the other category", {cat("A"), itm("X1"), school(u("乙校"))}, {}, none, none,
         u("wq_bmxxb.xx=?[乙校]"), none, "", "", 2},
        {"sex", {cat("A"), itm("X1"), click_radio(page->female_radio)}, {"p2"}, none, none, none,
         u("wq_xsbm.xb=?[女]"), "", u("女"), 2},
        {"sex back to all", {cat("A"), itm("X1"), click_radio(page->male_radio), click_radio(page->all_sexes_radio)},
         {"p2", "p1", "p3"}, none, none, none, none, "", "", 2},
        {"another category keeps the old choices",
         {cat("A"), itm("X1"), grp("1"), click_radio(page->female_radio), team_page, cat("B")}, {},
         "wq_bmxxb.zb=?[1]", none, none, u("wq_xsbm.xb=?[女]"), u("小学"), u("女"), 1},
        {"its item resets them", {cat("A"), itm("X1"), grp("1"), click_radio(page->female_radio), cat("B"), itm("X1")},
         {"p4"}, none, none, none, none, "", "", 5},
        {"a new item after the team page", {cat("A"), itm("X2"), team_page, itm("X1")}, {"p2", "p1", "p3"}, none, none,
         none, none, "", "", 5},
    };
    // A condition is written as its SQL followed by its bound values in brackets, such as
    // wq_bmxxb.zb=?[2]. This shows that a chosen text travels as a value and is not pasted into
    // the SQL. A number and a text with the same digits look alike here, and other value types
    // print as a question mark.
    auto text = [](const db::Condition& c) {
        QStringList values;
        for (const db::Value& v : c.binds())
            values << std::visit([](const auto& x) -> QString {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, QString>) return x;
                else if constexpr (std::is_same_v<T, qint64>) return QString::number(x);
                else return "?";
            }, v.storage());
        return c.is_empty() ? c.sql() : c.sql() + "[" + values.join(',') + "]";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page->enter_page();
        quint64 before = 0;
        for (const Step& s : c.steps) {
            // Overwritten before every step, so after the loop it holds the count from just before
            // the last one.
            before = g_db.statement_count();
            s();
        }
        EXPECT_EQ(g_db.statement_count() - before, c.last_step_statements);
        EXPECT_EQ(column(page->individual_grid, 1), c.grid);
        // Expected in every case, also in those that opened the team page: the choice that follows
        // brings the individual results back.
        EXPECT_EQ(page->results_tab->currentIndex(), 0);
        EXPECT_EQ(text(ScoreStatisticsPage::filters.g_score_stats_filter_group), c.group);
        EXPECT_EQ(text(ScoreStatisticsPage::filters.g_score_stats_filter_unit), c.unit);
        EXPECT_EQ(text(ScoreStatisticsPage::filters.g_score_stats_filter_school), c.school);
        EXPECT_EQ(text(ScoreStatisticsPage::filters.g_score_stats_filter_sex), c.sex);
        EXPECT_EQ(ScoreStatisticsPage::state.g_score_stats_group_name, c.group_name);
        EXPECT_EQ(ScoreStatisticsPage::state.g_score_stats_sex_text, c.sex_text);
        // The clearing conditions go with the group and sex conditions.
        EXPECT_EQ(ScoreStatisticsPage::state.g_score_stats_clear_filter_group.is_empty(), c.group == none);
        // The conditions used for clearing are separate objects from those of the grid. They must
        // be empty exactly when the matching grid condition is, or a deletion would cover other
        // records than the choice suggests.
        EXPECT_EQ(ScoreStatisticsPage::state.g_score_stats_clear_filter_sex.is_empty(), c.sex == none);
    }
}

TEST_F(ScoreStatisticsChoicesTest, ListsOfAnItemCodeInTwoCategories) {
    page->enter_page();
    EXPECT_EQ(list_rows(page->category_list), (QStringList{u("B 乙类"), u("A 甲类")}));
    choose_row(page->category_list, "A");
    // X3 belongs to the category too, but it is missing here because its scored flag is "N".
    EXPECT_EQ(list_rows(page->item_list), (QStringList{u("X1 项目一"), u("X2 项目二")}));
    EXPECT_EQ(ScoreStatisticsPage::state.g_score_stats_category, "A");
    EXPECT_EQ(ScoreStatisticsPage::state.g_score_stats_category_name, u("甲类"));
    EXPECT_FALSE(page->compute_composite_button->isEnabled());
    choose_row(page->item_list, "X1");
    // Groups and schools of the code in any category, units of this category.
    EXPECT_EQ(list_rows(page->group_list), (QStringList{u("0 全部"), u("1 小学"), u("2 初中"), u("4 高中")}));
    EXPECT_EQ(page->group_list->currentItem(), page->group_list->topLevelItem(0));
    // In the server's order of the texts.
    EXPECT_EQ(combo_entries(page->unit_combo), (QStringList{u("全部"), unit2, u("一号定点")}));
    EXPECT_EQ(combo_entries(page->school_combo), (QStringList{u("全部"), school1, u("乙校"), school2}));
    EXPECT_TRUE(page->all_sexes_radio->isChecked());
    EXPECT_EQ(ScoreStatisticsPage::state.g_score_stats_item_title, u("X1.项目一"));
    EXPECT_EQ(ScoreStatisticsPage::filters.g_score_stats_filter_category.binds(), db::Values{"A"});
    EXPECT_EQ(ScoreStatisticsPage::filters.g_score_stats_filter_item.binds(), db::Values{"X1"});
    EXPECT_TRUE(page->compute_composite_button->isEnabled());
    // The rows come in rank order p2, p1, p3. The first two belong to account s1 and the third to
    // s2, hence the first school twice.
    EXPECT_EQ(column(page->individual_grid, 4), (QStringList{school1, school1, school2}));
}

TEST_F(ScoreStatisticsChoicesTest, ItemButtonsWaitForAnItemOfThisVisit) {
    QList<QPushButton*> item_buttons = {
        page->compute_composite_button, page->clear_composite_button, page->clear_ranking_button,
        page->delete_all_shown_button, page->clear_team_results_button, page->rank_results_button,
        page->team_results_button, page->team_places_button, page->edit_selected_score_button,
        page->delete_selected_score_button};
    // Each enabled button adds one, so 10 means the whole list above and 0 means none of it.
    auto enabled = [&] {
        int n = 0;
        for (QPushButton* b : item_buttons) n += b->isEnabled();
        return n;
    };
    page->enter_page();
    EXPECT_EQ(enabled(), 0);
    open_item("A", "X1");
    EXPECT_EQ(enabled(), 10);
    EXPECT_TRUE(page->has_chosen_item());
    EXPECT_TRUE(page->print_award_list_button->isEnabled());
    // Keys survive the next entry, but they name no row of this visit.
    page->enter_page();
    // The chosen keys are static state and outlast the visit. Whether a handler may act must
    // therefore be decided by has_chosen_item() and not by a key being present.
    EXPECT_EQ(ScoreStatisticsPage::state.g_score_stats_item, "X1");
    EXPECT_EQ(enabled(), 0);
    EXPECT_FALSE(page->has_chosen_item());
    const QStringList before = score_table();
    // The handlers are called directly, past the disabled buttons. They have to notice on their
    // own that this visit has no item, and stop before asking a question or writing.
    page->on_delete_all_shown_scores_clicked();
    page->on_clear_ranking_clicked();
    EXPECT_TRUE(seams.questions.isEmpty());
    EXPECT_EQ(score_table(), before);
    choose_row(page->category_list, "B");
    EXPECT_EQ(enabled(), 0);
    choose_row(page->item_list, "X1");
    EXPECT_EQ(enabled(), 10);
    // Going back to a category that had an item earlier does not revive that choice; the buttons
    // wait for a new one.
    choose_row(page->category_list, "A");
    EXPECT_EQ(enabled(), 0);
}

TEST_F(ScoreStatisticsChoicesTest, AListThatOnlyGetsTheFocusChoosesNothing) {
    // Focus reaches a widget only in the active window. Qt's item views by default make a row
    // current when they get the focus without having one, and here that would look like a choice
    // and start a query.
    page->activateWindow();
    page->enter_page();
    const quint64 before = g_db.statement_count();
    page->category_list->setFocus();
    process_events();
    EXPECT_EQ(page->category_list->currentItem(), nullptr);  // not even a current row
    EXPECT_EQ(g_db.statement_count(), before);
    EXPECT_EQ(page->item_list->topLevelItemCount(), 0);
}

TEST_F(ScoreStatisticsChoicesTest, ServerGoneLeavesListsAndGridsEmpty) {
    open_item("A", "X1");
    // From here on every statement of the page fails. The handlers must leave the grids with their
    // header row, and the lists with the entry for everything, which does not come from the
    // server.
    g_db.close();
    choose_row(page->group_list, "2");
    EXPECT_EQ(page->individual_grid->rowCount(), 1);
    page->on_compute_composite_scores_clicked();
    page->on_clear_composite_scores_clicked();
    page->on_delete_all_shown_scores_clicked();
    page->results_tab->setCurrentIndex(1);
    EXPECT_EQ(page->team_grid->rowCount(), 1);
    choose_row(page->item_list, "X2");
    EXPECT_EQ(list_rows(page->group_list), QStringList{u("0 全部")});
    EXPECT_EQ(combo_entries(page->school_combo), QStringList{u("全部")});
    // Only the composite run, which would have written, says the server
    // cannot be reached.
    EXPECT_EQ(seams.message_texts(), QStringList{u("无法连接到数据库服务器，请稍后重试。")});
}

// Title texts and raw-score counts against the grid's columns.
TEST_F(ScoreStatisticsPageTest, TitlesAndRawCountsGiveTheColumns) {
    // Titles before the bar name raw scores, those after it composites. If there are fewer titles
    // than raw scores, the rest are numbered by position: "a|b" with 3 gives a, b, 成绩3. The
    // formula count is the number of titles minus the raw count, so "r|1,2,3,4,5,6" with 1 gives 7
    // - 1 = 6. Raw counts of 0 and 11 leave the grid without records.
    struct Case {
        QString cjbt;
        int cjs;
        QStringList titles;
        int formula_count;
        int data_rows;
    } cases[] = {
        {u("成绩1,成绩2|综合"), 2, {u("成绩1"), u("成绩2"), u("综合")}, 1, 1},
        {u("成绩1|"), 1, {u("成绩1"), ""}, 1, 1},
        {u("a,b|"), 2, {"a", "b", ""}, 1, 1},
        {u(" a , b"), 2, {" a ", " b", ""}, 1, 1},  // no bar, nothing trimmed
        {u("a|b"), 3, {"a", "b", u("成绩3")}, 0, 1},
        {u("r|1,2,3,4,5,6"), 1, {"r", "1", "2", "3", "4", "5", "6"}, 6, 1},
        {u("r|1,2,3,4,5,6,7"), 1, {"r", "1", "2", "3", "4", "5", "6", "7"}, 7, 1},
        {u("a|b"), 0, {"a", "b"}, 2, 0},
        {u("a|b"), 11, {"a", "b", u("成绩3"), u("成绩4"), u("成绩5"), u("成绩6"), u("成绩7"), u("成绩8"), u("成绩9"),
                        u("成绩10"), u("成绩11")}, 0, 0},
        {u("a｜b"), 1, {u("a｜b"), ""}, 1, 1},  // a full-width bar separates nothing
    };
    category("A", u("甲类"), 1);
    form("s1", "A", u("一校"), 1, "");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cjbt.toStdString() + " / " + std::to_string(c.cjs));
        // Each case gets its own item code, T1, T2 and so on, so the records of earlier cases stay
        // out of the grid.
        const QString code = QString("T%1").arg(++n);
        item("A", code, u("项目"), c.cjs, c.cjbt);
        entry("s1", "A", code, "p1", u("男"), 1, "Y",
              {{"cj1", 1.5}, {"cj2", 2.5}, {"cj3", 3.5}, {"cj11", 11.0}, {"cj12", 12.0}, {"cj16", 16.0}});
        open_item("A", code);
        controls::Grid* g = page->individual_grid;
        const int titles = int(c.titles.size());
        QStringList expected = {u("序号"), u("参赛编号"), u("姓名"), u("性别"), u("单位"), u("组别")};
        expected << c.titles << u("名次") << u("奖级") << u("用户名");
        EXPECT_EQ(header(g), expected);
        EXPECT_EQ(ScoreStatisticsPage::state.g_score_stats_raw_count, c.cjs);
        EXPECT_EQ(ScoreStatisticsPage::state.g_score_stats_formula_count, c.formula_count);
        EXPECT_EQ(g->rowCount(), 1 + c.data_rows);
        QList<int> widths;
        for (int col = 0; col < g->columnCount(); ++col) widths << g->columnWidth(col);
        // Six fixed columns, 55 for each title, then rank, award and account. The account column
        // has width 0 and is hidden, but it still exists, as the dialogs need its value to find
        // the record. With three titles it is column 8 + 3 = 11.
        QList<int> wanted = {40, 100, 60, 35, 180, 40};
        for (int i = 0; i < titles; ++i) wanted << 55;
        wanted << 40 << 70 << 0;
        EXPECT_EQ(widths, wanted);
        EXPECT_TRUE(g->isColumnHidden(8 + titles));
        EXPECT_EQ(g->item(0, 6)->textAlignment(), int(Qt::AlignCenter));
        if (c.data_rows == 0) continue;
        EXPECT_EQ(cell_text(g, 1, 8 + titles), "s1");
        QStringList composite;
        // Composite cells follow the raw ones, so they begin at 6 plus the raw count. With two raw
        // scores and three titles that is column 8 alone.
        for (int col = 6 + c.cjs; col < 6 + titles; ++col) composite << cell_text(g, 1, col);
        const QStringList stored = {"11", "12", "0", "0", "0", "16"};
        // There are six composite columns, cj11 to cj16. With up to six formulas the first ones
        // are shown in order, and those without a given value show 0. With seven the composite
        // cells all stay blank.
        EXPECT_EQ(composite, c.formula_count > 6 ? QStringList(c.formula_count, "") : stored.mid(0, c.formula_count));
        QStringList raw;
        for (int col = 6; col < 6 + c.cjs; ++col) raw << cell_text(g, 1, col);
        EXPECT_EQ(raw, (QStringList{"1.5", "2.5", "3.5"}).mid(0, c.cjs));
    }
}

TEST_F(ScoreStatisticsPageTest, CellsShowFloatsAndLockEnteredRawScores) {
    category("A", u("甲类"), 1);
    item("A", "X1", u("项目一"), 2, u("一,二|合"));
    form("s1", "A", u("一校"), 2, "");
    form("s9", "A", u("九校"), 3, "");
    // The composite is stored as the sum of two doubles, but the grid is expected to show 17.3,
    // without the trailing digits such a sum can have.
    entry("s1", "A", "X1", "p1", u("男"), 2, "Y",
          {{"cj1", 9.1}, {"cj2", 8.2}, {"cj11", 9.1 + 8.2}, {"pm", 1}, {"jjm", u("一等奖")}});
    // Negative raw scores are the ones that stay open for typing in this grid. For p3 below, an
    // entered 0 is locked, and so is the second score, which was not given and shows as blank.
    entry("s1", "A", "X1", "p2", u("女"), 2, "Y", {{"cj1", -1.0}, {"cj2", -2.0}, {"pm", 0}});
    entry("s9", "A", "X1", "p3", u("女"), 3, "Y", {{"cj1", 0.0}, {"pm", 2}});
    open_item("A", "X1");
    controls::Grid* g = page->individual_grid;
    ASSERT_EQ(g->rowCount(), 4);
    EXPECT_EQ(column(g, 0), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(column(g, 1), (QStringList{"p2", "p1", "p3"}));  // unranked first
    // Groups 1, 2 and 4 have names in this page; group 3 has none here and is shown as its number.
    EXPECT_EQ(column(g, 5), (QStringList{u("初中"), u("初中"), "3"}));
    EXPECT_EQ(column(g, 6), (QStringList{"-1", "9.1", "0"}));
    EXPECT_EQ(column(g, 7), (QStringList{"-2", "8.2", ""}));
    EXPECT_EQ(column(g, 8), (QStringList{"0", "17.3", "0"}));
    EXPECT_EQ(column(g, 9), (QStringList{"0", "1", "2"}));
    EXPECT_EQ(column(g, 10), (QStringList{"", u("一等奖"), ""}));
    EXPECT_EQ(column(g, 11), (QStringList{"s1", "s1", "s9"}));
    struct Cell {
        int row, column;
        bool editable;
    } cells[] = {{1, 6, true}, {1, 7, true}, {2, 6, false}, {2, 7, false}, {3, 6, false}, {3, 7, false},
                 {1, 8, true}, {2, 2, true}, {2, 9, true},  {2, 11, false}};
    for (const Cell& c : cells) EXPECT_EQ(editable(g, c.row, c.column), c.editable) << c.row << "," << c.column;
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(cell_background(g, r, 8), QColor(128, 224, 0));
    EXPECT_NE(cell_background(g, 1, 7), QColor(128, 224, 0));
    // The cursor row is what the score dialogs work on.
    g->setCurrentCell(2, 3);
    EXPECT_EQ(ScoreStatisticsPage::state.g_score_stats_row, 2);
}

TEST_F(ScoreStatisticsPageTest, TeamGridListsTeamMembersByGroupTeamSchoolAndRank) {
    category("A", u("甲类"), 1);
    item("A", "X1", u("项目一"), 1, u("成绩|综合"));
    form("b", "A", u("乙校"), 1, u("一号定点"));
    form("a", "A", u("甲校"), 1, u("二号定点"));
    form("c", "A", u("丙校"), 512, u("一号定点"));
    // ttpm is 1 for every member, also for a0 with no team, so that column cannot be what decides
    // who is listed. The difference lies in ttmch, which is 0 for a0.
    auto member = [&](const char* yhm, const char* sfzh, const char* sex, int zb, int pm, int ttmch, int ttmc,
                      const QString& ttjj, const char* sfyx = "Y") {
        entry(yhm, "A", "X1", sfzh, u(sex), zb, sfyx,
              {{"pm", pm}, {"ttmch", ttmch}, {"ttmc", ttmc}, {"ttjj", ttjj}, {"ttpm", 1}});
    };
    member("b", "b2", "女", 1, 4, 5, 1, u("一等奖"));
    member("b", "b1", "男", 1, 1, 5, 1, u("一等奖"), "N");
    member("a", "a1", "男", 1, 2, 5, 2, u("二等奖"));
    member("a", "a0", "女", 1, 9, 0, 0, "");  // no team result
    member("c", "c1", "男", 512, 3, 3, 1, u("一等奖"));
    open_item("A", "X1");
    // Both choices would hide rows if the team grid obeyed them: 乙校 is another school and b2 is a
    // girl. The expected list below still contains them, together with b1, whose record is not
    // marked as saved.
    choose_text(page->school_combo, u("甲校"));
    click(page->male_radio);
    EXPECT_EQ(page->team_grid->rowCount(), 1);  // not loaded before its page opens
    quint64 before = g_db.statement_count();
    // Opening the tab is what loads the team grid, with a single statement. Up to this point it
    // holds only its header row.
    page->results_tab->setCurrentIndex(1);
    EXPECT_EQ(g_db.statement_count() - before, 1u);
    controls::Grid* g = page->team_grid;
    EXPECT_EQ(header(g), (QStringList{u("参赛编号"), u("姓名"), u("性别"), u("单位"), u("组别"), u("名次"), u("名次和"),
                                      u("团体名次"), u("团体奖级"), u("用户名")}));
    // Unit, school and sex do not narrow it; the saved flag is not asked.
    EXPECT_EQ(column(g, 0), (QStringList{"a1", "b1", "b2", "c1"}));
    EXPECT_EQ(column(g, 3), (QStringList{u("甲校"), u("乙校"), u("乙校"), u("丙校")}));
    EXPECT_EQ(column(g, 4), (QStringList{u("小学"), u("小学"), u("小学"), "512"}));
    EXPECT_EQ(column(g, 6), (QStringList{"5", "5", "5", "3"}));
    EXPECT_EQ(column(g, 8), (QStringList{u("二等奖"), u("一等奖"), u("一等奖"), u("一等奖")}));
    EXPECT_EQ(column(g, 9), (QStringList{"a", "b", "b", "c"}));
    EXPECT_TRUE(g->isColumnHidden(9));
    EXPECT_EQ(g->columnWidth(0), 150);
    for (int col : {0, 3, 4, 9}) EXPECT_EQ(g->item(0, col)->textAlignment(), int(Qt::AlignCenter));
    EXPECT_EQ(g->item(1, 4)->textAlignment(), int(Qt::AlignCenter));
    EXPECT_EQ(g->item(1, 8)->textAlignment(), int(Qt::AlignCenter));
    EXPECT_NE(g->item(1, 3)->textAlignment(), int(Qt::AlignCenter));

    // The group narrows it, and every choice shows the individual page.
    choose_row(page->group_list, "512");
    EXPECT_EQ(page->results_tab->currentIndex(), 0);
    // The group choice switched back to the individual page, so the tab has to be opened again
    // before the team grid is reloaded with the new condition.
    page->results_tab->setCurrentIndex(1);
    EXPECT_EQ(column(g, 0), QStringList{"c1"});

    // Clearing team results leaves the shown rows until the page is opened again.
    seams.answers = {true};
    page->on_clear_team_results_clicked();
    EXPECT_EQ(seams.last_message(), u("删除团体成绩成功！"));
    EXPECT_EQ(column(g, 0), QStringList{"c1"});
    page->results_tab->setCurrentIndex(0);
    // Leaving the tab and returning reloads it. The team values are cleared by now, so only the
    // header row is left.
    page->results_tab->setCurrentIndex(1);
    EXPECT_EQ(g->rowCount(), 1);
}

// Composite scores: records of X1 in A (one saved, one not), X1 in B as a
// bystander, and every composite column first holding 9.
class CompositeScoresTest : public ScoreStatisticsPageTest {
protected:
    void SetUp() override {
        ScoreStatisticsPageTest::SetUp();
        category("A", u("甲类"), 1);
        category("B", u("乙类"), 2);
        form("s1", "A", u("一校"), 1, "");
        form("s1", "B", u("一校"), 1, "");
        // This gives the account table a known row, so the tests with unusable formulas can show
        // that it stays as it was.
        account("victim", "pw", "1", u("单位"));
    }
    // Everything is rebuilt so that one test can try many formulas. The composite columns start at
    // 9, a value the formulas used here do not produce, so a 9 afterwards means the column was not
    // written. Both categories get the same formula, and r3 in B shows whether the update stays
    // within its category.
    void records(const QString& formula) {
        empty_scores();
        admin.execute("delete from wq_mxxm");
        item("A", "X1", u("项目一"), 3, u("一,二,三|综一,综二"), formula);
        item("B", "X1", u("乙项目"), 3, u("一,二,三|综一,综二"), formula);
        Extra nines = {{"cj11", 9.0}, {"cj12", 9.0}, {"cj13", 9.0}, {"cj14", 9.0}, {"cj15", 9.0}, {"cj16", 9.0}};
        Extra r1 = nines, r2 = nines, r3 = nines;
        r1.insert(r1.end(), {{"cj1", 1.0}, {"cj2", 2.0}, {"cj3", 3.0}});
        r2.insert(r2.end(), {{"cj1", 4.0}, {"cj3", 0.0}});  // cj2 not entered
        r3.insert(r3.end(), {{"cj1", 7.0}, {"cj2", 7.0}, {"cj3", 7.0}});
        entry("s1", "A", "X1", "r1", u("男"), 1, "Y", r1);
        entry("s1", "A", "X1", "r2", u("女"), 1, "N", r2);
        entry("s1", "B", "X1", "r3", u("女"), 1, "Y", r3);
    }
    void empty_scores() {
        admin.execute("delete from wq_cjb");
        admin.execute("delete from wq_xsbm");
    }
};

TEST_F(CompositeScoresTest, FormulasGiveTheCompositeColumnsOfEveryRecordOfTheItem) {
    const QString b_row = "7,7,7,9,9,9,9,9,9";
    // A missing raw score makes the result 0: r2 has no cj2, so cj2*2 stores 0. Division by zero
    // does the same, since r2's cj1/cj3 is 4/0. In the third case r1 gives (1+2+3)/3 = 2, then 1,
    // 2 - 0.5 = 1.5, -3, 1.5 and 2*(1-2) = -2; CJ1 shows that capital letters are accepted.
    struct Case {
        QString formula;
        // Composite columns beyond the number of formulas keep their 9: two formulas change cj11
        // and cj12 and leave cj13 to cj16.
        QString r1, r2;  // cj1..cj3, cj11..cj16
        // The grid shows a 4-byte real, so the stored 0.3333333333333333 appears as 0.33333334.
        QString shown;   // the grid's first composite cell of r1
    } cases[] = {
        {"cj1+cj3|cj2*2", "1,2,3,4,4,9,9,9,9", "4,NULL,0,4,0,9,9,9,9", "4"},
        {"cj1/cj3", "1,2,3,0.3333333333333333,9,9,9,9,9", "4,NULL,0,0,9,9,9,9,9", "0.33333334"},
        {"(cj1+cj2+cj3)/3|CJ1|cj2 - 0.5|-cj3|1.5|2*(cj1-(cj2))", "1,2,3,2,1,1.5,-3,1.5,-2",
         "4,NULL,0,0,4,0,0,1.5,0", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula.toStdString());
        records(c.formula);
        open_item("A", "X1");
        seams.messages.clear();
        seams.questions.clear();
        // Taken after the item is open, so that the statements of its lists and first grid load
        // are left out of the count.
        quint64 before = g_db.statement_count();
        page->on_compute_composite_scores_clicked();
        // read, then begin, update, range check, commit, then the grid's reload
        EXPECT_EQ(g_db.statement_count() - before, 5u + 2u);
        EXPECT_EQ(seams.questions, QStringList{u("是否对当前项目：X1、项目一，进行排序吗？")});
        EXPECT_EQ(seams.message_texts(), QStringList{u("综合成绩统计成功！")});
        auto stored = scores("cj1,cj2,cj3,cj11,cj12,cj13,cj14,cj15,cj16", "A", "X1");
        EXPECT_EQ(stored["r1"], c.r1);
        EXPECT_EQ(stored["r2"], c.r2);  // not saved, updated all the same
        EXPECT_EQ(scores("cj1,cj2,cj3,cj11,cj12,cj13,cj14,cj15,cj16", "B", "X1")["r3"], b_row);
        // The reloaded grid shows the new first composite score.
        EXPECT_EQ(cell_text(page->individual_grid, 1, 9), c.shown);
    }
}

TEST_F(CompositeScoresTest, FormulasThatCannotBeUsedWriteNothingAndSaySo) {
    // The entries fail for different reasons. cj11 is a real column but no raw score, the
    // full-width bar separates nothing, and "cj1|" has an empty second formula. Seven formulas are
    // one more than the composite columns can take. "cj1)*(cj2" would balance once wrapped in
    // parentheses, so each formula has to be balanced on its own.
    const QString formulas[] = {
        "cj1, pm=1", "0 where 1=1 -- ", "cj1+(select mm from wq_yhb)", "cj11", "cj1;delete from wq_cjb",
        u("cj1+cj3｜cj2+cj4"), "cj1|", "", "cj1|cj2|cj3|cj1|cj2|cj3|cj1", "cj1)*(cj2", "cj1 # x",
    };
    for (const QString& f : formulas) {
        SCOPED_TRACE(f.toStdString());
        records(f);
        open_item("A", "X1");
        seams.messages.clear();
        const QStringList scores_before = score_table();
        const QString accounts_before = admin.query("select group_concat(yhm,mm order by yhm) as a from wq_yhb").text("a");
        page->on_compute_composite_scores_clicked();
        EXPECT_EQ(score_table(), scores_before);
        EXPECT_EQ(admin.query("select group_concat(yhm,mm order by yhm) as a from wq_yhb").text("a"), accounts_before);
        // Exactly one message is expected, and it must name the item as well as the reason, so the
        // user knows which formula to correct.
        ASSERT_EQ(seams.messages.size(), 1u);
        const QString m = seams.last_message();
        EXPECT_TRUE(m.contains(u("X1、项目一")) && m.contains(u("综合成绩公式不能使用"))) << m.toStdString();
    }
}

TEST_F(CompositeScoresTest, ResultsBeyondAFourByteRealOrAFailingServerWriteNothingAndSaySo) {
    const QString overflow = u("项目X1、项目一的综合成绩超出可保存的数值范围，没有统计任何成绩。请改正该项目的成绩或公式后再统计。");
    const QString failed = u("统计综合成绩失败，综合成绩未作任何修改。");
    struct Case {
        // The first case has a usable first formula, cj3, and shows that one bad column keeps the
        // others from being stored too. The second adds 1e308 to itself, which is beyond the
        // largest double, about 1.8e308. In the third the server refuses r2 alone, and r1 must
        // stay unchanged with it.
        const char* what;
        QString formula;
        const char* arrange;  // run by the second client before the click
        QString message;
    } cases[] = {
        {"beyond a 4-byte real", "cj3|cj1*100000000000000000000000000000000000000000", nullptr, overflow},
        {"beyond a double", "cj1+cj1", "update wq_cjb set cj1=1e308 where sfzh='r1'", overflow},
        {"an update the server refuses", "cj1+cj3",
         "create trigger refuse_composite before update on wq_cjb for each row "
         "begin if new.sfzh='r2' then signal sqlstate '45000'; end if; end",
         failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        records(c.formula);
        if (c.arrange) {
            ASSERT_TRUE(admin.execute(db::Sql::trusted(c.arrange)).ok);
        }
        open_item("A", "X1");
        seams.messages.clear();
        // Read after the arrangement, because the second case changes a raw score there and that
        // change is meant to remain.
        const QStringList before = score_table();
        page->on_compute_composite_scores_clicked();
        // The trigger would also refuse later updates of r2 in this database, so it is dropped as
        // soon as the handler has returned.
        admin.execute("drop trigger if exists refuse_composite");
        EXPECT_EQ(seams.message_texts(), QStringList{c.message});
        EXPECT_EQ(score_table(), before);
    }
}

TEST_F(CompositeScoresTest, CancelOrRecordsGoneMeanwhileWriteAndSayNothing) {
    records("cj1+cj2");
    open_item("A", "X1");
    const QStringList before = score_table();
    // This answer is used up by the first run. The later handlers get past their questions and
    // reach the server, where no record is left to change; they then say nothing and do not
    // reload.
    seams.answers = {false};
    page->on_compute_composite_scores_clicked();
    EXPECT_EQ(score_table(), before);
    // Another client deletes the item's records after the grid was loaded.
    admin.execute("delete from wq_cjb where lbdm='A'");
    page->on_compute_composite_scores_clicked();
    page->on_clear_composite_scores_clicked();
    page->on_clear_ranking_clicked();
    page->on_clear_team_results_clicked();
    page->on_delete_all_shown_scores_clicked();
    EXPECT_TRUE(seams.messages.empty()) << seams.last_message().toStdString();
    // The header and r1. The record r2 is not marked as saved and was never shown.
    EXPECT_EQ(page->individual_grid->rowCount(), 2);  // as it was
}

// Clearing: every result column filled on X1 of A (saved and unsaved
// records, two groups, both sexes, two units, two schools) and on X1 of B.
class ClearingTest : public ScoreStatisticsPageTest {
protected:
    void SetUp() override {
        ScoreStatisticsPageTest::SetUp();
        category("A", u("甲类"), 1);
        category("B", u("乙类"), 2);
        item("A", "X1", u("项目一"), 1, u("成绩|综合"));
        item("B", "X1", u("乙项目"), 1, u("成绩|综合"));
        form("s1", "A", u("一校"), 1, u("一号"));
        form(kAccount2, "A", u("二校"), 2, u("二号"));
        form("s1", "B", u("一校"), 1, u("一号"));
        results();
    }
    // Called again for each case, since the cases clear or delete what it fills. The record g1
    // exists in both categories under the same account and item code, so only the category keeps
    // the one in B from being touched.
    void results() {
        admin.execute("delete from wq_cjb");
        admin.execute("delete from wq_xsbm");
        result("s1", "A", "g1", u("女"), 1, "Y");
        result("s1", "A", "g2", u("女"), 1, "N");
        result("s1", "A", "b1", u("男"), 1, "Y");
        result("s1", "A", "h1", u("女"), 2, "Y");  // the record's own group differs from its form's
        result(kAccount2, "A", "t1", u("女"), 2, "Y");
        result("s1", "B", "g1", u("女"), 1, "Y");
    }
    // An account name that would end a pasted literal.
    const QString kAccount2 = u("運\\' or 1=1 #");
    void result(const QString& yhm, const char* lbdm, const char* sfzh, const QString& sex, int zb, const char* sfyx) {
        entry(yhm, lbdm, "X1", sfzh, sex, zb, sfyx,
              {{"cj1", 5.0}, {"cj11", 1.0}, {"cj12", 2.0}, {"cj13", 3.0}, {"cj14", 4.0}, {"cj15", 5.0}, {"cj16", 6.0},
               {"pm", 3}, {"jjh", 2}, {"jjm", u("二等奖")}, {"ttpm", 1}, {"ttcj1", 1.0}, {"ttcj2", 2.0},
               {"ttcj3", 3.0}, {"ttcj4", 4.0}, {"ttcj5", 5.0}, {"ttcj6", 6.0}, {"ttmch", 7}, {"ttmc", 1},
               {"ttjj", u("一等奖")}, {"ttjjh", 1}});
    }
    // The order of these columns is the order of the values in the string below and in the
    // expected strings of the clearing test; a change here has to be made there as well.
    static constexpr const char* kColumns =
        "cj1,cj11,cj12,cj13,cj14,cj15,cj16,pm,jjh,jjm,ttpm,ttcj1,ttcj2,ttcj3,ttcj4,ttcj5,ttcj6,ttmch,ttmc,ttjj,ttjjh";
    const QString full = u("5,1,2,3,4,5,6,3,2,二等奖,1,1,2,3,4,5,6,7,1,一等奖,1");
};

TEST_F(ClearingTest, EachUpdateClearsItsColumnsOnEveryRecordOfTheItem) {
    struct Case {
        const char* name;
        // A pointer to the handler lets one loop run all three: refuse once, accept once, then
        // compare. The expected strings differ from the full row in one block each: the six
        // composites after cj1, then rank with award number and award, then everything from ttpm
        // on.
        void (ScoreStatisticsPage::*handler)();
        QString question, message, after;
        bool reloads;
    } cases[] = {
        {"composite", &ScoreStatisticsPage::on_clear_composite_scores_clicked,
         u("是否要删除当前项目：X1、项目一，的综合成绩吗？"), u("删除综合成绩成功！"),
         u("5,0,0,0,0,0,0,3,2,二等奖,1,1,2,3,4,5,6,7,1,一等奖,1"), true},
        {"ranking", &ScoreStatisticsPage::on_clear_ranking_clicked, u("确实要删除当前项目：X1、项目一，的排名吗？"),
         u("删除排名成功！！！"), u("5,1,2,3,4,5,6,0,0,,1,1,2,3,4,5,6,7,1,一等奖,1"), true},
        {"team", &ScoreStatisticsPage::on_clear_team_results_clicked,
         u("是否要对当前项目：X1、项目一，删除团体排名吗？"), u("删除团体成绩成功！"),
         u("5,1,2,3,4,5,6,3,2,二等奖,0,0,0,0,0,0,0,0,0,,0"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        results();
        open_item("A", "X1");
        choose_row(page->group_list, "1");  // narrower choices do not narrow the updates
        click(page->female_radio);
        seams.messages.clear();
        seams.questions.clear();
        seams.answers = {false};
        (page.get()->*c.handler)();
        // After the refused question the row must still be complete. That is why two questions but
        // only one message are expected further down.
        EXPECT_EQ(scores(kColumns, "A", "X1")["g1"], full);
        quint64 before = g_db.statement_count();
        (page.get()->*c.handler)();
        // One statement is the update itself. The other two belong to the reload of the individual
        // grid, which clearing the team results does not need.
        EXPECT_EQ(g_db.statement_count() - before, c.reloads ? 3u : 1u);
        EXPECT_EQ(seams.questions, (QStringList{c.question, c.question}));
        EXPECT_EQ(seams.message_texts(), QStringList{c.message});
        // The loop covers boys, the second group, the other account and the unsaved g2, although
        // group 1 and girls are chosen on the page.
        for (const auto& [sfzh, row] : scores(kColumns, "A", "X1")) EXPECT_EQ(row, c.after) << sfzh.toStdString();
        EXPECT_EQ(scores(kColumns, "B", "X1")["g1"], full);
        if (c.reloads) {
            QStringList shown = column(page->individual_grid, 1);
            shown.sort();
            // The shown rows do follow the choices. h1 has group 2 in its own record but group 1
            // in its form, and the grid goes by the form. g2 is missing because it is not marked
            // as saved.
            EXPECT_EQ(shown, (QStringList{"g1", "h1"}));
        }
    }
}

TEST_F(ClearingTest, DeletingTheShownScoresFollowsThePagesOwnChoices) {
    using Step = std::function<void()>;
    // The shown rows and the deleted ones can differ. With group 小学 and girls the grid lists h1 by
    // its form's group, but the deletion goes by the record's own group 2 and keeps it. g2 is
    // deleted although it is not shown, because the saved flag is not asked.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        QStringList left;  // records of X1 in A left over
    } cases[] = {
        {"everything", {}, {}},
        {"group 小学 and girls, by the record's own group and sex",
         {[&] { choose_row(page->group_list, "1"); }, [&] { click(page->female_radio); }}, {"b1", "h1", "t1"}},
        {"unit", {[&] { choose_text(page->unit_combo, u("二号")); }}, {"b1", "g1", "g2", "h1"}},
        {"school", {[&] { choose_text(page->school_combo, u("一校")); }}, {"t1"}},
        {"boys", {[&] { click(page->male_radio); }}, {"g1", "g2", "h1", "t1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        results();
        open_item("A", "X1");
        for (const Step& s : c.steps) s();
        seams.messages.clear();
        seams.questions.clear();
        quint64 before = g_db.statement_count();
        page->on_delete_all_shown_scores_clicked();
        // The deletion is the one statement sent. The grid is then cut down to its header without
        // asking the server again.
        EXPECT_EQ(g_db.statement_count() - before, 1u);
        EXPECT_EQ(seams.questions, QStringList{u("是否真的要删除当前表格中的所有成绩吗?")});
        EXPECT_EQ(seams.message_texts(), QStringList{u("删除成功！")});
        QStringList left;
        for (const auto& [sfzh, row] : scores("pm", "A", "X1")) left << sfzh;
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(scores("pm", "B", "X1").size(), 1u);
        EXPECT_EQ(page->individual_grid->rowCount(), 1);
        EXPECT_EQ(cell_text(page->individual_grid, 0, 1), u("参赛编号"));
        // Choosing the item again lists what the conditions left out.
        choose_row(page->item_list, "X1");
    }
}

// Clicking the item that is still chosen chooses it again: after the shown
// scores are deleted it lists what the deletion left. A right click or the
// focus does not.
TEST_F(ScoreStatisticsChoicesTest, AClickOnTheChosenItemListsItsRecordsAgain) {
    page->enter_page();
    // The clicks below are real mouse events, so the window has to be on the screen before the
    // first of them.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    ASSERT_TRUE(click_row_with(page->category_list, "A"));
    ASSERT_TRUE(click_row_with(page->item_list, "X1"));
    ASSERT_EQ(column(page->individual_grid, 1), (QStringList{"p2", "p1", "p3"}));
    click(page->male_radio);
    ASSERT_EQ(column(page->individual_grid, 1), (QStringList{"p1", "p3"}));
    click(page->delete_all_shown_button);
    ASSERT_EQ(seams.last_message(), u("删除成功！"));
    EXPECT_EQ(page->individual_grid->rowCount(), 1);

    EXPECT_TRUE(click_row_with(page->item_list, "X1"));
    // The boys p1 and p3 were deleted. Choosing the item again also sets the sex back to everyone;
    // with the male choice still in force, p2 would not appear.
    EXPECT_EQ(column(page->individual_grid, 1), QStringList{"p2"});
    // The grid is emptied by hand so that a reload would be visible. It must still be empty after
    // the right click and the two focus changes, while the space key fills it again as a left
    // click does.
    page->individual_grid->setRowCount(1);
    click_row(page->item_list, 0, Qt::RightButton);
    page->category_list->setFocus(Qt::TabFocusReason);
    page->item_list->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(page->individual_grid->rowCount(), 1);
    QTest::keyClick(page->item_list, Qt::Key_Space);
    EXPECT_EQ(column(page->individual_grid, 1), QStringList{"p2"});
}
