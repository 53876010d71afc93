// The entry-statistics window: counts per item and per registration with
// their totals, the quota verdicts, the labels, and the prints read back.

#include "data_statistics_fixture.h"
#include "pdf_reader.h"
#include "platform/print/preview.h"
#include "platform/ui/grid_cells.h"
#include "ranking/entry_statistics_window.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

using namespace ranking_testing;

namespace {

// Checks the entry-statistics window against a small set of entries whose counts can be worked out
// by hand. The page supplies the category, group, unit and school as a choices object, and a
// window built from it fills three grids: per item, per registration and quota verdicts. Tests
// select a grid's tab before reading it, except for the first, which is open from the start. The
// labels are read from the modal window the page's button opens, while the grids are read from a
// second window built from the same choices. Printing goes to a previewer that keeps both layout
// and PDF.
const QColor kYellow(255, 255, 0);

class EntryStatisticsTest : public DataStatisticsFixture {
public:
    static void SetUpTestSuite() { make_database("entry_statistics"); }

    // One participant in two items; one number entered by two accounts;
    // an entry whose group is not its form's (the window still counts it);
    // an item without entries. The stored counts differ from the entries
    // on purpose: the window shows them as stored.
    void SetUp() override {
        DataStatisticsFixture::SetUp();
        category("A", u("模型"));
        item("A", "A1", u("飞机"));
        item("A", "A2", u("车"));
        item("A", "A3", u("船"));
        // The last two numbers are the counts stored with the form. Account s1 stores 5 and 9 but
        // has three entries by two persons, so a grid that counted instead of reading them would
        // be noticed.
        form("s1", "A", kSchoolA, 1, "U1", "Y", 5, 9);
        form("s2", "A", kSchoolB, 2, "U2", "", 1, 1);
        form("s3", "A", kSchoolC, 1, "U1", "", 2, 2);
        entry("s1", "A", "A1", "P1", u("男"), 1);
        entry("s1", "A", "A2", "P1", u("男"), 1);
        entry("s1", "A", "A1", "P2", u("女"), 1);
        // P1 is entered here as 女 under s2 and as 男 under s1. As a person the number counts once
        // in a total but once under each sex, so the two sexes can add up to more than the total.
        entry("s2", "A", "A1", "P1", u("女"), 2);
        entry("s3", "A", "A1", "R2", u("男"), 2);
        entry("s3", "A", "A2", "R1", u("男"), 1);
        log_in_as("3");
    }

    // The window as the page opens it after the given choices.
    std::unique_ptr<EntryStatisticsWindow> window_after(const std::function<void()>& choices) {
        open_page();
        choose_category("A");
        if (choices) choices();
        std::unique_ptr<EntryStatisticsWindow> w;
        // The click below does not return until the modal window closes, so the code that reads
        // and closes it is queued first and runs inside the window's own event loop. Queued after
        // the click, it would never get its turn while the window was open.
        QTimer::singleShot(0, [&] {
            auto* shown = qobject_cast<EntryStatisticsWindow*>(QApplication::activeModalWidget());
            // A failed assertion here leaves only the lambda, not the test, so the lines that use
            // the pointer are skipped.
            ASSERT_NE(shown, nullptr);
            // A copy made from the same choices, kept after the modal one closes.
            title = find<QLabel>(shown, "EntryStatisticsTitleLabel")->text();
            condition = find<QLabel>(shown, "EntryStatisticsConditionLabel")->text();
            shown->reject();
        });
        click(find<QPushButton>(page.get(), "EntryStatisticsButton"));
        // The same choices again, for a window that outlives the modal one.
        w = std::make_unique<EntryStatisticsWindow>(page->entry_statistics_choices());
        return w;
    }

    static QStringList row_texts(QTableWidget* g, int row) {
        QStringList out;
        for (int c = 0; c < g->columnCount(); ++c) out << cell_text(g, row, c);
        return out;
    }
    static QTableWidget* grid_of(EntryStatisticsWindow& w, const char* name) {
        return find<QTableWidget>(&w, QString::fromUtf8(name));
    }
    static void show_page(EntryStatisticsWindow& w, int index) {
        find<QTabWidget>(&w, "EntryStatisticsTabControl")->setCurrentIndex(index);
    }

    // Label texts of the modal window, written by the timer callback and replaced on each call of
    // window_after. They are valid only after that call.
    QString title, condition;
};

TEST_F(EntryStatisticsTest, TheButtonRefusesWithoutACategory) {
    open_page();
    QPushButton* b = find<QPushButton>(page.get(), "EntryStatisticsButton");
    click(b);
    choose_category(u("全部"));
    click(b);
    // Having no category and having chosen 全部 are refused alike. The message ends in a half-width
    // exclamation mark, unlike the page's other buttons, so the two texts are not interchangeable.
    EXPECT_EQ(seams.message_texts(), QStringList({u("请选择竞赛类别!"), u("请选择竞赛类别!")}));
}

TEST_F(EntryStatisticsTest, LabelsFollowThePagesChoices) {
    struct Case {
        const char* what;
        std::function<void(EntryStatisticsTest&)> choices;
        const char* condition;
    };
    const Case cases[] = {
        {"nothing narrowed", {}, "统计条件 组别：全部   定点单位：全部  单位：全部"},
        {"group and unit", [](EntryStatisticsTest& t) { t.choose_group("1"), t.choose_unit("U1"); },
         "统计条件 组别：小学   定点单位：U1  单位：全部"},
        {"a school", [](EntryStatisticsTest& t) { t.choose_school("s1"); },
         "统计条件 组别：全部   定点单位：全部  单位：甲'小学"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        page.reset();
        // Calling an empty std::function throws, so the case without choices passes an empty
        // function on and window_after tests for it instead of wrapping it in a lambda.
        window_after(c.choices ? std::function<void()>([&] { c.choices(*this); }) : std::function<void()>());
        EXPECT_EQ(title, u("模型——参赛统计"));
        EXPECT_EQ(condition, u(c.condition));
    }
    // A group code outside the nine has no name.
    EntryStatisticsChoices odd;
    // Tested on a bare choices object, as condition_text is static and needs neither a window nor
    // a database. The unknown code leaves the group blank instead of falling back to 全部, and the
    // missing school reads 全部.
    odd.group_code = "3";
    odd.unit_text = "U1";
    EXPECT_EQ(EntryStatisticsWindow::condition_text(odd), u("统计条件 组别：   定点单位：U1  单位：全部"));
}

TEST_F(EntryStatisticsTest, CountsPerItemAndPerRegistrationWithTheirTotals) {
    auto w = window_after({});
    QTableWidget* items = grid_of(*w, "EntriesByItemGrid");
    EXPECT_EQ(controls::frozen_rows(items), 1);
    EXPECT_EQ(controls::frozen_columns(items), 1);
    // Header, three items and the totals. A1 has four entry rows, by P1 and P2 of s1, P1 of s2 and
    // R2 of s3: three schools, four rows, two per sex. As persons they are three, P1, P2 and R2,
    // but two 男 and two 女, since P1 is in both.
    ASSERT_EQ(items->rowCount(), 5);
    EXPECT_EQ(row_texts(items, 0), QStringList({u("竞赛项目"), u("单位总数"), u("总参赛人数"), u("男总人数"),
                                                u("女总人数"), u("总人次项"), u("男总人项"), u("女总人项")}));
    // Entry rows under 人数, persons under 人项: P1 twice in A1 counts once.
    EXPECT_EQ(row_texts(items, 1), QStringList({u("A1.飞机"), "3", "4", "2", "2", "3", "2", "2"}));
    EXPECT_EQ(row_texts(items, 2), QStringList({u("A2.车"), "2", "2", "2", "0", "2", "2", "0"}));
    // An item nobody entered still gets its row, filled with zeros.
    EXPECT_EQ(row_texts(items, 3), QStringList({u("A3.船"), "0", "0", "0", "0", "0", "0", "0"}));
    // The totals swap them: 4 persons, 6 entry rows.
    EXPECT_EQ(row_texts(items, 4), QStringList({u("合计（去重复）："), "3", "4", "3", "2", "6", "4", "2"}));
    for (int c = 0; c < 8; ++c) EXPECT_EQ(cell_background(items, 4, c), kYellow);
    EXPECT_NE(cell_background(items, 3, 0), kYellow);

    show_page(*w, 1);
    QTableWidget* regs = grid_of(*w, "EntriesByDesignatedUnitGrid");
    // Header, three registrations and the totals. The stored counts add up to 5+1+2=8 and
    // 9+1+2=12, whereas persons are counted afresh: P1, R1 and R2 make three 男, P1 and P2 two 女.
    ASSERT_EQ(regs->rowCount(), 5);
    QStringList rows;
    for (int r = 1; r <= 3; ++r) rows << row_texts(regs, r).join("|");
    // Stored counts in columns 2 and 3; persons and entry rows per sex.
    EXPECT_TRUE(rows.contains(u("U1|甲'小学|5|9|1|1|2|1"))) << rows.join("\n").toStdString();
    EXPECT_TRUE(rows.contains(u("U1|運' or 1=1 #|2|2|2|0|2|0")));
    // The two U1 rows are looked up anywhere among the first three because their order is not
    // fixed here. U2 has to come last.
    EXPECT_EQ(rows[2], u("U2|乙\\中学|1|1|0|1|0|1"));
    // Sums over the three registrations, persons across schools.
    EXPECT_EQ(row_texts(regs, 4),
              QStringList({u("定点单位数（2）"), u("参赛单位数（3）"), "8", "12", "3", "2", "4", "2"}));
    for (int c = 0; c < 8; ++c) EXPECT_EQ(cell_background(regs, 4, c), kYellow);
}

TEST_F(EntryStatisticsTest, ASchoolNarrowsEveryCountButNotTheStoredOnes) {
    auto w = window_after([&] { choose_school("s1"); });
    QTableWidget* items = grid_of(*w, "EntriesByItemGrid");
    // Within s1, item A1 has P1 and P2. The P1 of school s2 is gone, so persons and rows agree at
    // two.
    EXPECT_EQ(row_texts(items, 1), QStringList({u("A1.飞机"), "1", "2", "1", "1", "2", "1", "1"}));
    EXPECT_EQ(row_texts(items, 4), QStringList({u("合计（去重复）："), "1", "2", "1", "1", "3", "2", "1"}));
    show_page(*w, 1);
    QTableWidget* regs = grid_of(*w, "EntriesByDesignatedUnitGrid");
    ASSERT_EQ(regs->rowCount(), 3);
    EXPECT_EQ(row_texts(regs, 1), QStringList({"U1", kSchoolA, "5", "9", "1", "1", "2", "1"}));
    EXPECT_EQ(row_texts(regs, 2),
              QStringList({u("定点单位数（1）"), u("参赛单位数（1）"), "5", "9", "1", "1", "2", "1"}));
}

// A verdict needs enough entries and a ratio of 男 to 女 within the item's limit. 4 to 3 gives 1.33,
// under 1.5, and passes; 3 to 1 fails on the ratio; two entries where three are required fail on
// the number. An item without limits shows 无 and passes.
TEST_F(EntryStatisticsTest, QuotaVerdictsPerSchoolNameAndItem) {
    category("Q", u("配额"));
    item("Q", "Q1", u("一"), 2, "1.5");
    item("Q", "Q2", u("二"));
    // The limit abc is no number and is expected back as written. Its row fails on the number of
    // entries.
    item("Q", "Q3", u("三"), 3, "abc");
    // Two accounts under one school name make one row per item.
    form("t1", "Q", kSchoolA, 1, "U1");
    form("t2", "Q", kSchoolA, 1, "U1");
    form("t3", "Q", kSchoolB, 1, "U2");
    for (const char* s : {"a1", "a2"}) entry("t1", "Q", "Q1", s, u("男"), 1);
    entry("t1", "Q", "Q1", "a3", u("女"), 1);
    // The second account of the same school name raises Q1 from three entries to four and the
    // ratio from 2 to 3. Choosing t1 alone leaves a4 out, and Q3 vanishes because only t2 entered
    // it.
    entry("t2", "Q", "Q1", "a4", u("男"), 1);
    entry("t1", "Q", "Q2", "a1", u("女"), 1);
    entry("t2", "Q", "Q3", "b1", u("男"), 1);
    entry("t2", "Q", "Q3", "b2", u("女"), 1);
    for (const char* s : {"c1", "c2", "c3", "c4"}) entry("t3", "Q", "Q1", s, u("男"), 1);
    for (const char* s : {"c5", "c6", "c7"}) entry("t3", "Q", "Q1", s, u("女"), 1);

    struct Case {
        const char* what;
        QString account;  // empty: no school chosen
        std::vector<QStringList> rows;
        std::vector<QColor> colours;
    };
    const QColor blue(0, 0, 255), red(255, 0, 0);
    const Case cases[] = {
        {"all schools", "",
         {{kSchoolA, "Q1", u("一"), "4", "3", "1", "3 : 1", u("≥2"), u("≤1.5"), u("比值不达标")},
          {kSchoolA, "Q2", u("二"), "1", "0", "1", "0", u("无"), u("无"), u("要求达标")},
          {kSchoolA, "Q3", u("三"), "2", "1", "1", "1 : 1", u("≥3"), u("≤abc"), u("人数不达标")},
          {kSchoolB, "Q1", u("一"), "7", "4", "3", "1.33 : 1", u("≥2"), u("≤1.5"), u("要求达标")}},
         {red, blue, red, blue}},
        {"one account", "t1",
         {{kSchoolA, "Q1", u("一"), "3", "2", "1", "2 : 1", u("≥2"), u("≤1.5"), u("比值不达标")},
          {kSchoolA, "Q2", u("二"), "1", "0", "1", "0", u("无"), u("无"), u("要求达标")}},
         {red, blue}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        page.reset();
        open_page();
        choose_category("Q");
        if (!c.account.isEmpty()) choose_school(c.account);
        // Built directly from the page's choices, without the button, so no modal loop has to be
        // ended.
        EntryStatisticsWindow w(page->entry_statistics_choices());
        show_page(w, 2);
        QTableWidget* g = grid_of(w, "QuotaComplianceGrid");
        EXPECT_EQ(controls::frozen_rows(g), 1);
        EXPECT_EQ(controls::frozen_columns(g), 3);
        ASSERT_EQ(g->rowCount(), int(c.rows.size()) + 1);
        EXPECT_EQ(cell_text(g, 0, 9), u("成功否"));
        for (size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(row_texts(g, int(i) + 1), c.rows[i]);
            // Only the verdict column carries the colour checked here: blue when the quota is met,
            // red when the number or the ratio fails.
            EXPECT_EQ(g->item(int(i) + 1, 9)->foreground().color(), c.colours[i]);
        }
    }
}

TEST_F(EntryStatisticsTest, PagesPrintUnderTheCategoryAndConditionTitle) {
    QTemporaryDir dir;
    // Has to exist before a print button is clicked, as it receives what would otherwise be shown
    // as a preview. It writes into the temporary directory declared before it, which is therefore
    // destroyed after it.
    print::PdfPreviewer previewer(dir.path());
    auto w = window_after({});
    show_page(*w, 1);
    click(find<QPushButton>(w.get(), u("按钮2")));
    ASSERT_EQ(previewer.shown.size(), 1u);
    const print::TableLayout& t = previewer.last().layout;
    EXPECT_EQ(t.text(1, 1), u("模型——统计条件 组别：全部   定点单位：全部  单位：全部"));
    EXPECT_EQ(t.font(1, 1).name, u("黑体"));
    EXPECT_EQ(t.text(2, 1), u("定点单位"));
    // Layout cells count from 1. Row 1 is the title, row 2 the grid's header and rows 3 to 5 the
    // registrations, so the totals land on row 6.
    EXPECT_EQ(t.text(6, 1), u("定点单位数（2）"));
    EXPECT_EQ(t.background_colour(6, 8), kYellow);
    // KC normalisation turns full-width colons and brackets into their plain forms. That is why
    // the texts expected below use : and ( where the window shows ： and （.
    QString text = pdf_text(previewer.last().pdf).normalized(QString::NormalizationForm_KC);
    EXPECT_TRUE(text.contains(u("统计条件 组别:全部"))) << text.toStdString();
    EXPECT_TRUE(text.contains(u("参赛单位数(3)")));
    EXPECT_TRUE(text.contains(u("乙\\中学")));

    show_page(*w, 0);
    click(find<QPushButton>(w.get(), u("按钮1")));
    // The previewer keeps earlier prints, so the count goes to two and last() now refers to the
    // item page.
    ASSERT_EQ(previewer.shown.size(), 2u);
    QString items = pdf_text(previewer.last().pdf).normalized(QString::NormalizationForm_KC);
    EXPECT_TRUE(items.contains(u("合计(去重复):"))) << items.toStdString();
    EXPECT_TRUE(items.contains(u("船"))) << items.toStdString();
}

}  // namespace
