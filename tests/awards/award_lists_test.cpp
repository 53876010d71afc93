// The award list, the score ranking list and the team award list, printed
// from the statistics grids as they stand, rendered to PDF and read back.

#include "awards_fixture.h"

#include "pdf_reader.h"
#include "platform/print/preview.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace awards_testing;
using print::Block;
using print::PrintPageSetup;

namespace {

QString spaces(int n) { return QString(n, QLatin1Char(' ')); }

// As pdftotext gives it back: NFKC (the full-width colon reads ":").
QString nk(const QString& text) { return text.normalized(QString::NormalizationForm_KC); }

// Whether a line of the page text starts with the running number.
bool has_entry(const QString& page_text, int number) {
    // The number must open a line and be followed by white space, so 31 matches "31 P031" but
    // neither "310" nor the 031 inside a participant number.
    return page_text.contains(QRegularExpression(QString("(^|\\n)\\s*%1\\s").arg(number)));
}

// Holds one category B with item B1 and one school s1. A test fills in scores, opens the item so
// that the grid loads, and clicks a print button; the previewer keeps both the table layout and
// the PDF made from it.
class AwardListsTest : public AwardsFixture {
protected:
    static void SetUpTestSuite() { make_database("award_lists"); }
    static void TearDownTestSuite() { drop_database(); }

    void SetUp() override {
        AwardsFixture::SetUp();
        category("B", u("航模竞赛"));
        // Two raw scores and three composites: f = 3, s = 5.
        item("B", "B1", u("弹射飞机"), 2, u("一轮,二轮|总分,均分,最好"));
        // The quote and the backslash in the school name have to come through the SQL and the
        // printing unchanged; the entry row test compares the printed cell with this same text.
        form("s1", "B", u("甲'小学\\'"));
        // Setting the variable leaves the PDFs on disk after the run for looking at by eye.
        if (qEnvironmentVariableIsSet("AWARD_LISTS_KEEP_PDF")) dir.setAutoRemove(false);
    }

    // n entries ranked 1..n, the first `awarded` of them with an award.
    void ranked(int n, int awarded) {
        std::vector<Scored> rows;
        for (int i = 1; i <= n; ++i) {
            Scored s;
            s.sfzh = QString("P%1").arg(i, 3, 10, QChar('0'));
            s.raw = {10.5, 9};
            // These agree with the item's three formulas for the raw scores 10.5 and 9: total
            // 19.5, mean 9.75, best 10.5.
            s.composite = {19.5, 9.75, 10.5};
            s.pm = i;
            s.jjm = i <= awarded ? u("一等奖") : QString();
            rows.push_back(s);
        }
        scored("B", "B1", rows);
    }

    const print::PdfPreviewer::Shown& print_with(QPushButton* button) {
        // Counting before and after proves that the click made exactly one preview, so last()
        // belongs to this button. The result is a reference to the previewer's latest entry; a
        // test that prints again while still using it takes a copy.
        const size_t before = previewer.shown.size();
        click(button);
        EXPECT_EQ(previewer.shown.size(), before + 1);
        return previewer.last();
    }

    QTemporaryDir dir;
    // Has to stay below dir: members are initialised in the order of declaration, and this one
    // needs the directory's path.
    print::PdfPreviewer previewer{dir.path()};
};

// Expected paging for n entries. Rows are table rows over all pages: each page adds five to its
// entries, namely three title rows, the column header and the footer. With 31 entries that is 30 +
// 5 and 1 + 5, so 41 rows with footers in rows 35 and 41.
struct PageCase {
    int n;
    int rows, pages;
    std::vector<int> footers;  // table rows of the footers
};

// Titles, header and footer of each page, and the page count in the PDF.
void expect_pages(const print::PdfPreviewer::Shown& shown, const PageCase& c, int per_page, const QString& title,
                  int columns) {
    const print::TableLayout& t = shown.layout;
    EXPECT_EQ(t.row_count(), c.rows);
    EXPECT_EQ(t.column_count(), columns);
    EXPECT_EQ(shown.pages, c.pages);
    EXPECT_EQ(testing_support::pdf_page_count(shown.pdf), c.pages);
    const int page_rows = per_page + 5;
    // r0 is the number of table rows before page p. With 41 rows the loop takes r0 = 0 and 35 and
    // stops at 70; with exactly 70 rows it also stops there, so a full last page is not followed
    // by another. The empty list is left out because its titles are blank.
    for (int p = 0; p * page_rows < c.rows && c.n > 0; ++p) {
        const int r0 = p * page_rows;
        SCOPED_TRACE(p);
        EXPECT_EQ(t.text(r0 + 1, 1), u("航模竞赛"));
        EXPECT_EQ(t.text(r0 + 2, 1), title);
        EXPECT_EQ(t.block_at(r0 + 1, 1), (Block{r0 + 1, 1, 1, columns}));
        EXPECT_EQ(t.text(r0 + 4, 2), u("参赛编号"));
        // Pages of the PDF count from 1, p from 0.
        const QString text = testing_support::pdf_text(shown.pdf, p + 1);
        EXPECT_TRUE(text.contains(title)) << text.toStdString();
        EXPECT_TRUE(text.contains(u("参赛编号")));
        EXPECT_TRUE(text.contains(nk(u("成统裁判："))));
        // The footer is the page's last line.
        EXPECT_TRUE(text.trimmed().split('\n').last().contains(nk(u("打印日期：")))) << text.toStdString();
    }
    for (int f : c.footers) {
        EXPECT_TRUE(t.text(f, 1).startsWith(u("总裁判长："))) << f;
        EXPECT_EQ(t.block_at(f, 1), (Block{f, 1, 1, columns})) << f;
        EXPECT_EQ(t.row_height(f), 180);
    }
    // With no entries the five rows and the single page still exist, but each cell is blank, the
    // title and footer rows included.
    if (c.n == 0)
        for (int r = 1; r <= 5; ++r)
            for (int col = 1; col <= columns; ++col) { EXPECT_TRUE(t.text(r, col).isEmpty()); }
}

// The cases sit on the page limits: 30 fills one page exactly, 31 opens a second, 60 fills two
// without a third. No entries still give one page.
const PageCase kPageCases[] = {
    {0, 5, 1, {}},
    {1, 6, 1, {6}},
    {30, 35, 1, {35}},
    {31, 41, 2, {35, 41}},
    {45, 55, 2, {35, 55}},
    {60, 70, 2, {35, 70}},
};

TEST_F(AwardListsTest, AwardAndRankingListsPageThirtyEntriesWithTitlesHeaderAndFooterOnEachPage) {
    for (const PageCase& c : kPageCases) {
        SCOPED_TRACE(c.n);
        // Each round inserts P001 onwards again, so the scores and entries of the round before
        // have to go first.
        admin.execute("delete from wq_cjb");
        admin.execute("delete from wq_xsbm");
        ranked(c.n, c.n);
        open_item("B", "B1");
        ASSERT_EQ(page->individual_grid->rowCount(), c.n + 1);

        const print::PdfPreviewer::Shown award = print_with(page->print_award_list_button);
        // Six fixed columns, three composites, rank and award make 11. The ranking list has all
        // five scores and the rank but no award, which makes 12.
        expect_pages(award, c, 30, u("获奖成绩"), 11);
        const print::PdfPreviewer::Shown ranking = print_with(page->print_ranking_list_button);
        expect_pages(ranking, c, 30, u("竞赛成绩单"), 12);
        for (const auto* shown : {&award, &ranking}) {
            const print::TableLayout& t = shown->layout;
            const PrintPageSetup& setup = t.page_setup();
            const int fields[] = {0, 1, 2, 3, 4, 5, 6, 14, 17, 18};
            const int values[] = {2, 0, 100, 120, 100, 120, 6, 0, 35, -2};
            // Position 17 is 35, equal to the rows of a full page here (30 + 5); the team list has
            // 33 there, with 28 entries a page.
            for (size_t i = 0; i < std::size(fields); ++i) EXPECT_EQ(setup[fields[i]], values[i]) << fields[i];
            // Closing borders over every cell, titles and footers included.
            EXPECT_TRUE(t.horizontal_line(1, 1));
            EXPECT_TRUE(t.vertical_line(1, 1));
            EXPECT_TRUE(t.horizontal_line(t.row_count() + 1, t.column_count()));
            EXPECT_TRUE(t.vertical_line(t.row_count(), t.column_count() + 1));
            if (c.n < 31) continue;
            // Entry 31 opens page 2 in row 40, in its running number.
            EXPECT_EQ(t.text(40, 1), "31");
            // Row 40 is 35 rows of page 1, four rows of titles and header, and then the first
            // entry.
            EXPECT_EQ(t.text(40, 2), "P031");
            EXPECT_TRUE(has_entry(testing_support::pdf_text(shown->pdf, 2), 31));
            EXPECT_FALSE(has_entry(testing_support::pdf_text(shown->pdf, 1), 31));
            EXPECT_TRUE(has_entry(testing_support::pdf_text(shown->pdf, 1), 30));
        }
    }
}

TEST_F(AwardListsTest, EntryRowsCarryTheirFormatsAndColumnsFollowTheScoreCounts) {
    // 31 entries give one full page and one partial page, whose formats differ.
    ranked(31, 31);
    open_item("B", "B1");
    const print::PdfPreviewer::Shown award = print_with(page->print_award_list_button);
    const print::TableLayout& t = award.layout;
    // f = 3: three composites 166 wide, no raw score, 名次 and 奖级 last.
    const int widths[] = {110, 400, 190, 110, 430, 120, 166, 166, 166, 110, 300};
    const char* headers[] = {"序号", "参赛编号", "姓名", "性别", "单位", "组别", "总分", "均分", "最好", "名次", "奖级"};
    for (int c = 1; c <= 11; ++c) {
        EXPECT_EQ(t.column_width(c), widths[c - 1]) << c;
        EXPECT_EQ(t.text(4, c), u(headers[c - 1])) << c;
        EXPECT_TRUE(t.font(4, c).bold);
        EXPECT_EQ(t.alignment(4, c), 5);
    }
    const QString row5[] = {"1", "P001", u("学生P001"), u("男"), u("甲'小学\\'"), u("小学"),
                            "19.5", "9.75", "10.5", "1", u("一等奖")};
    for (int c = 1; c <= 11; ++c) EXPECT_EQ(t.text(5, c), row5[c - 1]) << c;
    const int align[] = {5, 4, 5, 5, 4, 5, 5, 5, 5, 5, 5};
    for (int c = 1; c <= 11; ++c) EXPECT_EQ(t.alignment(6, c), align[c - 1]) << c;
    // The first entry row of a full page: size 41 on columns 1 to 6 only;
    // every other entry row (the first of the partial page too) 1 to 8.
    for (int c = 1; c <= 11; ++c) {
        EXPECT_EQ(t.font(5, c).size, c <= 6 ? 41 : 0) << c;
        EXPECT_EQ(t.font(6, c).size, c <= 8 ? 41 : 0) << c;
        EXPECT_EQ(t.font(40, c).size, c <= 8 ? 41 : 0) << c;
        // Only the name column is bold.
        EXPECT_EQ(t.font(6, c).bold, c == 3) << c;
    }
    // First and last entry row of page 1 (4 + 30 = 34) and the first of page 2.
    for (int r : {5, 34, 40}) EXPECT_EQ(t.row_height(r), 92);
    // Rows 36 and 38 repeat rows 1 and 3 on the second page, 35 rows further down.
    const struct {
        int row, height, size, alignment;
    } titles[] = {{1, 90, 60, 5}, {2, 120, 90, 5}, {3, 90, 50, 4}, {36, 90, 60, 5}, {38, 90, 50, 4}};
    for (const auto& r : titles) {
        EXPECT_EQ(t.row_height(r.row), r.height) << r.row;
        EXPECT_EQ(t.font(r.row, 1).name, u("黑体"));
        EXPECT_EQ(t.font(r.row, 1).size, r.size);
        EXPECT_EQ(t.alignment(r.row, 1), r.alignment);
    }
    EXPECT_EQ(t.row_height(4), 100);
    // The four trailing blanks are there even without a group; the group wording is appended after
    // them.
    EXPECT_EQ(t.text(3, 1), u("项目：B1.弹射飞机    "));

    // s = 5: five score columns of 150, the raw ones first, 名次 the 12th.
    const print::TableLayout& r = print_with(page->print_ranking_list_button).layout;
    const char* ranking_headers[] = {"一轮", "二轮", "总分", "均分", "最好", "名次"};
    // Six fixed columns come first, so the scores start at column 7 and c - 7 indexes the headers.
    for (int c = 7; c <= 12; ++c) {
        EXPECT_EQ(r.column_width(c), c < 12 ? 150 : 100);
        EXPECT_EQ(r.text(4, c), u(ranking_headers[c - 7]));
    }
    EXPECT_EQ(r.text(5, 7), "10.5");
    EXPECT_EQ(r.text(5, 8), "9");
    EXPECT_EQ(r.text(5, 12), "1");

    // Read back with their boxes: on each page the title stands above
    // everything and the footer below everything.
    const std::vector<testing_support::PdfWord> words = testing_support::pdf_words(award.pdf);
    for (int p = 1; p <= 2; ++p) {
        // -1 stands for not found. The checks below need a title position of at least 0 and a
        // strictly growing order, so a missing word fails the test.
        double title = -1, footer = -1, last_entry = -1;
        for (const testing_support::PdfWord& w : words) {
            if (w.page != p) continue;
            // The date follows the label without a blank, so both are one word and only its start
            // can be compared.
            if (w.text.startsWith(nk(u("打印日期：")))) footer = w.box.top();
            if (w.text == u("航模竞赛")) title = w.box.top();
            // The running number and the rank are the same text here, and the lowest match on the
            // page is kept.
            if (w.text == (p == 1 ? "30" : "31")) last_entry = std::max(last_entry, w.box.top());
        }
        EXPECT_GE(title, 0) << p;
        EXPECT_GT(last_entry, title) << p;
        EXPECT_GT(footer, last_entry) << p;
        // One unit of slack allows for small differences between words on the footer line itself.
        for (const testing_support::PdfWord& w : words)
            if (w.page == p) { EXPECT_LE(w.box.top(), footer + 1) << w.text.toStdString(); }
    }

    // A look at the page: the grid's lines are drawn (dark pixels on many rows).
    const QImage image = testing_support::pdf_page_image(award.pdf, 1, 50);
    int dark_rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        int dark = 0;
        for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 100;
        // A pixel row counts only when more than half its width is dark, which lines of text do
        // not reach but a ruled line across the table does. A full page has 30 entry rows, hence
        // the limit below.
        dark_rows += dark > image.width() / 2;
    }
    EXPECT_GE(dark_rows, 30);
}

TEST_F(AwardListsTest, AwardListHoldsEveryAwardedRowInGridOrder) {
    // Rank 0 sorts first, then awards 1 to 8, an unawarded 9 and another
    // ranking group's award.
    std::vector<Scored> rows;
    for (int i = 0; i < 12; ++i) {
        Scored s;
        s.sfzh = QString("Q%1").arg(i, 2, 10, QChar('0'));
        s.raw = {1, 2};
        // Entries 0 and 1 get rank 0, entries 2 to 11 ranks 1 to 10. Awards go to entries 2 to 9
        // and to 11, nine in all, while entry 10 with rank 9 has none.
        s.pm = i < 2 ? 0 : i - 1;
        s.jjm = (i >= 2 && i <= 9) || i == 11 ? u("二等奖") : QString();
        rows.push_back(s);
    }
    scored("B", "B1", rows);
    open_item("B", "B1");
    const print::TableLayout& t = print_with(page->print_award_list_button).layout;
    ASSERT_EQ(t.row_count(), 9 + 5);
    QStringList printed;
    for (int r = 5; r <= 13; ++r) printed << t.text(r, 2);
    // Q10 is left out but Q11 after it is printed, so the list must filter the rows and not stop
    // at the first one without an award.
    EXPECT_EQ(printed, (QStringList{"Q02", "Q03", "Q04", "Q05", "Q06", "Q07", "Q08", "Q09", "Q11"}));
    EXPECT_EQ(t.text(13, 1), "12");  // the grid's running number
    // The ranking list prints all twelve, unawarded ones too, without the award.
    const print::TableLayout& r = print_with(page->print_ranking_list_button).layout;
    EXPECT_EQ(r.row_count(), 12 + 5);
    EXPECT_TRUE(QStringList({"Q00", "Q01"}).contains(r.text(5, 2)));  // equal ranks in the server's order
    // Twelve entries from row 5 on end in row 16.
    EXPECT_EQ(r.text(16, 2), "Q11");
}

TEST_F(AwardListsTest, GroupWordingFollowsTheGroupAndSexChoices) {
    ranked(2, 2);
    const struct {
        const char* what;
        bool group, male;
        const char* award_line;
    } cases[] = {
        {"neither", false, false, "项目：B1.弹射飞机    "},
        {"group", true, false, "项目：B1.弹射飞机    组别：小学组"},
        {"sex", false, true, "项目：B1.弹射飞机    组别：男子组"},
        {"both", true, true, "项目：B1.弹射飞机    组别：小学男子组"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Opening the item again has to drop the choices of the round before: "sex" expects no 小学
        // although "group" had just chosen it.
        open_item("B", "B1");
        if (c.group) choose_row(page->group_list, "1");
        if (c.male) click(page->male_radio);
        EXPECT_EQ(print_with(page->print_award_list_button).layout.text(3, 1), u(c.award_line));
        EXPECT_EQ(print_with(page->print_ranking_list_button).layout.text(3, 1), u(c.award_line));
    }
}

TEST_F(AwardListsTest, FooterTakesTheServerTimeOfTheClickAndKeepsTheHeldOneWhenTheServerIsGone) {
    ranked(1, 1);
    open_item("B", "B1");
    // A date far in the past cannot be mistaken for the time of the click.
    const QDateTime held(QDate(2001, 2, 3), QTime(4, 5, 6));
    g_server_now = held;
    // The server's own clock is read before and after the click, so the check does not depend on
    // the clock of the machine running the test.
    const QDateTime before = admin.query("select now()").date_time("now()");
    const QString footer = print_with(page->print_award_list_button).layout.text(6, 1);
    const QDateTime after = admin.query("select now()").date_time("now()");
    EXPECT_GE(g_server_now, before);
    EXPECT_LE(g_server_now, after);
    // Month and day are printed without leading zeros, the time with them. Row 6 is the footer,
    // after four head rows and one entry.
    EXPECT_EQ(footer, u("总裁判长：") + spaces(26) + u("成统裁判：") + spaces(29) + u("打印日期：") +
                          QString("%1年%2月%3日 ").arg(g_server_now.date().year()).arg(g_server_now.date().month())
                              .arg(g_server_now.date().day()) +
                          g_server_now.time().toString("HH:mm:ss"));

    g_db.close();
    // The click above replaced the held time, so it is set again before printing without a
    // connection. The entries come from the grid, which is already filled.
    g_server_now = held;
    for (QPushButton* b : {page->print_award_list_button, page->print_ranking_list_button}) {
        const print::TableLayout& t = print_with(b).layout;
        EXPECT_TRUE(t.text(6, 1).endsWith(u("打印日期：2001年2月3日 04:05:06"))) << t.text(6, 1).toStdString();
    }
    // A failed reading must leave the held time alone and not clear it.
    EXPECT_EQ(g_server_now, held);
    EXPECT_EQ(awards::list_footer(23, 23, held),
              u("总裁判长：") + spaces(23) + u("成统裁判：") + spaces(23) + u("打印日期：2001年2月3日 04:05:06"));
}

TEST_F(AwardListsTest, AGridNeverFilledForAnItemPrintsTheEmptyList) {
    page->enter_page();
    // Counts of an item loaded before, a grid emptied since (no columns).
    ScoreStatisticsPage::state.g_score_stats_raw_count = 4;
    // The counts left over would promise four score columns while the grid has none, so a list
    // that trusted them would read cells that do not exist.
    ScoreStatisticsPage::state.g_score_stats_formula_count = 0;
    page->individual_grid->setColumnCount(0);
    page->individual_grid->setRowCount(3);
    // Three columns are fewer than the nine the team list prints.
    page->team_grid->setColumnCount(3);
    page->team_grid->setRowCount(3);
    for (QPushButton* b : {page->print_award_list_button, page->print_ranking_list_button,
                           page->print_team_award_list_button}) {
        const print::TableLayout& t = print_with(b).layout;
        EXPECT_EQ(t.row_count(), 5);
        // The table keeps columns of its own even when the grid has none.
        EXPECT_GT(t.column_count(), 0);
    }
}

// Team members: `teams` teams of `size` (and `singles` one-member teams
// after them), ordered by their rank sums.
class TeamAwardListTest : public AwardListsTest {
protected:
    // Team k gets account t01, t02 and so on, with the school 校k and members T01-1, T01-2 and so
    // on. The members share the rank sum 10k, the team rank k and the team award, which the first
    // three teams have; these are the values printed in merged cells. The item is opened last,
    // since the grids show what was stored by then.
    void teams(int count, int size, int singles = 0) {
        std::vector<Scored> rows;
        for (int k = 1; k <= count + singles; ++k) {
            const QString account = QString("t%1").arg(k, 2, 10, QChar('0'));
            form(account, "B", u("校") + QString::number(k));
            const int members = k <= count ? size : 1;
            for (int m = 1; m <= members; ++m) {
                Scored s;
                s.yhm = account;
                s.sfzh = QString("T%1-%2").arg(k, 2, 10, QChar('0')).arg(m);
                s.raw = {1, 1};
                s.pm = m;
                s.ttmch = k * 10;
                s.ttmc = k;
                s.ttjj = k <= 3 ? u("一等奖") : QString();
                rows.push_back(s);
            }
        }
        scored("B", "B1", rows);
        open_item("B", "B1");
        open_team_page();
    }
};

TEST_F(TeamAwardListTest, TeamsAreMergedPerTeamWithinAPageWithTheirHeights) {
    struct Case {
        const char* what;
        int count, size, singles;
        int rows, pages;
        std::vector<Block> merges;  // of column 7 (8 and 9 the same)
        std::vector<int> unmerged;  // entry rows left alone
        std::vector<int> footers;
    };
    // A page holds 28 entries, which is seven teams of four. On page 1 they start in rows 5, 9 and
    // so on to 29, with the footer in row 33; page 2 starts its entries at 33 + 4 + 1 = 38.
    std::vector<Block> page1_fours, page2_fours;
    for (int b = 0; b < 7; ++b) page1_fours.push_back({5 + 4 * b, 7, 4, 1});
    for (int b = 0; b < 7; ++b) page2_fours.push_back({38 + 4 * b, 7, 4, 1});
    std::vector<Block> both = page1_fours;
    both.insert(both.end(), page2_fours.begin(), page2_fours.end());
    const Case cases[] = {
        {"12 in fours", 3, 4, 0, 17, 1, {{5, 7, 4, 1}, {9, 7, 4, 1}, {13, 7, 4, 1}}, {}, {17}},
        {"30: seven fours and two singles", 7, 4, 2, 40, 2, page1_fours, {38, 39}, {33, 40}},
        {"56 in fours", 14, 4, 0, 66, 2, both, {}, {33, 66}},
        {"12 in threes", 4, 3, 0, 17, 1, {{5, 7, 3, 1}, {8, 7, 3, 1}, {11, 7, 3, 1}, {14, 7, 3, 1}}, {}, {17}},
        // The tenth team of three spans the page break: its rows on each page.
        {"30 in threes", 10, 3, 0, 40, 2, {{5, 7, 3, 1}, {29, 7, 3, 1}, {38, 7, 2, 1}}, {32}, {33, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        admin.execute("delete from wq_cjb");
        admin.execute("delete from wq_xsbm");
        // The school of the common set-up stays; only the team accounts are removed, because
        // teams() adds them anew in each round.
        admin.execute("delete from wq_bmxxb where yhm<>'s1'");
        teams(c.count, c.size, c.singles);
        const int n = c.count * c.size + c.singles;
        ASSERT_EQ(page->team_grid->rowCount(), n + 1);
        const print::PdfPreviewer::Shown shown = print_with(page->print_team_award_list_button);
        const print::TableLayout& t = shown.layout;
        EXPECT_EQ(t.row_count(), c.rows);
        EXPECT_EQ(t.column_count(), 9);
        EXPECT_EQ(shown.pages, c.pages);
        EXPECT_EQ(t.page_setup()[17], 33);
        EXPECT_EQ(t.page_setup()[18], -1);
        // The cases list column 7 only; the same rows must be merged in columns 8 and 9.
        for (const Block& b : c.merges)
            for (int col = 7; col <= 9; ++col) EXPECT_EQ(t.block_at(b.row, col), (Block{b.row, col, b.rows, 1}));
        // In the last case the tenth team starts in row 32, the last entry row of page 1, and goes
        // on in rows 38 and 39. The lone row stays unmerged and the other two form their own
        // block.
        for (int r : c.unmerged) EXPECT_EQ(t.block_at(r, 7), (Block{r, 7, 1, 1})) << r;
        for (int f : c.footers) {
            // The date part is cut out of list_footer's result after its label. g_server_now has
            // to be read after the print, because the click sets it.
            EXPECT_EQ(t.text(f, 1), u("总裁判长：") + spaces(23) + u("成统裁判：") + spaces(23) + u("打印日期：") +
                                         awards::list_footer(0, 0, g_server_now).section(u("打印日期："), 1));
            EXPECT_EQ(t.block_at(f, 1), (Block{f, 1, 1, 9}));
        }
        // Heights: 90 for each page's first entry row and a partial page's rows.
        const int full_pages = n / 28;
        for (int r = 1; r <= n; ++r) {
            // For entry 29, p is 1 and i is 1, which gives table row 33 + 4 + 1 = 38.
            const int p = (r - 1) / 28, i = (r - 1) % 28 + 1;
            const int row = p * 33 + 4 + i;
            EXPECT_EQ(t.row_height(row), (i == 1 || p >= full_pages) ? 90 : 92) << row;
            EXPECT_EQ(t.font(row, 7).size, (i == 1 && p < full_pages) ? 0 : 41) << row;
            EXPECT_EQ(t.font(row, 9).size, 0);
        }
        // No closing borders: the title rows have none.
        EXPECT_FALSE(t.horizontal_line(1, 1));
        // The lines start at the column header, unlike in the award and ranking lists, where row 1
        // has them too.
        EXPECT_TRUE(t.horizontal_line(4, 1));
        EXPECT_EQ(testing_support::pdf_page_count(shown.pdf), c.pages);
        EXPECT_TRUE(testing_support::pdf_text(shown.pdf, c.pages).contains(nk(u("成统裁判："))));
    }
}

TEST_F(TeamAwardListTest, RowsColumnsAndTitlesOfTheChoiceTheTeamGridWasLoadedWith) {
    // Needed only for the change of category further down.
    category("C", u("车模竞赛"));
    teams(1, 4);
    const print::TableLayout& t = print_with(page->print_team_award_list_button).layout;
    const char* headers[] = {"参赛编号", "姓名", "性别", "单位", "组别", "名次", "名次和", "团体名次", "团体奖级"};
    const int widths[] = {400, 190, 110, 480, 120, 120, 230, 230, 230};
    for (int c = 1; c <= 9; ++c) {
        EXPECT_EQ(t.text(4, c), u(headers[c - 1]));
        EXPECT_EQ(t.column_width(c), widths[c - 1]);
    }
    // The columns from the seventh on are the team's rank sum, rank and award; for team 1 the sum
    // is 10.
    const QString row5[] = {"T01-1", u("学生T01-1"), u("男"), u("校1"), u("小学"), "1", "10", "1", u("一等奖")};
    for (int c = 1; c <= 9; ++c) EXPECT_EQ(t.text(5, c), row5[c - 1]) << c;
    EXPECT_EQ(t.text(2, 1), u("获奖成绩"));

    // The group choice turns back to the individual page; the team grid keeps
    // its rows and its list the titles it was loaded with.
    choose_row(page->group_list, "1");
    ASSERT_EQ(page->results_tab->currentIndex(), 0);
    const print::TableLayout& same = print_with(page->print_team_award_list_button).layout;
    // The group is chosen by now, but the title still has no group wording, because the grid was
    // loaded without one. Opening the team page again loads it with the group and changes the
    // title.
    EXPECT_EQ(same.text(3, 1), u("项目：B1.弹射飞机    "));
    open_team_page();
    EXPECT_EQ(print_with(page->print_team_award_list_button).layout.text(3, 1),
              u("项目：B1.弹射飞机    组别：小学组团体"));
    // Another category: the team grid still shows B1's teams, under B1's titles.
    choose_row(page->category_list, "C");
    const print::TableLayout& later = print_with(page->print_team_award_list_button).layout;
    // The titles must come from what was remembered when the grid was loaded; reading the current
    // choice would put 车模竞赛 above B1's teams.
    EXPECT_EQ(later.text(1, 1), u("航模竞赛"));
    EXPECT_EQ(later.text(3, 1), u("项目：B1.弹射飞机    组别：小学组团体"));
    page->enter_page();
    EXPECT_EQ(print_with(page->print_team_award_list_button).layout.row_count(), 5);  // emptied on entry
}

}  // namespace
