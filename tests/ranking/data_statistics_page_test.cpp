// The data-statistics page: choice sequences narrow the school list and the
// entry grid; number plates; the two workbook exports read back with xlrd.

#include "data_statistics_fixture.h"
#include "export/excel_export.h"
#include "xlrd_json.h"

#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QRadioButton>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>

#include <functional>

using namespace ranking_testing;

namespace {

// Drives the data-statistics page through its own lists, radios and buttons, then checks what the
// school list, entry grid, database and exported workbooks hold. A test logs a user in, opens the
// page and chooses a category before the narrower choices, since a category reloads the other
// lists. The page keeps its conditions in a static state that outlives the page object, so tests
// that need a fresh start clear both. Dialogs are answered from queues in the seams object, which
// also records messages and questions. Exports run on after the click and have to be waited for
// before a workbook is read.
class DataStatisticsPageTest : public DataStatisticsFixture {
public:
    // One database serves the whole suite, so a test that changes the schema has to undo that
    // itself. The suite derived from this class inherits the function and runs it again for
    // itself.
    static void SetUpTestSuite() { make_database("data_statistics_page"); }

    // Two categories (B disabled), three schools of A at two units, one of
    // them also in B; an entry whose group is not its form's, and one of a
    // deleted item.
    void SetUp() override {
        DataStatisticsFixture::SetUp();
        category("A", u("模型"));
        category("B", u("绘画"), "N");
        // The quote in the item name would end a string literal early in any statement that pasted
        // it in unescaped. The entries export expects it back unchanged.
        item("A", "A1", u("飞'机"), 2, "1.5");
        item("A", "A2", u("车"));
        item("B", "B1", u("画"));
        // The check-in marks of the three A forms are Y, empty and N. All three are needed because
        // the not-checked-in radio has to catch both the empty mark and a value other than Y.
        form("s1", "A", kSchoolA, 1, "U1", "Y", 2, 3);
        form("s2", "A", kSchoolB, 2, "U2", "", 1, 1);
        form("s3", "A", kSchoolC, 1, "U1", "N", 1, 1);
        form("s1", "B", kSchoolA, 1, "U1", "Y", 1, 1);
        entry("s1", "A", "A1", "P1", u("男"), 1, 1, QDate(2015, 3, 7));
        entry("s1", "A", "A2", "P1", u("男"), 1, 1, QDate(2015, 3, 7));
        entry("s1", "A", "A1", "P2", u("女"), 1, 2);
        entry("s2", "A", "A1", "Q1", u("女"), 2, 1);
        entry("s3", "A", "A2", "R1", u("男"), 1, 1);
        entry("s3", "A", "A1", "R2", u("男"), 2, 2);  // group differs from its form's
        entry("s1", "A", "A9", "P3", u("男"), 1, 3);  // its item was deleted
        entry("s1", "B", "B1", "P1", u("男"), 1, 1);
    }

    // Matches on account and category together because s1 has a form in A and another in B, so the
    // account alone would stop at the A row. Column 26 is the hidden account column and column 5
    // the category code. Making the row current is what counts as choosing it.
    void choose_school_of(const QString& account, const QString& cat) {
        QTreeWidget* l = list("DataStatsSchoolList");
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            if (l->topLevelItem(i)->text(26) == account && l->topLevelItem(i)->text(5) == cat) {
                l->setCurrentItem(l->topLevelItem(i));
                return;
            }
        ADD_FAILURE() << "no school row";
    }

    // Pumps the event loop until the workbook run ends or 60 seconds pass, and returns false on a
    // timeout. Callers assert on the result, so a run that hangs fails the test instead of leading
    // it to read an unfinished file.
    static bool wait_for_export() {
        QElapsedTimer t;
        t.start();
        while (exports::ExcelExport::workbook_run_going() && t.elapsed() < 60000) QApplication::processEvents();
        // One more pass after the loop handles events still queued when the run ended, before the
        // caller looks at the messages.
        process_events();
        return !exports::ExcelExport::workbook_run_going();
    }
};

// One row of the choice table: who logs in, which choices are made in which order, and what both
// views must show afterwards. User type 3 is logged in without a unit and sees every unit; type 1
// is held to the unit given here.
struct ChoiceCase {
    const char* what;
    QString user_type;
    QString unit;
    // The steps get the test object as an argument, so the lambdas need no capture and can use the
    // fixture's helpers.
    std::function<void(DataStatisticsPageTest&)> steps;
    QStringList schools;  // accounts in list order
    QStringList grid;     // participant number / item, in grid order
};

TEST_F(DataStatisticsPageTest, ChoiceSequencesNarrowTheListAndTheGrid) {
    using T = DataStatisticsPageTest;
    // Seven entries of A are seeded and six are expected. R2 is missing because its group is 2
    // while its form says 1; P3 is listed although its item A9 has no row of its own.
    const QStringList all_a{"P2/A1", "P1/A1", "Q1/A1", "P1/A2", "R1/A2", "P3/A9"};
    // Radios 1 and 2 are 女 and 男, 4 and 5 are 未报到 and 已报到. Order matters in the cases that drop a
    // school: with s2 chosen and then group 1, a school condition left in place would give an
    // empty grid, because s2 is in group 2. Before any category the school list stays empty while
    // the grid already answers to sex. Group 2 gives U1 nothing, as both its A forms and its B
    // form are in group 1.
    const ChoiceCase cases[] = {
        {"category A", "3", "", [](T& t) { t.choose_category("A"); }, {"s1", "s2", "s3"}, all_a},
        {"全部: every category", "3", "", [](T& t) { t.choose_category(u("全部")); },
         {"s1", "s2", "s3", "s1"}, all_a + QStringList{"P1/B1"}},
        {"an item", "3", "", [](T& t) { t.choose_category("A"), t.choose_item("A1"); },
         {"s1", "s2", "s3"}, {"P2/A1", "P1/A1", "Q1/A1"}},
        {"the school choice survives item and sex", "3", "",
         [](T& t) { t.choose_category("A"), t.choose_school("s1"), t.choose_item("A1"), t.radio(2)->click(); },
         {"s1", "s2", "s3"}, {"P1/A1"}},
        {"a group drops the school", "3", "",
         [](T& t) { t.choose_category("A"), t.choose_school("s2"), t.choose_group("1"); },
         {"s1", "s3"}, {"P2/A1", "P1/A1", "P1/A2", "R1/A2", "P3/A9"}},
        {"a unit drops the school", "3", "",
         [](T& t) { t.choose_category("A"), t.choose_school("s1"), t.choose_unit("U2"); }, {"s2"}, {"Q1/A1"}},
        {"已报到", "3", "", [](T& t) { t.choose_category("A"), t.radio(5)->click(); },
         {"s1", "s2", "s3"}, {"P2/A1", "P1/A1", "P1/A2", "P3/A9"}},
        {"未报到: empty and any other value", "3", "", [](T& t) { t.choose_category("A"), t.radio(4)->click(); },
         {"s1", "s2", "s3"}, {"Q1/A1", "R1/A2"}},
        {"未报到 and a sex: the or stays inside", "3", "",
         [](T& t) { t.choose_category("A"), t.radio(4)->click(), t.radio(1)->click(); },
         {"s1", "s2", "s3"}, {"Q1/A1"}},
        {"全部, then a school row of category B", "3", "",
         [](T& t) { t.choose_category(u("全部")), t.choose_school_of("s1", "B"); },
         {"s1", "s2", "s3", "s1"}, {"P1/B1"}},
        {"a category resets sex, check-in and school", "3", "",
         [](T& t) {
             // Sex, check-in and school are all narrowed first, so any one of them surviving the
             // new category would remove rows from the full grid expected below.
             t.choose_category("A"), t.radio(1)->click(), t.radio(5)->click(), t.choose_school("s1");
             t.choose_category(u("全部"));
         },
         {"s1", "s2", "s3", "s1"}, all_a + QStringList{"P1/B1"}},
        {"own unit, before any category: a sex", "1", "U1", [](T& t) { t.radio(1)->click(); }, {}, {"P2/A1"}},
        {"own unit, before any category: a group", "1", "U1", [](T& t) { t.choose_group("2"); }, {}, {}},
        {"own unit, category A", "1", "U1", [](T& t) { t.choose_category("A"); },
         {"s1", "s3"}, {"P2/A1", "P1/A1", "P1/A2", "R1/A2", "P3/A9"}},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The state is static, so destroying the page alone would carry one case's conditions into
        // the next. Both are cleared before the login, and the login comes before opening because
        // the page binds the user's own unit on entry.
        DataStatisticsPage::state = {};
        page.reset();
        log_in_as(c.user_type, c.unit);
        open_page();
        c.steps(*this);
        // Expectations rather than assertions, so a failing case still lets the remaining ones
        // run; the trace above says which case it was.
        EXPECT_EQ(school_accounts(), c.schools);
        EXPECT_EQ(grid_numbers(), c.grid);
    }
}

// Compares a user held to one unit with one who is not. The disabled category B is hidden from
// type 1 and listed for type 3.
TEST_F(DataStatisticsPageTest, OwnUnitIsBoundFromEntryAndCategoriesFollowTheUserType) {
    log_in_as("1", "U1");
    open_page();
    EXPECT_EQ(texts(list("DataStatsCategoryList"), 0), QStringList({u("全部"), "A"}));
    EXPECT_FALSE(unit_combo()->isEnabled());
    ASSERT_EQ(unit_combo()->count(), 1);
    EXPECT_EQ(unit_combo()->currentText(), "U1");
    // The unit condition has to be in place for both the school list and the entry grid before any
    // choice is made, otherwise the first choice would load other units' rows.
    EXPECT_EQ(DataStatisticsPage::state.g_data_stats_filter_unit, db::Condition::equals("wq_bmxxb.dddw", "U1"));
    EXPECT_EQ(DataStatisticsPage::state.g_entry_stats_filter_unit, DataStatisticsPage::state.g_data_stats_filter_unit);
    choose_category("A");
    // Choosing a category refills the unit box for an unrestricted user. For this one it must keep
    // its single entry, with no 全部 to widen the view.
    EXPECT_EQ(unit_combo()->count(), 1);

    page.reset();
    DataStatisticsPage::state = {};
    log_in_as("3");
    open_page();
    EXPECT_EQ(texts(list("DataStatsCategoryList"), 1), QStringList({u("全部"), u("模型"), u("绘画")}));
    EXPECT_TRUE(unit_combo()->isEnabled());
    choose_category("A");
    QStringList units;
    for (int i = 0; i < unit_combo()->count(); ++i) units << unit_combo()->itemText(i);
    // Two of the three A forms belong to U1, yet the box names it once: units are listed without
    // duplicates, after 全部.
    EXPECT_EQ(units, QStringList({u("全部"), "U1", "U2"}));
    // Groups of the category's forms, items of the category.
    EXPECT_EQ(texts(list("DataStatsGroupList"), 1), QStringList({u("全部"), u("小学"), u("初中")}));
    // A9 is used by an entry but has no item row, so it cannot be chosen here.
    EXPECT_EQ(texts(list("DataStatsItemList"), 0), QStringList({u("全部"), "A1", "A2"}));
}

TEST_F(DataStatisticsPageTest, RowsShowTheirColumnsAndEntryResetsOnlyTheStatementAndGroup) {
    log_in_as("3");
    open_page();
    choose_category("A");
    QTreeWidget* schools = list("DataStatsSchoolList");
    ASSERT_EQ(schools->topLevelItemCount(), 3);
    QTreeWidgetItem* first = schools->topLevelItem(0);
    EXPECT_EQ(first->text(0), "1");
    EXPECT_EQ(first->text(1), kSchoolA);
    EXPECT_EQ(first->text(6), u("小学"));
    EXPECT_EQ(first->text(8), "2");
    EXPECT_EQ(first->text(9), "3");
    EXPECT_EQ(first->text(24), "3");
    EXPECT_EQ(first->text(25), "Y");
    // The account column is hidden from the user but still filled; choose_school_of reads it to
    // find its row.
    EXPECT_TRUE(schools->isColumnHidden(26));

    // Row 0 of the grid is its header, so entries start at row 1. In grid order row 1 is P2/A1,
    // seeded without a birth date, and row 2 is P1/A1, born 2015-3-7, shown without leading zeros.
    controls::Grid* g = entry_grid();
    EXPECT_EQ(cell_text(g, 0, 4), u("出生年月"));
    EXPECT_EQ(cell_text(g, 2, 0), "2");
    EXPECT_EQ(cell_text(g, 2, 4), "2015-3-7");
    EXPECT_EQ(cell_text(g, 1, 4), "");  // the null date
    EXPECT_EQ(cell_text(g, 2, 6), kSchoolA);
    EXPECT_EQ(cell_text(g, 2, 7), u("小学"));
    EXPECT_EQ(cell_text(g, 2, 9), "U1");
    EXPECT_EQ(cell_text(g, 2, 12), u("备'注"));

    choose_group("1");
    // Shows first that choosing a group stores a statement, so that finding it empty after the
    // second entry means something.
    EXPECT_FALSE(DataStatisticsPage::state.g_data_stats_sql.sql().isEmpty());
    open_page();  // entering again
    EXPECT_TRUE(DataStatisticsPage::state.g_data_stats_sql.sql().isEmpty());
    EXPECT_TRUE(DataStatisticsPage::state.g_entry_stats_filter_group.is_empty());
    // Entering again clears the statement and the entry grid's group, while the school list's
    // group and the entry grid's category stay. The two sets of conditions are separate, and code
    // that clears one must not assume the other follows.
    EXPECT_FALSE(DataStatisticsPage::state.g_data_stats_filter_group.is_empty());
    EXPECT_EQ(DataStatisticsPage::state.g_entry_stats_filter_category, db::Condition::equals("wq_bmxxb.mxlb", "A"));
}

// One load per choice: refilling the other lists fires none of their
// handlers.
TEST_F(DataStatisticsPageTest, EachChoiceRunsItsOwnLoadsOnly) {
    struct Case {
        const char* what;
        std::function<void(DataStatisticsPageTest&)> action;
        // Number of database statements the action may run. It is an exact count, so an additional
        // load fails the case just as a missing one does.
        quint64 statements;
    };
    // The cases run on one page without a reset, each on top of the choices before it. The order
    // counts: s3 can still be chosen after group 1 and unit U1 because its form has both, whereas
    // s2 would no longer be in the list.
    const Case cases[] = {
        {"category: groups, items, units, schools, entries", [](DataStatisticsPageTest& t) { t.choose_category("A"); }, 5},
        {"item: entries", [](DataStatisticsPageTest& t) { t.choose_item("A2"); }, 1},
        {"group: schools, entries", [](DataStatisticsPageTest& t) { t.choose_group("1"); }, 2},
        {"unit: schools, entries", [](DataStatisticsPageTest& t) { t.choose_unit("U1"); }, 2},
        {"school: entries", [](DataStatisticsPageTest& t) { t.choose_school("s3"); }, 1},
        {"sex: entries", [](DataStatisticsPageTest& t) { t.radio(2)->click(); }, 1},
        {"check-in: entries", [](DataStatisticsPageTest& t) { t.radio(5)->click(); }, 1},
    };
    log_in_as("3");
    open_page();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter also holds what login and opening the page ran, so only the difference
        // across the action is compared. A list whose change handler fired during a refill would
        // show up as additional statements.
        quint64 before = g_db.statement_count();
        c.action(*this);
        EXPECT_EQ(g_db.statement_count() - before, c.statements);
    }
}

TEST_F(DataStatisticsPageTest, AServerGoneLeavesListsClearedAndWritesNothing) {
    log_in_as("3");
    open_page();
    choose_category("A");
    ASSERT_GT(entry_grid()->rowCount(), 1);
    // Closing the connection after a successful load leaves rows on screen, so the next choice has
    // something stale to clear. The fixed 全部 row and the grid's header must remain.
    g_db.close();
    choose_category(u("全部"));
    EXPECT_EQ(texts(list("DataStatsItemList"), 0), QStringList({u("全部")}));
    EXPECT_EQ(list("DataStatsSchoolList")->topLevelItemCount(), 0);
    EXPECT_EQ(entry_grid()->rowCount(), 1);
    EXPECT_EQ(cell_text(entry_grid(), 0, 1), u("参赛编号"));

    // A real category is needed again: under 全部 the plate button writes nothing and shows no
    // message, so the connection error would not appear.
    choose_category("A");
    // Queues a start number so that the number box is accepted and the run gets as far as the
    // database.
    seams.integer_inputs = {1};
    click(find<QPushButton>(page.get(), u("按钮34")));
    EXPECT_EQ(seams.message_texts(), QStringList{u("无法连接到数据库服务器，请稍后重试。")});
    EXPECT_EQ(query(db::Statement("select count(*) as n from wq_xsbm where user1 is not null")).integer("n"), 0);
    seams.messages.clear();

    QTemporaryDir dir;
    seams.file_names = {dir.filePath("gone.xls")};
    click(find<QPushButton>(page.get(), u("按钮33")));
    EXPECT_EQ(seams.last_message(), u("导出数据失败！"));
    EXPECT_FALSE(QFile::exists(dir.filePath("gone.xls")));
}

// --- Number plates ---

class NumberPlates : public DataStatisticsPageTest {
protected:
    // Category P: school "A校" with a participant in three items and one
    // of each sex, "B校" with the same number as one of A校's, and an
    // account without a form whose plate stays.
    void SetUp() override {
        // The parent's rows of A and B stay in the database beside category P, so plates()
        // restricts itself to P.
        DataStatisticsPageTest::SetUp();
        category("P", u("飞行"));
        form("x1", "P", u("A校"), 1, "U1");
        form("x2", "P", u("B校"), 1, "U2");
        // M2 has three rows and must carry one plate on all of them. The last argument is the
        // registration order: F1 has 1, M2 has 2 and M1 has 3, so F1 coming after both men shows
        // that sex is sorted before order.
        for (const char* it : {"P1", "P2", "P3"}) entry("x1", "P", it, "M2", u("男"), 1, 2);
        entry("x1", "P", "P1", "M1", u("男"), 1, 3);
        entry("x1", "P", "P1", "F1", u("女"), 1, 1);
        // The same number as M1 of the other school. It needs a plate of its own, so a participant
        // is told apart by account and number together.
        entry("x2", "P", "P1", "M1", u("男"), 1, 1);
        entry("x9", "P", "P1", "Z1", u("男"), 1, 1);
        // A stored plate on an account without a form. It must survive each run, and it also makes
        // the page ask about existing plates before the first one.
        admin.execute("update wq_xsbm set user1='7777' where yhm='x9'");
        log_in_as("3");
        open_page();
    }
    // Reads the plates back as account/number/item=plate. A null plate becomes a dash, so a row
    // never written differs from one holding an empty text, and the sort order is the one
    // plate_rows builds.
    QStringList plates() {
        QStringList out;
        for (const db::Row& r : query(db::Statement(
                 "select yhm,sfzh,mxxm,coalesce(user1,'-') as p from wq_xsbm where lbdm='P' order by yhm,sfzh,mxxm")))
            out << r.text("yhm") + "/" + r.text("sfzh") + "/" + r.text("mxxm") + "=" + r.text("p");
        return out;
    }
    void click_plates() { click(find<QPushButton>(page.get(), u("按钮34"))); }
};

// The parameters follow the order in which plates are handed out (M2, M1, F1, then school B's M1),
// while the returned rows follow the sort order of plates(). The account without a form keeps 7777
// unless a caller says otherwise.
QStringList plate_rows(const char* m2, const char* m1, const char* f1, const char* b_m1, const char* z1 = "7777") {
    return {u("x1/F1/P1=") + f1, u("x1/M1/P1=") + m1, u("x1/M2/P1=") + m2, u("x1/M2/P2=") + m2,
            u("x1/M2/P3=") + m2, u("x2/M1/P1=") + b_m1, u("x9/Z1/P1=") + z1};
}

// Starting at 998, M2 gets 0998 on its three rows, M1 gets 0999, F1 gets 1000 and school B's M1
// gets 1001. Numbers are padded to four digits, and the limit of 9999 applies to the start only:
// starting at 9998, the run goes on to 10001.
TEST_F(NumberPlates, StartNumbersGivePlatesInSchoolSexAndRegistrationOrder) {
    struct Case {
        int start;
        QStringList expected;
    };
    // School, then 男 before 女, then registration order; one plate per
    // participant on all its rows; no zeros above 9999.
    const Case cases[] = {
        {1, plate_rows("0001", "0002", "0003", "0004")},
        {998, plate_rows("0998", "0999", "1000", "1001")},
        {9998, plate_rows("9998", "9999", "10000", "10001")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        seams.messages.clear();
        // The runs follow one another on the same rows, so the second and third also show that
        // existing plates are replaced. No answer is queued for the question about that, and the
        // run goes ahead.
        seams.integer_inputs = {c.start};
        choose_category("P");
        click_plates();
        EXPECT_EQ(plates(), c.expected);
        // The message counts participants, not rows: four plates are given out across six updated
        // rows.
        EXPECT_EQ(seams.last_message(), u("已成功生成4条"));
    }
    ASSERT_GE(seams.integer_boxes.size(), 1u);
    EXPECT_EQ(seams.integer_boxes[0].prompt, u("请输入号码牌起始编号(1-9999)："));
    EXPECT_EQ(seams.integer_boxes[0].title, u("号码牌生成"));
    EXPECT_EQ(seams.integer_boxes[0].initial_text, "1");
    EXPECT_EQ(seams.integer_boxes[0].minimum, 1);
    EXPECT_EQ(seams.integer_boxes[0].maximum, 9999);
    // A plate already stored in the category (the unregistered account's)
    // asks before the first run too.
    EXPECT_EQ(seams.questions.size(), 3);
}

TEST_F(NumberPlates, CancelRefusalQuestionAllAndNoCategory) {
    click_plates();
    EXPECT_EQ(seams.message_texts(), QStringList({u("请选择竞赛类别！")}));
    // Without a category the button stops at the message, before the number box is shown.
    EXPECT_TRUE(seams.integer_boxes.empty());

    const QStringList untouched = plate_rows("-", "-", "-", "-");
    choose_category("P");
    click_plates();  // nothing queued: the box is cancelled
    EXPECT_EQ(plates(), untouched);

    seams.integer_inputs = {0, 10000, 5};  // the box refuses the first two
    click_plates();
    EXPECT_EQ(seams.refused_integers, (std::vector<int>{0, 10000}));
    EXPECT_EQ(plates(), plate_rows("0005", "0006", "0007", "0008"));

    seams.messages.clear();
    seams.integer_inputs = {1};
    // Answering no must leave the plates of the previous run in place and show no message, unlike
    // a failed run, which reports itself.
    seams.answers = {false};
    click_plates();
    EXPECT_EQ(seams.questions.back(), u("当前已存在号码牌信息，是否重新生成！"));
    EXPECT_EQ(plates(), plate_rows("0005", "0006", "0007", "0008"));
    EXPECT_TRUE(seams.messages.empty());

    // 全部: the number is asked for, nothing is written or shown.
    choose_category(u("全部"));
    seams.integer_inputs = {1};
    click_plates();
    EXPECT_EQ(plates(), plate_rows("0005", "0006", "0007", "0008"));
    EXPECT_TRUE(seams.messages.empty());
}

TEST_F(NumberPlates, AFailedWriteLeavesEveryPlateAndSaysSo) {
    // The trigger makes the server reject an update of F1's row only. F1 is third in numbering
    // order, so a run that kept the writes made before the error would leave M2 or M1 with a
    // plate.
    ASSERT_TRUE(admin.execute(db::Statement(
                                  "create trigger refuse_plate before update on wq_xsbm for each row "
                                  "begin if new.sfzh='F1' then signal sqlstate '45000'; end if; end"))
                    .ok);
    choose_category("P");
    seams.integer_inputs = {1};
    click_plates();
    // Dropped before the checks because the trigger lives in the suite's shared database, where it
    // would make later plate runs fail as well.
    admin.execute("drop trigger refuse_plate");
    EXPECT_EQ(plates(), plate_rows("-", "-", "-", "-"));
    EXPECT_EQ(seams.message_texts(), QStringList{u("生成号码牌失败，号码牌未作任何修改。")});
}

// --- Exports ---

QJsonArray sheet_cells(const QString& path) {
    QJsonObject book = read_with_xlrd(path, false);
    // An expectation, because the fatal assertions need a function returning void and this one
    // returns the cells.
    EXPECT_FALSE(book.contains("error")) << qPrintable(book["error"].toString());
    return book["sheets"].toArray()[0].toObject()["cells"].toArray();
}
// A cell is a pair of type and value; the row or cell may also be missing, and then the result is
// an empty array.
QJsonArray cell(const QJsonArray& cells, int r, int c) { return cells[r].toArray()[c].toArray(); }
// The type codes xlrd gives to text and number cells.
constexpr int kText = 1, kNumber = 2;

TEST_F(DataStatisticsPageTest, EntriesExportWritesTheGridsRowsWithItemNames) {
    QTemporaryDir dir;
    log_in_as("3");
    open_page();
    QPushButton* entries = find<QPushButton>(page.get(), u("按钮33"));
    click(entries);
    EXPECT_EQ(seams.last_message(), u("请选择竞赛类别！"));

    choose_category("A");
    QString path = dir.filePath("entries.xls");
    seams.file_names = {path};
    click(entries);
    ASSERT_TRUE(wait_for_export());
    EXPECT_EQ(seams.messages.back().text, u("恭喜您，导出成功！"));
    EXPECT_EQ(seams.messages.back().icon, ui::Icon::Information);
    QJsonArray cells = sheet_cells(path);
    // The grid shows six entries, but P3 has no item to take a name from. That leaves five rows
    // under the header.
    ASSERT_EQ(cells.size(), 6);  // header and five rows: the deleted item's entry is left out
    ASSERT_EQ(cells[0].toArray().size(), 16);
    EXPECT_EQ(cell(cells, 0, 13)[1].toString(), u("项目名称"));
    // Row 2: P1 in A1 of 甲'小学.
    EXPECT_EQ(cell(cells, 2, 0)[0].toInt(), kNumber);
    EXPECT_EQ(cell(cells, 2, 0)[1].toDouble(), 2.0);
    // Indexed by sheet column. Column 0 is the only one checked as a number, above, so its slot is
    // null and the loop starts at 1.
    const char* expected[] = {nullptr, "P1", "学生P1", "男", "2015-3-7", "9", "甲'小学", "小学",
                              "老师", "", "U1", "A", "A1", "飞'机", "备'注", ""};
    for (int c = 1; c < 16; ++c) {
        SCOPED_TRACE(c);
        QJsonArray v = cell(cells, 2, c);
        if (*expected[c]) {
            EXPECT_EQ(v[0].toInt(), kText);
            EXPECT_EQ(v[1].toString(), u(expected[c]));
        } else {
            // An empty field may come back as no cell at all or as an empty text; both are
            // accepted.
            EXPECT_TRUE(v.isEmpty() || v[1].toString().isEmpty());
        }
    }
    EXPECT_EQ(cell(cells, 1, 4)[1].toString(), "");  // null date

    // Header only when the conditions select nothing.
    choose_item("A2");
    // Item A2 is entered only by P1 and R1, both 男, so asking for 女 selects nothing and the sheet
    // has just its header.
    radio(1)->click();
    QString empty = dir.filePath("empty.xls");
    seams.file_names = {empty};
    click(entries);
    ASSERT_TRUE(wait_for_export());
    EXPECT_EQ(sheet_cells(empty).size(), 1);
    EXPECT_EQ(seams.last_message(), u("恭喜您，导出成功！"));

    // A statement that cannot run writes no file.
    ASSERT_TRUE(admin.execute("rename table wq_mxxm to wq_mxxm_away").ok);
    QString failed = dir.filePath("failed.xls");
    seams.file_names = {failed};
    click(entries);
    admin.execute("rename table wq_mxxm_away to wq_mxxm");
    EXPECT_EQ(seams.messages.back().text, u("导出数据失败！"));
    EXPECT_EQ(seams.messages.back().icon, ui::Icon::Error);
    EXPECT_FALSE(QFile::exists(failed));
    EXPECT_EQ(seams.file_names.size(), 1u);  // no dialog was shown
}

// More entries than a sheet holds are refused before a file is chosen, with
// the number a sheet holds: no file is written, none is touched.
TEST_F(DataStatisticsPageTest, EntriesExportOfMoreRowsThanASheetHoldsIsRefusedBeforeAnyFile) {
    // 65536 entries of A1 beside the seeded ones, in one statement.
    const db::Sql digits = "(select 0 d union all select 1 union all select 2 union all select 3 union all select 4 "
                           "union all select 5 union all select 6 union all select 7 union all select 8 union all "
                           "select 9)";
    // The new rows use group 1, the group of s1's form, so they are not filtered out as R2 is.
    // With the five seeded entries that can be exported they make 65541, above the 65535 that fit
    // below a header row.
    ASSERT_TRUE(admin.execute(db::Statement(
                    db::Sql("insert into wq_xsbm (yhm,lbdm,mxxm,sfzh,xsxm,zb) select 's1','A','A1',concat('N',n),'x',1 "
                            "from (select a.d+10*b.d+100*c.d+1000*e.d+10000*f.d as n from ") +
                    digits + " a," + digits + " b," + digits + " c," + digits + " e," + digits +
                    " f) numbers where n<65536"))
                    .ok);
    QTemporaryDir dir;
    const QString path = dir.filePath("entries.xls");
    {
        // A file with known content already sits at the queued path, so overwriting or truncating
        // it would show in the read-back below.
        QFile older(path);
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("older");
    }
    log_in_as("3");
    open_page();
    choose_category("A");
    seams.file_names = {path};
    seams.messages.clear();
    click(find<QPushButton>(page.get(), u("按钮33")));
    ASSERT_TRUE(wait_for_export());
    ASSERT_EQ(seams.messages.size(), 1u);
    EXPECT_EQ(seams.messages[0].text,
              u("导出失败：一个工作表最多容纳65535行数据，本次共有65541行，未写入任何文件。"));
    EXPECT_EQ(seams.messages[0].icon, ui::Icon::Error);
    EXPECT_EQ(seams.file_names.size(), 1u);  // no dialog was shown
    QFile older(path);
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    EXPECT_EQ(older.readAll(), "older");
    // Hidden files are listed too, so a temporary file left beside the target would also fail the
    // test.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"entries.xls"});
}

TEST_F(DataStatisticsPageTest, SchoolExportWritesTheListByPositionAsText) {
    QTemporaryDir dir;
    log_in_as("3");
    open_page();
    QPushButton* schools = find<QPushButton>(page.get(), u("按钮32"));
    QString empty = dir.filePath("none.xls");
    seams.file_names = {empty};
    click(schools);  // no category needed; the list is empty
    ASSERT_TRUE(wait_for_export());
    EXPECT_EQ(sheet_cells(empty).size(), 1);
    EXPECT_EQ(seams.last_message(), u("恭喜您，导出成功！"));

    choose_category("A");
    QString path = dir.filePath("schools.xls");
    seams.file_names = {path};
    click(schools);
    ASSERT_TRUE(wait_for_export());
    QJsonArray cells = sheet_cells(path);
    ASSERT_EQ(cells.size(), 4);
    // The list has 27 columns and the sheet 26: the hidden account column is not exported.
    ASSERT_EQ(cells[0].toArray().size(), 26);
    EXPECT_EQ(cell(cells, 0, 1)[1].toString(), u("学校"));
    for (int r = 1; r <= 3; ++r)
        for (int c = 0; c < 26; ++c) {
            QJsonArray v = cell(cells, r, c);
            // Filled cells must be text even where they look like numbers, as in the row number
            // and count columns. Empty ones carry no type worth checking.
            if (!v.isEmpty() && !v[1].toString().isEmpty()) {
                EXPECT_EQ(v[0].toInt(), kText) << r << "," << c;
            }
        }
    EXPECT_EQ(cell(cells, 1, 0)[1].toString(), "1");
    EXPECT_EQ(cell(cells, 1, 1)[1].toString(), kSchoolA);
    EXPECT_EQ(cell(cells, 1, 6)[1].toString(), u("小学"));
    EXPECT_EQ(cell(cells, 1, 24)[1].toString(), "3");
    EXPECT_EQ(cell(cells, 1, 25)[1].toString(), "Y");

    // Cancelling the dialog writes nothing and says nothing.
    seams.messages.clear();
    // Both queued names were used up by the earlier exports, so the file dialog now returns
    // nothing, which counts as cancelling.
    click(schools);
    EXPECT_FALSE(exports::ExcelExport::workbook_run_going());
    EXPECT_TRUE(seams.messages.empty());
}

}  // namespace

namespace {

// The demo data set shows on the page: two schools at two units with their
// entries, and the window counts them.
class DemoDataStatistics : public DataStatisticsFixture {
protected:
    static void SetUpTestSuite() { make_database("data_statistics_demo"); }
    void SetUp() override {
        DataStatisticsFixture::SetUp();
        // Loaded after the parent's set-up, through the settings the fixture holds.
        testing_support::load_demo_data(*settings_);
    }
};

TEST_F(DemoDataStatistics, TwoSchoolsAtTwoUnitsWithTheirEntries) {
    log_in_as("3");
    open_page();
    choose_category("A");
    QTreeWidget* schools = list("DataStatsSchoolList");
    QSet<QString> units;
    for (int i = 0; i < schools->topLevelItemCount(); ++i) units << schools->topLevelItem(i)->text(10);
    // The checks from here on are lower bounds, so the demo data may grow. Six grid rows are a
    // header and five entries; three unit entries are 全部 and two units.
    EXPECT_GE(units.size(), 2);
    EXPECT_GE(entry_grid()->rowCount(), 6);
    EXPECT_GE(unit_combo()->count(), 3);

    EntryStatisticsWindow w(page->entry_statistics_choices());
    find<QTabWidget>(&w, "EntryStatisticsTabControl")->setCurrentIndex(1);
    QTableWidget* regs = find<QTableWidget>(&w, "EntriesByDesignatedUnitGrid");
    // Four rows are the header, two registrations and the totals row, which is last and starts
    // with the number of designated units.
    EXPECT_GE(regs->rowCount(), 4);
    EXPECT_TRUE(cell_text(regs, regs->rowCount() - 1, 0).startsWith(u("定点单位数（")));
}

}  // namespace

// A screen reader names each box and each radio by its own caption, not by
// the caption of the box around it.
TEST_F(DataStatisticsPageTest, BoxesAndRadiosAreNamedByTheirOwnCaptions) {
    DataStatisticsPage& p = open_page();
    auto name_of = [](QWidget* w) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        // A widget without an accessible interface gives an empty name, which fails the comparison
        // for any box or radio that has a caption.
        return a ? a->text(QAccessible::Name) : QString();
    };
    for (QGroupBox* box : p.findChildren<QGroupBox*>()) EXPECT_EQ(name_of(box), box->title()) << box->title().toStdString();
    for (QRadioButton* r : p.findChildren<QRadioButton*>()) EXPECT_EQ(name_of(r), r->text()) << r->text().toStdString();
    // The loops above would pass if they found no widgets at all. These two look up boxes that
    // must exist and compare them with fixed captions.
    EXPECT_EQ(name_of(p.findChild<QGroupBox*>(u("性别"))), u("性别"));
    EXPECT_EQ(name_of(p.findChild<QGroupBox*>(u("报到否"))), u("报到否"));
}
