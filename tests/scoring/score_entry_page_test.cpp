// The score-entry page against the real server: what each account sees, what
// each choice resets and reloads, the orders, search, locks and titles.

#include "score_entry_fixture.h"

#include "model/code_tables.h"
#include "platform/ui/grid_cells.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTest>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace score_entry_testing;

// Drives the score-entry page through its own widgets, against a database made once for the suite,
// and checks its grid, filters, sort order, locks and titles. A test inserts forms, entries and
// scores first and then calls open_item, which builds a fresh page and picks category A and then
// the item, so the rows are there when the grid loads. Many checks read ScoreEntryPage::state and
// ScoreEntryPage::filters, statics that hold what the last choice left in them. Data rows start at
// grid row 1, below the header row.
class ScoreEntryPageTest : public ScoreEntryFixture {
protected:
    static void SetUpTestSuite() { make_database("score_entry_page"); }
    static void TearDownTestSuite() { drop_database(); }
};

// Each form has its own unit and group, so a row that leaks in from another unit shows in the
// numbers, the group list and the school list at once. An empty account unit matches the forms
// with an empty unit; it does not stand for all units.
TEST_F(ScoreEntryPageTest, ListsAndGridShowOnlyTheFormsOfTheAccountsUnit) {
    form("s_unit", u("第一实验小学"), kUnit, 1);
    form("s_none", u("无单位小学"), "", 2);
    form("s_other", u("别校"), u("育才中学"), 4);
    entry("s_unit", "U1", u("甲"), u("男"), 1);
    entry("s_unit", "U2", u("乙"), u("女"), 1);
    entry("s_none", "N1", u("丙"), u("男"), 2);
    entry("s_other", "O1", u("丁"), u("女"), 4);
    entry("s_unit", "U3", u("戊"), u("男"), 1, "I5");  // another item

    struct Case {
        const char* what;
        QString unit;
        QStringList numbers, groups, schools;
    } cases[] = {
        {"unit account", kUnit, {"U1", "U2"}, {"0", "1"}, {u("全部"), u("第一实验小学")}},
        {"judge with no unit", "", {"N1"}, {"0", "2"}, {u("全部"), u("无单位小学")}},
        {"unit nobody chose", u("没有的单位"), {}, {"0"}, {u("全部")}},
    };
    // open_item replaces the page in each round, so after the loop `page` belongs to the last
    // case, whose unit has no forms.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScoreEntryPage& p = open_item("I2", c.unit);
        // categories and items are not bound to the unit
        EXPECT_EQ(column_texts(p.category_list, 0), QStringList{"A"});
        EXPECT_EQ(column_texts(p.item_list, 0), (QStringList{"I2", "I5", "I9"}));
        EXPECT_EQ(numbers(), c.numbers);
        EXPECT_EQ(column_texts(p.group_list, 0), c.groups);
        EXPECT_EQ(combo_texts(p.school_combo), c.schools);
    }
    // group names from the code table, "全部" first
    EXPECT_EQ(column_texts(page->group_list, 1), QStringList{u("全部")});
    // Opened again with a unit that has entries, because the names and columns checked below need
    // rows.
    ScoreEntryPage& p = open_item("I2", kUnit);
    EXPECT_EQ(column_texts(p.group_list, 1), (QStringList{u("全部"), u("小学")}));
    EXPECT_EQ(column(ScoreEntryPage::kSchoolColumn), (QStringList{u("第一实验小学"), u("第一实验小学")}));
    EXPECT_EQ(column(ScoreEntryPage::kGroupColumn), (QStringList{u("小学"), u("小学")}));
    EXPECT_EQ(column(0), (QStringList{"1", "2"}));
    EXPECT_EQ(column(p.account_column()), (QStringList{"s_unit", "s_unit"}));
    EXPECT_TRUE(p.grid->isColumnHidden(p.account_column()));
    EXPECT_EQ(controls::frozen_rows(p.grid), 1);
    // Columns 0 to 5 stay in view while the grid scrolls; the scores begin at column 6.
    EXPECT_EQ(controls::frozen_columns(p.grid), 6);
}

TEST_F(ScoreEntryPageTest, NamesThatLookLikeSqlListFilterAndSearchExactly) {
    // The names hold a quote, a backslash and an SQL condition. Pasted into the statement text as
    // they are, they would break the query or let all three schools through; compared as plain
    // values, each one leaves exactly its own row.
    const QString quote = u("O'Brien \\ 運"), injection = u("' or 1=1 #");
    form("s1", quote, kUnit);
    form("s2", injection, kUnit);
    form("s3", u("普通小学"), kUnit);
    entry("s1", "Q1", u("李\"四'"), u("男"));
    entry("s2", "Q2", u("' or 1=1 #"), u("女"));
    entry("s3", "Q3", u("王五"), u("男"));
    ScoreEntryPage& p = open_item();
    EXPECT_EQ(combo_texts(p.school_combo), (QStringList{u("全部"), injection, quote, u("普通小学")}));
    for (const QString& school : {quote, injection}) {
        SCOPED_TRACE(school.toStdString());
        choose(p.school_combo, p.school_combo->findText(school));
        ASSERT_EQ(column(ScoreEntryPage::kSchoolColumn), QStringList{school});
    }
    // Back to 全部, so the search has all three rows to look through and must find Q2 by its name.
    choose(p.school_combo, 0);
    EXPECT_EQ(numbers().size(), 3);
    p.search_box->setText(u("' or 1=1 #"));
    click(p.search_button);
    EXPECT_EQ(cell_text(p.grid, p.grid->currentRow(), ScoreEntryPage::kNumberColumn), "Q2");
}

// Group, school and sex are separate conditions that must combine and be removed one by one. B2
// belongs to I9 and so stays out of all the I2 grids below.
TEST_F(ScoreEntryPageTest, ChoicesResetWhatTheyShouldAndKeepTheRest) {
    form("s1", u("甲校"), kUnit, 1);
    form("s2", u("乙校"), kUnit, 2);
    entry("s1", "A1", u("男一"), u("男"), 1);
    entry("s1", "A2", u("女一"), u("女"), 1);
    entry("s2", "B1", u("男二"), u("男"), 2);
    entry("s2", "B2", u("女二"), u("女"), 2, "I9");
    ScoreEntryPage& p = open_item("I2");
    EXPECT_EQ(p.entry_mode_label->text(), u("（录入方式：手工录入<录入时可按TAB跳格>）"));
    EXPECT_TRUE(p.upload_button->isEnabled());
    EXPECT_FALSE(p.competition_button->isEnabled());
    EXPECT_EQ(combo_texts(p.sort_combo), model::entry_sort_order::texts());

    // group, then school, then sex narrow the grid; "全部" removes only its own
    ASSERT_TRUE(pick(p.group_list, "2"));
    EXPECT_EQ(numbers(), QStringList{"B1"});
    EXPECT_EQ(ScoreEntryPage::filters.g_score_entry_filter_group, db::Condition::equals("wq_bmxxb.zb", 2));
    ASSERT_TRUE(pick(p.group_list, "0"));
    EXPECT_EQ(numbers(), (QStringList{"A1", "A2", "B1"}));
    choose(p.school_combo, 1);
    EXPECT_EQ(numbers(), (QStringList{"A1", "A2"}));
    p.female_radio->click();
    EXPECT_EQ(numbers(), QStringList{"A2"});
    // Dropping the school keeps the sex condition: the grid stays at A2, where A1, A2 and B1 would
    // return if both were dropped.
    choose(p.school_combo, 0);
    EXPECT_EQ(numbers(), QStringList{"A2"});
    // a radio acts only when it is checked after the click
    emit p.male_radio->clicked(false);
    EXPECT_EQ(numbers(), QStringList{"A2"});
    p.all_sexes_radio->click();
    EXPECT_EQ(numbers(), (QStringList{"A1", "A2", "B1"}));
    p.male_radio->click();
    EXPECT_EQ(numbers(), (QStringList{"A1", "B1"}));

    // another category keeps the item condition, order, mode and buttons;
    // the grid is emptied, the sexes back to "全部"
    insert_row(admin, "wq_mxlb", {{"lbdm", "B"}, {"lbmc", u("乙类")}, {"sfqy", "Y"}});
    item("B", "J1", u("乙项"), 1, 2, u("a|b"));
    // Order 4 and 女 differ from the defaults, so a reset of either would show in the checks after
    // the category change.
    choose(p.sort_combo, 4);
    p.female_radio->click();
    const db::Sql order = ScoreEntryPage::state.g_score_entry_order_by;
    // Category B was inserted after the page opened, so the page is loaded again before B is
    // picked.
    p.load_score_entry_page();
    ASSERT_TRUE(pick(p.category_list, "B"));
    EXPECT_EQ(column_texts(p.item_list, 0), QStringList{"J1"});
    EXPECT_EQ(p.grid->rowCount(), 1);
    EXPECT_TRUE(p.all_sexes_radio->isChecked());
    EXPECT_EQ(ScoreEntryPage::filters.g_score_entry_filter_item, db::Condition::equals("wq_xsbm.mxxm", "I2"));
    EXPECT_EQ(ScoreEntryPage::state.g_score_entry_order_by, order);
    EXPECT_EQ(p.entry_mode_label->text(), u("（录入方式：手工录入<录入时可按TAB跳格>）"));
    EXPECT_EQ(p.sort_combo->currentIndex(), 4);
    EXPECT_EQ(p.group_list->topLevelItemCount(), 0);
    EXPECT_EQ(ScoreEntryPage::state.g_score_entry_progress_filter_category,
              db::Condition::equals("wq_bmxxb.mxlb", "B"));
    // The radio already shows 全部 while the stored condition still says 女; the next item choice
    // clears it, as checked below.
    EXPECT_EQ(ScoreEntryPage::filters.g_score_entry_filter_sex, db::Condition::equals("wq_xsbm.xb", u("女")));
    // before an item is chosen, a sort choice leaves the grid without data rows
    choose(p.sort_combo, 0);
    EXPECT_EQ(p.grid->rowCount(), 1);

    // the item choice resets group, school and sex, and the order to the first
    ASSERT_TRUE(pick(p.category_list, "A"));
    ASSERT_TRUE(pick(p.item_list, "I9"));
    // B2 has sex 女 and would pass a leftover 女 condition too, so the grid alone cannot prove the
    // reset. That is why the conditions are also read directly.
    EXPECT_EQ(numbers(), QStringList{"B2"});
    EXPECT_TRUE(ScoreEntryPage::filters.g_score_entry_filter_sex.is_empty());
    EXPECT_TRUE(ScoreEntryPage::filters.g_score_entry_filter_school.is_empty());
    EXPECT_EQ(ScoreEntryPage::state.g_score_entry_order_by, model::entry_sort_order::order_by_at(0));
    // I9 is stored with lrfs 2, lc 1 and cjs 1, which arrive here as mode, rounds and score count.
    EXPECT_EQ(ScoreEntryPage::state.g_score_entry_mode, 2);
    EXPECT_EQ(ScoreEntryPage::state.g_score_entry_rounds, 1);
    EXPECT_EQ(ScoreEntryPage::state.g_score_entry_score_count, 1);
    EXPECT_EQ(p.entry_mode_label->text(), u("（录入方式：竞赛录入）"));
    EXPECT_FALSE(p.upload_button->isEnabled());
    EXPECT_TRUE(p.competition_button->isEnabled());
    EXPECT_EQ(p.grid->editTriggers(), QAbstractItemView::NoEditTriggers);
}

// The lrfs values 1, 2 and 3 each decide the label, both buttons and whether cells can be edited;
// of the three, 2 alone turns editing off.
TEST_F(ScoreEntryPageTest, EntryModesSetLabelButtonsAndEditing) {
    struct Case {
        int lrfs;
        QString label;
        bool upload, competition, editable;
    } cases[] = {
        {1, u("（录入方式：手工录入<录入时可按TAB跳格>）"), true, false, true},
        {2, u("（录入方式：竞赛录入）"), false, true, false},
        {3, u("（录入方式：手工及竞赛都可）"), true, true, true},
    };
    item("A", "M0", u("无效方式"), 1, 7, u("a|b"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lrfs);
        // The code MM is used again for each mode, so the old row has to go before the new one is
        // inserted.
        admin.execute(db::Statement("delete from wq_mxxm where mxxm='MM'"));
        item("A", "MM", u("方式"), 1, c.lrfs, u("a|b"));
        ScoreEntryPage& p = open_item("MM");
        EXPECT_EQ(p.entry_mode_label->text(), c.label);
        EXPECT_EQ(p.upload_button->isEnabled(), c.upload);
        EXPECT_EQ(p.competition_button->isEnabled(), c.competition);
        EXPECT_EQ(p.grid->editTriggers() != QAbstractItemView::NoEditTriggers, c.editable);
        EXPECT_FALSE(p.grid->editTriggers() & QAbstractItemView::DoubleClicked);
        // a mode outside the table changes nothing
        ASSERT_TRUE(pick(p.item_list, "M0"));
        // M0 is stored with lrfs 7, so the page still shows what the choice of MM just before it
        // had set.
        EXPECT_EQ(p.entry_mode_label->text(), c.label);
        EXPECT_EQ(p.upload_button->isEnabled(), c.upload);
        EXPECT_EQ(p.competition_button->isEnabled(), c.competition);
    }
}

// Group and school pull in opposite directions: B校 is in group 1 and A校 in group 2, so sorting by
// group first starts with the rows of sb, and sorting by school first with those of sa. The last
// number given to entry is the custom position.
TEST_F(ScoreEntryPageTest, SixOrdersAndTheCustomOrderCheck) {
    form("sb", u("B校"), kUnit, 1);
    form("sa", u("A校"), kUnit, 2);
    entry("sb", "P3", u("一"), u("男"), 1, "I2", 2);
    entry("sb", "P1", u("二"), u("女"), 1, "I2", 3);
    entry("sa", "P2", u("三"), u("男"), 2, "I2", 1);
    entry("sa", "P4", u("四"), u("女"), 2, "I2", 4);
    ScoreEntryPage& p = open_item();
    // Texts sort as the server's collation has them; "A校" comes before "B校".
    const bool male_first = admin.query("select xb from wq_xsbm order by xb").text("xb") == u("男");
    auto sexes = [&](QStringList male_then_female) {
        // Swaps within each pair when 女 comes first: P3, P1, P2, P4 becomes P1, P3, P4, P2. A list
        // passed in must therefore hold one male and one female entry per school, in that order.
        if (!male_first)
            for (int i = 0; i + 1 < male_then_female.size(); i += 2) male_then_female.swapItemsAt(i, i + 1);
        return male_then_female;
    };
    const QStringList by_order[] = {
        sexes({"P3", "P1", "P2", "P4"}),                                         // group, school, sex, number
        sexes({"P2", "P4", "P3", "P1"}),                                         // school, sex, number
        male_first ? QStringList{"P2", "P3", "P4", "P1"} : QStringList{"P4", "P1", "P2", "P3"},  // sex, school, number
        {"P2", "P4", "P1", "P3"},                                                // school, number
        {"P1", "P2", "P3", "P4"},                                                // number
        {"P2", "P3", "P1", "P4"},                                                // custom positions
    };
    EXPECT_EQ(numbers(), by_order[0]);
    // Order 0 is the one the page opened with, so it is tested as a choice only after another
    // order was set. Order 5 is left out because it can be refused.
    for (int i : {1, 2, 3, 4, 0}) {
        SCOPED_TRACE(i);
        choose(p.sort_combo, i);
        EXPECT_EQ(numbers(), by_order[i]);
        EXPECT_EQ(ScoreEntryPage::state.g_score_entry_order_by, model::entry_sort_order::order_by_at(i));
    }
    // The positions are P2 1, P3 2, P1 3 and P4 4. With all of them set, the choice goes through
    // without a message.
    choose(p.sort_combo, 5);
    EXPECT_EQ(numbers(), by_order[5]);
    EXPECT_TRUE(seams.messages.empty());

    // one listed entry without a position refuses, and a second choice of the
    // same entry checks again; the grid keeps its order meanwhile
    choose(p.sort_combo, 4);
    admin.execute("update wq_xsbm set user4=0 where sfzh='P4'");
    choose(p.sort_combo, 5);
    EXPECT_EQ(seams.message_texts(), QStringList{model::entry_sort_order::kCustomOrderNotSetMessage});
    // The combo keeps showing the refused choice while the stored order stays at 4, so its index
    // does not tell which order the grid has.
    EXPECT_EQ(p.sort_combo->currentIndex(), 5);
    EXPECT_EQ(ScoreEntryPage::state.g_score_entry_order_by, model::entry_sort_order::order_by_at(4));
    EXPECT_EQ(numbers(), by_order[4]);
    choose(p.sort_combo, 5);
    EXPECT_EQ(seams.messages.size(), 2u);
    // an entry of another unit without a position does not count
    admin.execute("update wq_xsbm set user4=4 where sfzh='P4'");
    form("sx", u("外校"), u("育才中学"));
    // X1 is in the same item and has position 0, the value that made P4 refuse; only its unit
    // keeps it out of the check.
    entry("sx", "X1", u("外"), u("男"), 1, "I2", 0);
    choose(p.sort_combo, 5);
    EXPECT_EQ(seams.messages.size(), 2u);
    EXPECT_EQ(numbers(), by_order[5]);
}

// The cases run on one page and build on each other: a search without a match must leave the row
// that the case before it reached, so their order matters.
TEST_F(ScoreEntryPageTest, SearchFindsTheFirstRowByNumberThenNameCaseSensitive) {
    form("s1", u("甲校"), kUnit);
    entry("s1", "11010X", u("张三"), u("男"));
    entry("s1", "22020", u("李四"), u("男"));
    entry("s1", "33030", u("张小三"), u("男"));
    ScoreEntryPage& p = open_item();
    // With the cursor on row 2, the first case can tell a miss, which stays there, from a hit,
    // which would go to row 1.
    p.grid->setCurrentCell(2, 3);
    struct Case {
        const char* text;
        int row;  // expected current row afterwards
    } cases[] = {
        {"x", 2},       // lower case finds no upper-case X: the cell stays
        {"X", 1},
        {"三", 1},      // first row whose number or name holds it
        {"李四", 2},
        {"303", 3},
        {"nobody", 3},  // no match: nothing moves
    };
    // 三 is in 张三 on row 1 and in 张小三 on row 3, and the upper one wins. 303 is found inside 33030,
    // so part of a number is enough.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        p.search_box->setText(u(c.text));
        click(p.search_button);
        EXPECT_EQ(p.grid->currentRow(), c.row);
        EXPECT_EQ(ScoreEntryPage::state.g_score_entry_row, c.row);
    }
    // The cursor began in column 3, so a hit moves the column as well as the row.
    EXPECT_EQ(p.grid->currentColumn(), ScoreEntryPage::kNumberColumn);
    EXPECT_TRUE(seams.messages.empty());
}

// The score cells of a row lock together when its record has sfyx Y and at least one score. In the
// other rows they are empty and open, even where the record holds scores, as in R4 and R6.
TEST_F(ScoreEntryPageTest, StoredScoresAreShownLockedAndColoured) {
    form("s1", u("甲校"), kUnit);
    struct Case {
        const char* sfzh;
        const char* sfyx;  // "" = no record
        db::Values scores;
        QStringList shown;
        bool locked;
    } cases[] = {
        {"R1", "Y", {9.5, 8.25}, {"9.5", "8.25"}, true},
        {"R2", "Y", {7.0}, {"7", ""}, true},   // one score locks both cells
        {"R3", "Y", {}, {"", ""}, false},      // saved without scores
        {"R4", "N", {6.0, 5.0}, {"", ""}, false},
        {"R5", "", {}, {"", ""}, false},
        {"R6", "y", {1.0, 2.0}, {"", ""}, false},  // exactly "Y" only
    };
    for (const Case& c : cases) {
        entry("s1", c.sfzh, u("人"), u("男"));
        // An empty sfyx skips the insert, so R5 has an entry but no record at all.
        if (*c.sfyx) score("s1", c.sfzh, c.sfyx, c.scores);
    }
    ScoreEntryPage& p = open_item();
    ASSERT_EQ(numbers(), (QStringList{"R1", "R2", "R3", "R4", "R5", "R6"}));
    // Six leading columns, two scores and the hidden account column make 9; the five-score item
    // below has 6 + 5 + 1 = 12.
    ASSERT_EQ(p.grid->columnCount(), 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sfzh);
        // Index 0 of the numbers is grid row 1, as the header takes row 0.
        int r = int(numbers().indexOf(c.sfzh)) + 1;
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(cell_text(p.grid, r, 6 + i), c.shown[i]);
            EXPECT_EQ(controls::is_cell_locked(p.grid, r, 6 + i), c.locked);
            if (c.locked) { EXPECT_EQ(cell_background(p.grid, r, 6 + i), QColor(230, 230, 230)); }
        }
        // These two columns are locked in open rows as well; the record decides only about the
        // score cells.
        EXPECT_TRUE(controls::is_cell_locked(p.grid, r, p.account_column()));
        EXPECT_TRUE(controls::is_cell_locked(p.grid, r, ScoreEntryPage::kNameColumn));
    }

    // five scores: darker grey
    entry("s1", "F1", u("五"), u("女"), 1, "I5");
    // The null must keep its place: 1, empty and 3 go to columns 6, 7 and 8. The two scores not
    // given stay empty, yet all five cells are locked.
    score("s1", "F1", "Y", {1.0, db::Value(), 3.0}, "I5");
    ASSERT_TRUE(pick(p.item_list, "I5"));
    ASSERT_EQ(p.grid->columnCount(), 12);
    for (int c = 6; c < 11; ++c) {
        EXPECT_TRUE(controls::is_cell_locked(p.grid, 1, c));
        EXPECT_EQ(cell_background(p.grid, 1, c), QColor(128, 128, 128));
    }
    EXPECT_EQ(cell_text(p.grid, 1, 7), "");
    EXPECT_EQ(cell_text(p.grid, 1, 8), "3");

    // a score count outside 1..10 gives the header row only
    for (int bad : {0, 11}) {
        admin.execute(db::Statement("update wq_mxxm set cjs=? where mxxm='I5'", {bad}));
        // The item is left and picked again so that the page reads the changed cjs. 0 and 11 are
        // the nearest values outside the range.
        ASSERT_TRUE(pick(p.item_list, "I2"));
        ASSERT_TRUE(pick(p.item_list, "I5"));
        EXPECT_EQ(p.grid->rowCount(), 1) << bad;
        EXPECT_EQ(p.grid_score_count(), 0) << bad;
    }
}

// The part of cjbt before the bar is split at commas and names the score columns from the left. A
// column beyond the last title gets 成绩 and its number, so 甲 with three scores gives 甲, 成绩2, 成绩3.
// The stored title list is neither filled up nor cut to cjs.
TEST_F(ScoreEntryPageTest, ScoreColumnsAreTitledFromTheItemsTitles) {
    form("s1", u("甲校"), kUnit);
    struct Case {
        const char* cjbt;
        int cjs;
        QStringList headers;
        QStringList titles;
    } cases[] = {
        {"成绩1,时间1,成绩2|总分,平均", 3, {u("成绩1"), u("时间1"), u("成绩2")}, {u("成绩1"), u("时间1"), u("成绩2")}},
        {"甲|总", 3, {u("甲"), u("成绩2"), u("成绩3")}, {u("甲")}},                // fewer titles than scores
        {"甲,乙,丙|总", 1, {u("甲")}, {u("甲"), u("乙"), u("丙")}},              // more: the list keeps them
        {"甲,乙", 2, {"", u("成绩2")}, {""}},                                   // no bar: one empty title
        {"甲｜乙", 1, {""}, {""}},                                              // a full-width bar is no bar
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cjbt);
        // Each case gets its own item, T1 to T5, so the titles and rows of earlier cases do not
        // mix with it.
        QString code = "T" + QString::number(++n);
        item("A", code, u("标题"), c.cjs, 1, u(c.cjbt));
        entry("s1", "E1", u("人"), u("男"), 1, code);
        ScoreEntryPage& p = open_item(code);
        QStringList headers;
        for (int col = 6; col < 6 + c.cjs; ++col) headers << cell_text(p.grid, 0, col);
        EXPECT_EQ(headers, c.headers);
        EXPECT_EQ(ScoreEntryPage::state.g_score_entry_titles, c.titles);
        EXPECT_EQ(cell_text(p.grid, 0, p.account_column()), u("用户名"));
        // Seven columns besides the scores: six before them and the account column after them.
        EXPECT_EQ(p.grid->columnCount(), c.cjs + 7);
    }
}

// Typed as a user types: a key opens the current cell's editor, Return
// commits; the upload takes what the cells then hold.
TEST_F(ScoreEntryPageTest, TypingFillsOpenScoreCellsOnlyAndTheUploadTakesThem) {
    form("s1", u("甲校"), kUnit);
    entry("s1", "T1", u("存"), u("男"));
    entry("s1", "T2", u("开"), u("女"));
    // One stored score locks both score cells of T1; T2 has no record and stays open.
    score("s1", "T1", "Y", {4.0});
    ScoreEntryPage& p = open_item();
    p.resize(1024, 600);
    p.show();
    // The keys go to a cell editor on a real window, so the test waits until the page is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    ASSERT_EQ(numbers(), (QStringList{"T1", "T2"}));
    auto type = [&](int r, int c, const QString& keys) { return type_into_cell(p.grid, r, c, keys); };
    // Only the second score is typed, so the snapshot must show that the empty first one keeps its
    // place.
    EXPECT_TRUE(type(2, ScoreEntryPage::kFirstScoreColumn + 1, "8.5"));
    EXPECT_FALSE(type(1, ScoreEntryPage::kFirstScoreColumn, "9"));  // stored: locked
    EXPECT_FALSE(type(2, ScoreEntryPage::kNameColumn, "x"));
    EXPECT_EQ(cell_text(p.grid, 1, ScoreEntryPage::kFirstScoreColumn), "4");
    EXPECT_EQ(cell_text(p.grid, 2, ScoreEntryPage::kNameColumn), u("开"));

    // The snapshot holds the locked row too, marked as such, and gives scores as the texts in the
    // cells. Code that uses the rows must look at `locked` to tell stored scores from newly typed
    // ones.
    const scoring::UploadSnapshot s = p.take_upload_snapshot();
    ASSERT_EQ(s.rows.size(), 2u);
    EXPECT_TRUE(s.rows[0].locked);
    EXPECT_EQ(s.rows[0].scores, (QStringList{"4", ""}));
    EXPECT_FALSE(s.rows[1].locked);
    EXPECT_EQ((QStringList{s.rows[1].sfzh, s.rows[1].xsxm, s.rows[1].yhm}), (QStringList{"T2", u("开"), "s1"}));
    EXPECT_EQ(s.rows[1].scores, (QStringList{"", "8.5"}));
}

TEST_F(ScoreEntryPageTest, DoubleClickReachesTheCompetitionOpenerAndOpensNoEditor) {
    form("s1", u("甲校"), kUnit);
    entry("s1", "D1", u("人"), u("男"));
    ScoreEntryPage& p = open_item();  // manual entry: typing edits, double-clicks do not
    EXPECT_FALSE(p.grid->editTriggers() & QAbstractItemView::DoubleClicked);
    std::vector<std::pair<int, int>> clicks;
    QObject::connect(&p, &ScoreEntryPage::grid_double_clicked, [&](int r, int c) { clicks.push_back({r, c}); });
    // The view's own signal is emitted by hand; the page must pass on its row and column, here the
    // first score cell of the first entry.
    emit p.grid->doubleClicked(p.grid->model()->index(1, 6));
    EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{1, 6}}));
    // the cursor event keeps the current row
    p.grid->setCurrentCell(1, 2);
    EXPECT_EQ(ScoreEntryPage::state.g_score_entry_row, 1);
    // Clearing the current cell gives row -1 in Qt, but the stored row becomes 0. As row 0 is the
    // header, 0 means that no entry is current.
    p.grid->setCurrentCell(-1, -1);
    EXPECT_EQ(ScoreEntryPage::state.g_score_entry_row, 0);
}

}  // namespace

// Shown on screen, the grid's narrow columns keep their widths (性别 35).
TEST_F(ScoreEntryPageTest, NarrowColumnsShowAtTheirOwnWidths) {
    form("s_unit", u("第一实验小学"), kUnit, 1);
    entry("s_unit", "U1", u("甲"), u("男"), 1);
    open_item();
    page->resize(1024, 600);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    // Columns 0 to 6 from the left, the last being the first score column. They are measured after
    // the window is exposed, since the layout done on showing could still change them.
    const int widths[] = {40, 100, 60, 35, 180, 40, 55};
    for (int c = 0; c < 7; ++c) EXPECT_EQ(page->grid->horizontalHeader()->sectionSize(c), widths[c]) << c;
}
