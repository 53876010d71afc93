// The score record sheet: its list under choice sequences, its headers from
// the item's titles, its print (recorded layout and the PDF read back) and
// its export read back with xlrd.
#include "print_reports_fixture.h"

#include "pdf_reader.h"
#include "platform/print/preview.h"
#include "platform/workbook/workbook.h"
#include "printing/score_record_sheet.h"
#include "scoring/raw_score_workbook.h"
#include "xlrd_json.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>

using namespace print_reports_testing;
using print::Block;

namespace {

// Tests here follow one path: seed rows, open the page with the item chosen, act through the list
// or the output buttons, then read back the grid, the recorded layout, the PDF or the xls file.
// The database is made once for the suite, so a test that needs a clean slate midway deletes the
// rows itself.
class ScoreRecordSheetTest : public PrintReportsFixture {
protected:
    static void SetUpTestSuite() { make_database("score_record_sheet"); }
    static void TearDownTestSuite() { drop_database(); }

    // The server time is pinned after the base set-up. The printed footer takes its date from it,
    // which is why the print test can expect 2026年5月1日.
    void SetUp() override {
        PrintReportsFixture::SetUp();
        g_server_now = QDateTime(QDate(2026, 5, 1), QTime(9, 30));
    }

    // These accessors go through page, so a test calls open_page or open_item before using them.
    printing::EntrySheetList& list() { return *page->score_record_sheet; }
    printing::ScoreRecordSheet& output() { return *page->score_record_output; }
    controls::Grid* grid() { return page->score_record_grid; }
    QStringList numbers() { return grid_column_texts(grid(), 1); }
    QStringList header() {
        QStringList out;
        for (int c = 0; c < grid()->columnCount(); ++c) out << cell_text(grid(), 0, c);
        return out;
    }
    // A failed ASSERT leaves this helper only, not the calling test. The test then runs on with
    // whatever was chosen so far.
    void open_item(const QString& unit = kUnit, const QString& mxxm = "I1") {
        open_page(unit);
        go_to(3);
        ASSERT_TRUE(pick(list().category_list, "A"));
        ASSERT_TRUE(pick(list().item_list, mxxm));
    }
    // n entries of I1 at 甲校, numbered P001 ...
    void entries(int n) {
        // Odd entries are boys and even ones girls, and the number is padded to three digits, so i
        // = 7 gives P007, male. With two entries, a filter on girls leaves just P002.
        form("s1", u("甲校"));
        for (int i = 1; i <= n; ++i)
            entry("s1", QString("P%1").arg(i, 3, 10, QChar('0')), u("学生") + QString::number(i), i % 2 ? u("男") : u("女"));
    }
    // Uses EXPECT because a fatal ASSERT cannot stand in a function that returns a value. The
    // result is a reference into the previewer's record, not a copy.
    const print::PdfPreviewer::Shown& print_sheet() {
        click(output().print_button);
        EXPECT_FALSE(previewer.shown.empty());
        return previewer.last();
    }
    // Returns the first sheet as rows of cells, each cell a pair of xlrd's type code and the
    // value: 0 is empty, 1 text, 2 a number.
    QJsonArray cells(const QString& path) {
        QJsonObject book = testing_support::read_with_xlrd(path, false);
        EXPECT_FALSE(book.contains("error")) << qPrintable(book["error"].toString());
        return book["sheets"].toArray()[0].toObject()["cells"].toArray();
    }
    static QJsonArray cell(const QJsonArray& cells, int r, int c) { return cells[r].toArray()[c].toArray(); }

    QTemporaryDir dir;
    // Takes its folder from dir, so dir must stay declared above it: members are initialised in
    // order of declaration and destroyed in reverse.
    print::PdfPreviewer previewer{dir.path()};
};

// All entries but Z1 belong to kUnit. Z1 is the one that must not turn up in any expected list,
// whatever filter or sort is applied.
TEST_F(ScoreRecordSheetTest, ChoiceSequencesListTheOwnUnitsEntries) {
    // Three schools at the unit (names that carry quotes and SQL), one elsewhere.
    form("s1", u("甲校"), kUnit, 1);
    // Put unescaped into a quoted SQL literal, this name would close the quote and or 1=1 would
    // match every row. The case that picks this school therefore expects B1 alone.
    form("s2", u("乙' or 1=1 #"), kUnit, 2);
    form("s3", u("運\\'校"), kUnit, 1);
    form("s9", u("外校"), u("别的单位"), 1);
    entry("s1", "A1", u("一"), u("男"), 1);
    entry("s1", "A2", u("二"), u("女"), 1);
    entry("s2", "B1", u("三"), u("男"), 2);
    entry("s3", "C1", u("四"), u("女"), 1);
    entry("s9", "Z1", u("五"), u("男"), 1);
    // The steps run after open_item, so each case starts from the same loaded grid and not from
    // the choices of the case before it.
    struct Case {
        const char* name;
        std::function<void()> steps;
        QStringList rows;
    };
    // The default order sorts by group first, which puts B1 of group 2 behind C1. In the case with
    // a school after a group, C1 is in group 1 although group 2 was picked, so the school choice
    // replaces the group filter and is not combined with it.
    const Case cases[] = {
        {"item", [] {}, {"A1", "A2", "C1", "B1"}},
        {"group 初中", [this] { pick(list().group_list, "2"); }, {"B1"}},
        {"school after group", [this] {
             pick(list().group_list, "2");
             choose(list().school_combo, list().school_combo->findText(u("運\\'校")));
         }, {"C1"}},
        {"school with SQL", [this] { choose(list().school_combo, list().school_combo->findText(u("乙' or 1=1 #"))); }, {"B1"}},
        {"female", [this] { click(list().female_radio); }, {"A2", "C1"}},
        {"sort 5", [this] { choose(list().sort_combo, 4); }, {"A1", "A2", "B1", "C1"}},
        {"category keeps the grid", [this] { pick(list().category_list, "B"); }, {"A1", "A2", "C1", "B1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open_item();
        c.steps();
        EXPECT_EQ(numbers(), c.rows);
    }
    // Statements: the item choice 4 (groups, schools, item, entries), a
    // group choice 2, the custom sort 3.
    open_page();
    go_to(3);
    ASSERT_TRUE(pick(list().category_list, "A"));
    // The count is taken as a difference around a single choice, so the statements that opened the
    // page do not enter into it. An extra query per row or per list would show up here.
    quint64 before = g_db.statement_count();
    ASSERT_TRUE(pick(list().item_list, "I1"));
    EXPECT_EQ(g_db.statement_count() - before, 4u);
    before = g_db.statement_count();
    ASSERT_TRUE(pick(list().group_list, "2"));
    EXPECT_EQ(g_db.statement_count() - before, 2u);
    // Gives every entry a custom position, without which sort 6 (index 5) is refused and its
    // statements could not be counted. The value goes back to 0 afterwards because the next block
    // needs the refusal.
    admin.execute("update wq_xsbm set user4=10");
    before = g_db.statement_count();
    choose(list().sort_combo, 5);
    EXPECT_EQ(g_db.statement_count() - before, 3u);
    admin.execute("update wq_xsbm set user4=0");
    // Sort 6 is refused while an entry has no custom position; the grid stays.
    open_item();
    // Clears earlier messages so that the comparison sees the refusal alone.
    seams.messages.clear();
    choose(list().sort_combo, 5);
    EXPECT_EQ(seams.message_texts(), QStringList({model::entry_sort_order::kCustomOrderNotSetMessage}));
    EXPECT_EQ(numbers(), QStringList({"A1", "A2", "C1", "B1"}));
    // An account that runs no unit sees the items but no entries.
    open_item(QString());
    EXPECT_EQ(column_texts(list().item_list, 0), QStringList({"I1"}));  // scored items only
    EXPECT_EQ(combo_texts(list().school_combo), QStringList({u("全部")}));
    EXPECT_EQ(grid()->rowCount(), 1);
    // The server gone: the grid keeps its header row alone.
    open_item();
    g_db.close();
    click(list().female_radio);
    EXPECT_EQ(grid()->rowCount(), 1);
    // The blocks that follow load from the database again, so the session must be back before they
    // open the page.
    ASSERT_TRUE(g_db.connect(*settings_));
    // A sex click before any item lists every entry of the unit, no attempts.
    open_page();
    go_to(3);
    click(list().male_radio);
    EXPECT_EQ(numbers(), QStringList({"A1", "B1"}));
    // Seven columns are the six fixed ones and 签名, with no attempt column between them.
    EXPECT_EQ(grid()->columnCount(), 7);
}

// The titles are the part of cjbt before the bar, split at commas and then cut or filled with
// empty titles to cjs columns. With cjs 2, 甲,乙,丙|总分 drops 丙; with cjs 3, 甲|总分 gives 甲 and two
// blanks. An empty title between commas keeps its place.
TEST_F(ScoreRecordSheetTest, HeadersFollowTheItemsTitlesAndCount) {
    struct Case {
        int cjs;
        const char* cjbt;
        QStringList attempts;
    } const cases[] = {
        {3, "甲,乙,丙|总分", {u("甲"), u("乙"), u("丙")}},
        {2, "甲,乙,丙|总分", {u("甲"), u("乙")}},
        {3, "甲|总分", {u("甲"), "", ""}},
        {3, "甲,,丙|", {u("甲"), "", u("丙")}},
        {2, "甲,乙", {"", ""}},  // no "|": one empty title
        {1, "", {""}},
    };
    form("s1", u("甲校"));
    entry("s1", "A1", u("一"), u("男"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cjbt);
        // The item row changes before open_item, so that the choice of the item loads the titles
        // of this case.
        admin.execute(db::Statement("update wq_mxxm set cjs=?,cjbt=? where lbdm='A' and mxxm='I1'",
                                    {c.cjs, u(c.cjbt)}));
        open_item();
        const QStringList expected = QStringList({u("序号"), u("参赛编号"), u("姓名"), u("性别"), u("单位"), u("组别")}) +
                                     c.attempts + QStringList({u("签名")});
        EXPECT_EQ(header(), expected);
        // Columns 0 to 5 are fixed and the attempts start at 6, so 6 + cjs is the 签名 column:
        // column 9 for three attempts.
        EXPECT_EQ(grid()->columnWidth(6 + c.cjs), 80);
        for (int col = 0; col < grid()->columnCount(); ++col) {
            EXPECT_TRUE(grid()->item(0, col)->font().bold()) << col;
            EXPECT_EQ(cell_background(grid(), 0, col), QColor(0xE8, 0xE8, 0xE8)) << col;
        }
        EXPECT_FALSE(grid()->item(1, 1)->font().bold());
        // Nothing is locked: text typed into the grid prints as typed.
        EXPECT_FALSE(controls::is_cell_locked(grid(), 1, 2));
    }
}

// The entry counts sit on the page boundaries: none, one, exactly one page, one entry over, and a
// page and a half.
TEST_F(ScoreRecordSheetTest, PrintLaysOutPagesOfThirtyWithHeaderAndSignedFooter) {
    for (int n : {0, 1, 30, 31, 45}) {
        SCOPED_TRACE(n);
        // entries() numbers from P001 on every pass, so rows left from the previous count would
        // upset the n + 1 grid rows asserted below.
        admin.execute("delete from wq_xsbm");
        admin.execute("delete from wq_bmxxb");
        entries(n);
        open_item();
        ASSERT_EQ(grid()->rowCount(), n + 1);
        const print::PdfPreviewer::Shown shown = print_sheet();
        const print::TableLayout& t = shown.layout;
        // A page takes five rows besides its entries: two titles, the item line, the column
        // headers and the footer. A full page thus has 35 rows, and 45 entries give 35 + 15 + 5 =
        // 55. An empty list still lays out the five rows.
        EXPECT_EQ(t.row_count(), n == 0 ? 5 : 35 * (n / 30) + (n % 30 ? n % 30 + 5 : 0));
        EXPECT_EQ(t.column_count(), 9);
        // The two 375 columns are the attempts of I1, which share 750 between them; the others
        // keep fixed widths.
        const int widths[] = {120, 400, 190, 110, 400, 150, 375, 375, 200};
        for (int c = 1; c <= 9; ++c) EXPECT_EQ(t.column_width(c), widths[c - 1]);
        const print::PrintPageSetup& s = t.page_setup();
        // Each pair is an index into the page setup and the value expected there.
        const int setup[][2] = {{0, 2}, {1, 0}, {2, 100}, {3, 160}, {4, 100}, {5, 130}, {6, 6}, {14, 0}, {17, 35}, {18, -2}};
        for (const auto& f : setup) EXPECT_EQ(s[f[0]], f[1]) << f[0];
        // With no entries the page count below would come to 0, so this case ends once the five
        // blank rows are checked.
        if (n == 0) {
            for (int r = 1; r <= 5; ++r) EXPECT_EQ(t.text(r, 1), "");
            continue;
        }
        // Adding 29 rounds up: 30 entries give 59 / 30 = 1 page and 31 give 60 / 30 = 2.
        const int pages = (n + 29) / 30;
        for (int p = 0; p < pages; ++p) {
            // top is the number of rows on earlier pages and m the number of entries on this one.
            // For 45 entries the second page has top = 35 and m = 15.
            const int top = 35 * p, m = std::min(30, n - 30 * p);
            EXPECT_EQ(t.text(top + 1, 1), u("甲类"));
            EXPECT_EQ(t.block_at(top + 1, 1), (Block{top + 1, 1, 1, 9}));
            EXPECT_EQ(t.font(top + 1, 1).name, u("黑体"));
            EXPECT_EQ(t.font(top + 1, 1).size, 60);
            EXPECT_EQ(t.row_height(top + 1), 90);
            EXPECT_EQ(t.text(top + 2, 1), u("成绩记录单"));
            EXPECT_EQ(t.font(top + 2, 1).size, 90);
            EXPECT_EQ(t.row_height(top + 2), 120);
            EXPECT_EQ(t.text(top + 3, 1), u("项目：I1、跳绳     定点单位(盖章)：") + kUnit);
            EXPECT_EQ(t.alignment(top + 3, 1), 4);
            EXPECT_EQ(t.font(top + 3, 1).size, 50);
            // The print writes 签 名 with a space, whereas the grid header has 签名 without one.
            const QStringList titles{u("序号"), u("参赛编号"), u("姓名"), u("性别"), u("单位"), u("组别"), u("一"), u("二"), u("签 名")};
            for (int c = 1; c <= 9; ++c) {
                EXPECT_EQ(t.text(top + 4, c), titles[c - 1]);
                EXPECT_TRUE(t.font(top + 4, c).bold);
                EXPECT_EQ(t.alignment(top + 4, c), 5);
            }
            EXPECT_EQ(t.row_height(top + 4), 92);
            const int first = top + 5, last = top + 4 + m;
            // Numbering runs on across pages: with 45 entries the second page starts at 31 and
            // ends at 45.
            EXPECT_EQ(t.text(first, 1), QString::number(30 * p + 1));
            EXPECT_EQ(t.text(last, 1), QString::number(30 * p + m));
            EXPECT_EQ(t.text(first, 5), u("甲校"));
            EXPECT_EQ(t.text(first, 6), u("小学"));
            EXPECT_EQ(t.text(first, 7), "");
            const int aligned[] = {5, 4, 5, 5, 4, 5};
            for (int c = 1; c <= 6; ++c) {
                EXPECT_EQ(t.alignment(first, c), aligned[c - 1]) << c;
                EXPECT_EQ(t.font(first, c).size, 41);
                EXPECT_EQ(t.font(first, c).bold, c == 3);
            }
            EXPECT_EQ(t.font(first, 7).size, 0);  // the attempt cells keep the table's font
            EXPECT_TRUE(t.vertical_line(last, 10));
            EXPECT_TRUE(t.horizontal_line(last + 1, 8));
            EXPECT_EQ(t.row_height(last), 92);
            EXPECT_EQ(t.block_at(last + 1, 1), (Block{last + 1, 1, 1, 9}));
            EXPECT_EQ(t.row_height(last + 1), 180);
            // The gap before 现场裁判 is 16 spaces on a page with fewer than 30 entries and 17 on a
            // full one. With 45 entries both widths occur in one print.
            const bool partial = m < 30;
            EXPECT_EQ(t.text(last + 1, 1),
                      u("选择顺序：1、类别码（A）→2、项目码（I1）→3、组别（全部）→4、单位（全部）→5、性别（全部)→6、排序（1、组别/单位/性别/参赛编号)\r\n"
                        "巡视员：") +
                          QString(17, ' ') + u("总裁判长：") + QString(partial ? 16 : 17, ' ') + u("现场裁判：") +
                          QString(25, ' ') + u("打印日期：2026年5月1日"));
        }
        EXPECT_EQ(testing_support::pdf_page_count(shown.pdf), pages);
        for (int p = 1; p <= pages; ++p) {
            // Text read back from the PDF is not spelled like the layout: 签名 comes without its
            // space and the colon after 打印日期 is the ASCII one. The expectations use the read-back
            // forms.
            const QString text = testing_support::pdf_text(shown.pdf, p);
            EXPECT_TRUE(text.contains(u("成绩记录单")));
            EXPECT_TRUE(text.contains(u("签名"))) << text.toStdString();
            EXPECT_TRUE(text.trimmed().endsWith(u("打印日期:2026年5月1日"))) << text.right(60).toStdString();
        }
        if (n == 1) {
            // Extracted text does not prove that anything was drawn, so the top third of the page
            // is rendered and its dark pixels are counted.
            const QImage image = testing_support::pdf_page_image(shown.pdf, 1, 40);
            int dark = 0;
            for (int y = 0; y < image.height() / 3; ++y)
                for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
            EXPECT_GT(dark, 100);
        }
    }
}

// The width is an integer division, so the attempts may fall short of 750: four get 187 each, 748
// in all. With no attempts the width loop has no pass, which also keeps the test from dividing by
// zero.
TEST_F(ScoreRecordSheetTest, AttemptWidthsShareSevenHundredFifty) {
    for (int attempts = 0; attempts <= 10; ++attempts) {
        SCOPED_TRACE(attempts);
        printing::ScoreRecordSheetPrint sheet;
        for (int i = 0; i < attempts; ++i) sheet.attempt_titles << QString::number(i + 1);
        sheet.rows.push_back({"1", "P1", u("一"), u("男"), u("甲校"), u("小学")});
        print::PrintTable table;
        printing::lay_out_score_record_sheet(table, sheet);
        const print::TableLayout& t = table.layout();
        ASSERT_EQ(t.column_count(), attempts + 7);
        for (int c = 7; c < 7 + attempts; ++c) EXPECT_EQ(t.column_width(c), 750 / attempts);
        EXPECT_EQ(t.column_width(attempts + 7), 200);
        EXPECT_EQ(t.text(4, attempts + 7), u("签 名"));
    }
    // A grid never loaded prints the seven fixed columns only.
    open_page();
    go_to(3);
    // With zero columns, taking the seven fixed ones off the grid's count would give -7 attempts.
    // The print must still come out with seven columns.
    grid()->setColumnCount(0);
    EXPECT_EQ(print_sheet().layout.column_count(), 7);
}

// The list's selection can move on while the grid stays, so the headings must come from the choice
// made at load time. Here category B is picked last, yet the sheet still names 甲类 and A.
TEST_F(ScoreRecordSheetTest, PrintNamesTheChoiceTheGridWasLoadedWith) {
    entries(2);
    open_item();
    click(list().female_radio);
    controls::cell_at(grid(), 1, 2)->setText(u("改名'"));
    ASSERT_TRUE(pick(list().category_list, "B"));  // the grid stays
    const print::TableLayout& t = print_sheet().layout;
    EXPECT_EQ(t.text(1, 1), u("甲类"));
    EXPECT_EQ(t.text(3, 1), u("项目：I1、跳绳     定点单位(盖章)：") + kUnit);
    EXPECT_EQ(t.text(5, 3), u("改名'"));  // typed text prints as typed
    // Only P002 is a girl, so the single entry is in row 5 and the footer follows in row 6.
    EXPECT_TRUE(t.text(6, 1).startsWith(
        u("选择顺序：1、类别码（A）→2、项目码（I1）→3、组别（全部）→4、单位（全部）→5、性别（女)→6、排序（1、")));
}

TEST_F(ScoreRecordSheetTest, ExportWritesNineColumnsAndLeavesTheScoresEmpty) {
    form("s1", u("O'Neil小学"));
    entry("s1", "110101201001011234", u("O'Brien"), u("男"), 4);
    entry("s1", "P2", u("二"), u("女"), 64);
    // Guards first: no category, then no item; nothing is read or written.
    open_page();
    go_to(3);
    click(output().export_button);
    ASSERT_TRUE(pick(list().category_list, "A"));
    click(output().export_button);
    EXPECT_EQ(seams.message_texts(), QStringList({u("请选择竞赛类别！"), u("请选择竞赛子项目！")}));
    EXPECT_FALSE(output().sheet_export.is_running());

    seams.messages.clear();
    ASSERT_TRUE(pick(list().item_list, "I1"));
    const QString path = dir.filePath(u("成绩记录表.xls"));
    // The answer to the file name question is queued before the click that asks for it.
    seams.file_names.push_back(path);
    click(output().export_button);
    // The export runs on after the click returns, so the messages and the file are read only once
    // it has finished.
    ASSERT_TRUE(output().sheet_export.wait_until_finished());
    EXPECT_EQ(seams.message_texts(), QStringList({u("恭喜您，导出成功！")}));
    const QJsonArray c = cells(path);
    ASSERT_EQ(c.size(), 3);
    QStringList headers;
    for (const QJsonValue& h : c[0].toArray()) headers << h.toArray()[1].toString();
    // Nine descriptive columns and 18 score columns, whatever number of attempts the item has.
    ASSERT_EQ(headers.size(), 27);
    EXPECT_EQ(headers.mid(0, 10), QStringList({u("序号"), u("参赛编号"), u("姓名"), u("性别"), u("学校"), u("组别"),
                                               u("竞赛类别"), u("项目"), u("项目名称"), u("成绩1")}));
    EXPECT_EQ(headers.last(), u("成绩18"));
    EXPECT_EQ(cell(c, 1, 0), QJsonArray({2, 1}));
    EXPECT_EQ(cell(c, 2, 0), QJsonArray({2, 2}));
    // An 18-digit number is beyond what a double holds exactly, so a numeric cell would change its
    // last digits. It has to be a text cell, unlike 序号, which is written as a number.
    EXPECT_EQ(cell(c, 1, 1), QJsonArray({1, "110101201001011234"}));
    EXPECT_EQ(cell(c, 1, 2), QJsonArray({1, "O'Brien"}));
    EXPECT_EQ(cell(c, 1, 4), QJsonArray({1, u("O'Neil小学")}));
    EXPECT_EQ(cell(c, 1, 5), QJsonArray({1, u("高中")}));
    EXPECT_EQ(cell(c, 2, 5), QJsonArray({1, u("教师")}));
    for (int r = 1; r <= 2; ++r) {
        EXPECT_EQ(cell(c, r, 6), QJsonArray({1, "A"}));
        EXPECT_EQ(cell(c, r, 7), QJsonArray({1, "I1"}));
        EXPECT_EQ(cell(c, r, 8), QJsonArray({1, u("跳绳")}));
        for (int k = 9; k < c[r].toArray().size(); ++k) EXPECT_EQ(cell(c, r, k)[0].toInt(), 0) << k;
    }

    // A copy filled in by hand (written by xlwt from the export's cells)
    // imports on the score-entry page.
    QJsonArray filled;
    for (int r = 0; r < c.size(); ++r) {
        QJsonArray row;
        for (const QJsonValue& v : c[r].toArray()) row.append(v.toArray()[1]);
        // The comma joins both assignments under the one if, so the header row stays untouched.
        // Row 1 gets 11 and 21, the scores the import is expected to find.
        if (r > 0) row[9] = QString::number(10 + r), row[10] = QString::number(20 + r);
        filled.append(row);
    }
    const QString copy = dir.filePath("filled.xls");
    QProcess xlwt;
    xlwt.start("/usr/bin/python3", {QStringLiteral(QELVANT_SOURCE_DIR "/tests/scoring/write_sheet.py"), copy,
                                    QString::fromUtf8(QJsonDocument(QJsonObject{{"rows", filled}}).toJson())});
    ASSERT_TRUE(xlwt.waitForFinished(30000) && xlwt.exitCode() == 0) << xlwt.readAllStandardError().toStdString();
    workbook::Workbook book;
    ASSERT_TRUE(book.open(copy));
    const std::optional<workbook::Table> sheet = book.read_sheet();
    ASSERT_TRUE(sheet);
    // The last argument is the number of attempts, so just the two filled score columns are
    // expected in each record.
    const scoring::ImportPlan plan = scoring::plan_score_import(*sheet, "A", "I1", 2);
    EXPECT_EQ(plan.fault, "");
    ASSERT_EQ(plan.records.size(), 2u);
    EXPECT_EQ(plan.records[0].participant, "110101201001011234");
    EXPECT_EQ(plan.records[0].scores, QStringList({"11", "21"}));
    book.close();

    // A 序号 that is no number fails its row, and the export leaves no file.
    seams.messages.clear();
    controls::cell_at(grid(), 2, 0)->setText(u("二"));
    const QString failed = dir.filePath("failed.xls");
    seams.file_names.push_back(failed);
    click(output().export_button);
    ASSERT_TRUE(output().sheet_export.wait_until_finished());
    EXPECT_EQ(seams.message_texts(), QStringList({u("导出数据失败！")}));
    EXPECT_FALSE(QFile::exists(failed));

    // An item row that cannot be read leaves the item columns empty.
    seams.messages.clear();
    // The grid is already loaded, but the export looks the item up again, so deleting the row now
    // still affects the file.
    admin.execute("delete from wq_mxxm where mxxm='I1'");
    // Puts a valid number back, or this export would fail on 序号 as the one before it did.
    controls::cell_at(grid(), 2, 0)->setText("2");
    const QString no_item = dir.filePath("no_item.xls");
    seams.file_names.push_back(no_item);
    click(output().export_button);
    ASSERT_TRUE(output().sheet_export.wait_until_finished());
    EXPECT_EQ(seams.message_texts(), QStringList({u("恭喜您，导出成功！")}));
    // The name is a text cell with an empty string, not an empty cell of type 0 like the scores.
    EXPECT_EQ(cell(cells(no_item), 1, 8), QJsonArray({1, ""}));
}

}  // namespace
