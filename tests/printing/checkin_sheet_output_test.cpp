// The check-in sheet's print, rendered to PDF and read back with poppler, and
// its workbook export, read back with xlrd.
#include "print_reports_fixture.h"

#include "pdf_reader.h"
#include "platform/print/preview.h"
#include "xlrd_json.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

using namespace print_reports_testing;
using print::Block;

namespace {

// The footer when nothing is narrowed down. Its last two parts open with a full-width bracket and
// close with a plain one; the comparison is exact, so this must not be evened out.
const QString kFooterAll = QString::fromUtf8(
    "选择顺序：1、类别码（A）→2、项目码（I2）→3、组别（全部）→4、单位（全部）→5、性别（全部)→6、排序（1、组别/单位/性别/参赛编号)");

// Each test gets its own directory for the PDFs and the exported workbooks, while the database is
// shared by the whole suite.
class CheckinSheetOutputTest : public PrintReportsFixture {
protected:
    static void SetUpTestSuite() { make_database("checkin_sheet_output"); }
    static void TearDownTestSuite() { drop_database(); }

    // n entries of item I2 at 甲校, numbered P001 ...
    void entries(int n, const QString& name = QString::fromUtf8("学生")) {
        form("s1", u("甲校"), kUnit, 1);
        for (int i = 1; i <= n; ++i)
            entry("s1", QString("P%1").arg(i, 3, 10, QChar('0')), name + QString::number(i), i % 2 ? u("男") : u("女"), 1,
                  "I2");
    }
    const print::PdfPreviewer::Shown& print_sheet() {
        click(page->print_checkin_sheet_button);
        EXPECT_FALSE(previewer.shown.empty());
        return previewer.last();
    }
    // Returns the rows of the first sheet, read without formats. If xlrd refuses the file, the
    // failure is recorded with its message and the array is empty.
    QJsonArray cells(const QString& path) {
        QJsonObject book = testing_support::read_with_xlrd(path, false);
        EXPECT_FALSE(book.contains("error")) << qPrintable(book["error"].toString());
        return book["sheets"].toArray()[0].toObject()["cells"].toArray();
    }
    // A cell is a pair of xlrd's cell type and the value, where type 1 is text and 2 is a number.
    static QJsonArray cell(const QJsonArray& cells, int r, int c) { return cells[r].toArray()[c].toArray(); }

    QTemporaryDir dir;
    print::PdfPreviewer previewer{dir.path()};
};

TEST_F(CheckinSheetOutputTest, PrintLaysOutPagesOfThirtyWithTitlesAndFooter) {
    // The counts sit around the page limit of 30: nothing, one entry, a full page, one entry
    // carried over to a second page, and two full pages.
    const int counts[] = {0, 1, 30, 31, 60};
    for (int n : counts) {
        SCOPED_TRACE(n);
        admin.execute("delete from wq_xsbm");
        admin.execute("delete from wq_bmxxb");
        entries(n);
        open_checkin_item("I2");
        ASSERT_EQ(page->checkin_grid->rowCount(), n + 1);
        // A remark typed into the grid has to reach the print; it is looked for below in row 5,
        // the first entry row of page one.
        if (n) controls::cell_at(page->checkin_grid, 1, 7)->setText(u("迟到"));
        const print::PdfPreviewer::Shown shown = print_sheet();
        const print::TableLayout& t = shown.layout;
        // A full page takes 35 rows: three headings, the column titles, 30 entries and the footer.
        // A part page takes its entries plus 5, so 31 entries give 35 + 6 = 41, and an empty grid
        // gives 5.
        const int rows = n == 0 ? 5 : 35 * (n / 30) + (n % 30 ? n % 30 + 5 : 0);
        EXPECT_EQ(t.row_count(), rows);
        EXPECT_EQ(t.column_count(), 8);
        const int widths[] = {120, 400, 190, 110, 600, 150, 550, 200};
        for (int c = 1; c <= 8; ++c) EXPECT_EQ(t.column_width(c), widths[c - 1]);
        const print::PrintPageSetup& s = t.page_setup();
        EXPECT_EQ(s[0], 2);
        EXPECT_EQ(s[1], 0);
        EXPECT_EQ(s[2], 100);
        EXPECT_EQ(s[3], 160);
        EXPECT_EQ(s[4], 100);
        EXPECT_EQ(s[5], 150);
        EXPECT_EQ(s[6], 6);
        EXPECT_EQ(s[14], 0);
        EXPECT_EQ(s[17], 35);
        EXPECT_EQ(s[18], -2);
        // An empty grid prints five rows without text or lines, so the checks of headings, entries
        // and footer do not apply.
        if (n == 0) {
            for (int r = 1; r <= 5; ++r) EXPECT_EQ(t.text(r, 1), "");
            EXPECT_FALSE(t.horizontal_line(1, 1));
            continue;
        }
        const int pages = (n + 29) / 30;
        EXPECT_EQ(shown.pages, pages);
        for (int p = 0; p < pages; ++p) {
            const int top = 35 * p;
            // The entries on page p, counted from 0: with n = 31 that is 30 and then 1.
            const int m = std::min(30, n - 30 * p);
            EXPECT_EQ(t.text(top + 1, 1), u("甲类"));
            EXPECT_EQ(t.block_at(top + 1, 1), (Block{top + 1, 1, 1, 8}));
            EXPECT_EQ(t.font(top + 1, 1).name, u("黑体"));
            EXPECT_EQ(t.font(top + 1, 1).size, 60);
            EXPECT_EQ(t.row_height(top + 1), 90);
            EXPECT_EQ(t.alignment(top + 1, 1), 5);
            EXPECT_EQ(t.text(top + 2, 1), u("检  录  单"));
            EXPECT_EQ(t.font(top + 2, 1).size, 90);
            EXPECT_EQ(t.row_height(top + 2), 120);
            EXPECT_EQ(t.text(top + 3, 1),
                      u("项目：I2、纸飞机留空时间竞赛项目         场地：             日期："));
            EXPECT_EQ(t.font(top + 3, 1).size, 50);
            EXPECT_EQ(t.alignment(top + 3, 1), 4);
            EXPECT_FALSE(t.horizontal_line(top + 3, 1));
            const QStringList titles{u("序号"), u("参赛编号"), u("姓名"), u("性别"), u("单位"), u("组别"), u("项目"), u("备注")};
            for (int c = 1; c <= 8; ++c) {
                EXPECT_EQ(t.text(top + 4, c), titles[c - 1]);
                EXPECT_TRUE(t.font(top + 4, c).bold);
                EXPECT_EQ(t.alignment(top + 4, c), 5);
            }
            EXPECT_EQ(t.row_height(top + 4), 92);
            // With n = 31 the second page has top = 35, so first and last are both row 40, and its
            // running number goes on with 31.
            const int first = top + 5, last = top + 4 + m;
            EXPECT_EQ(t.text(first, 1), QString::number(30 * p + 1));
            EXPECT_EQ(t.text(last, 1), QString::number(30 * p + m));
            EXPECT_EQ(t.text(first, 2), cell_text(page->checkin_grid, 30 * p + 1, 1));
            // I2 and 、 take 4 bytes and the ten characters after them 20. The item line in row 3
            // prints the same name in full.
            EXPECT_EQ(t.text(first, 7), u("I2、纸飞机留空时间竞赛项"));  // 24 bytes: the next character would pass 25
            EXPECT_EQ(t.row_height(last), 92);
            EXPECT_EQ(t.font(last, 8).size, 41);
            const int aligned[] = {5, 4, 5, 5, 4, 5, 4, 4 /* the default */};
            for (int c = 1; c <= 8; ++c) EXPECT_EQ(t.alignment(first, c), aligned[c - 1]) << c;
            // Every line of the titles and entry rows, none on the footer.
            EXPECT_TRUE(t.horizontal_line(top + 4, 1));
            EXPECT_TRUE(t.horizontal_line(last + 1, 8));
            EXPECT_TRUE(t.vertical_line(last, 9));
            EXPECT_TRUE(t.vertical_line(first, 5));
            EXPECT_FALSE(t.vertical_line(last + 1, 1));
            EXPECT_EQ(t.block_at(last + 1, 1), (Block{last + 1, 1, 1, 8}));
            EXPECT_EQ(t.row_height(last + 1), 180);
            EXPECT_EQ(t.text(last + 1, 1), kFooterAll);
        }
        EXPECT_EQ(t.text(5, 8), u("迟到"));

        // Read back: one page per 30 entries, headings on each, footer last.
        EXPECT_EQ(testing_support::pdf_page_count(shown.pdf), pages);
        for (int p = 1; p <= pages; ++p) {
            const QString text = testing_support::pdf_text(shown.pdf, p);
            // The layout has two spaces between these characters; the text read back has one.
            EXPECT_TRUE(text.contains(u("检 录 单"))) << text.toStdString();
            EXPECT_TRUE(text.contains(u("甲类")));
            EXPECT_TRUE(text.contains(u("参赛编号")));
            // The column title reads 参赛编号 too, but the closing bracket belongs to the footer, so
            // this shows that the footer is the last text on the page.
            EXPECT_TRUE(text.trimmed().endsWith(u("参赛编号)"))) << text.right(80).toStdString();
            // The running numbers start the entry lines: exactly this page's.
            // (Digits that follow a Latin letter, as in "P001", do not come
            // back from the PDF's text, so the numbers are read here.)
            QList<int> numbers;
            for (const QString& line : text.split('\n')) {
                const QStringList words = line.split(' ', Qt::SkipEmptyParts);
                bool ok = false;
                const int number = words.isEmpty() ? 0 : words.first().toInt(&ok);
                // Headings, titles and the footer do not start with a number, so toInt fails on
                // them and they drop out.
                if (ok) numbers << number;
            }
            QList<int> expected;
            // Pages count from 1 here: for n = 31 the second page expects min(30, 31 - 30) = 1
            // number, which is 31.
            for (int i = 1; i <= std::min(30, n - 30 * (p - 1)); ++i) expected << 30 * (p - 1) + i;
            EXPECT_EQ(numbers, expected);
        }
        if (n == 31) {
            // A look at the page: ink in the title band and the table.
            const QImage image = testing_support::pdf_page_image(shown.pdf, 1, 40);
            int dark = 0;
            // Counts the pixels darker than mid-grey in the upper third of the page, where the
            // headings and the first rows lie. A page that renders blank would give 0.
            for (int y = 0; y < image.height() / 3; ++y)
                for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
            EXPECT_GT(dark, 100);
            // Naming a file in this variable saves the first page as an image, for looking at it
            // by eye. Without it nothing is written.
            if (qEnvironmentVariableIsSet("CHECKIN_PRINT_IMAGE"))
                testing_support::pdf_page_image(shown.pdf, 1, 80).save(qEnvironmentVariable("CHECKIN_PRINT_IMAGE"));
        }
    }
}

TEST_F(CheckinSheetOutputTest, PrintTakesTitlesAndFooterFromTheChoiceTheGridWasLoadedWith) {
    entries(3);
    form("s2", u("乙校"), kUnit, 2);
    entry("s2", "Q1", u("乙一"), u("男"), 2, "I2");
    open_checkin_item("I2");
    ASSERT_TRUE(pick(sheet().group_list, "2"));
    // The entries of 甲校 are in group 1, so one of them in the print shows that group 2 no longer
    // filters. The footer still names that group, 初中.
    choose(sheet().school_combo, 1);  // the school condition replaces the group's
    click(sheet().female_radio);
    // The sort is refused, yet the footer prints what the combo shows, 自定义.
    choose(sheet().sort_combo, 5);   // refused: the combo still shows it
    ASSERT_TRUE(pick(sheet().category_list, "B"));  // the grid stays
    const print::TableLayout& t = print_sheet().layout;
    EXPECT_EQ(t.text(1, 1), u("甲类"));
    EXPECT_EQ(t.text(3, 1), u("项目：I2、纸飞机留空时间竞赛项目         场地：             日期："));
    // Of the three entries P002 is the one girl: four heading rows, her row and the footer.
    EXPECT_EQ(t.row_count(), 6);  // one girl of 甲校
    EXPECT_EQ(t.text(6, 1),
              u("选择顺序：1、类别码（A）→2、项目码（I2）→3、组别（初中）→4、单位（甲校）→5、性别（女)→6、排序（6、自定义)"));
}

TEST_F(CheckinSheetOutputTest, ExportWritesTheGridAsShownWithNumbersAndTexts) {
    // The apostrophes, here and in the remark below, check that text reaches the file unchanged.
    entries(2, u("O'Brien"));
    admin.execute(db::Statement("update wq_xsbm set user4=? where sfzh=?", {40, "P002"}));
    open_checkin_item("I2");
    QLabel final_label;
    page->set_export_progress_label(&final_label);
    controls::cell_at(page->checkin_grid, 1, 7)->setText(u("it's 备注"));
    const QString path = dir.filePath(u("检录单.xls"));
    // Queues the answer for the file dialog. A run takes one name from the queue.
    seams.file_names.push_back(path);
    click(page->checkin_export_button);
    // The export goes on after the click has returned, so the file, the message and the labels can
    // be checked only once it has ended.
    ASSERT_TRUE(page->checkin_export().wait_until_finished());
    EXPECT_EQ(seams.message_texts(), QStringList({u("恭喜您，导出成功！")}));
    EXPECT_EQ(page->checkin_progress_label->text(), u("正在导入,请等待,已导出2条!"));
    EXPECT_EQ(final_label.text(), u("导出成功，已导出2条!"));

    const QJsonArray c = cells(path);
    ASSERT_EQ(c.size(), 3);
    // The workbook calls the fifth column 学校, where the printed sheet says 单位.
    const QStringList header{u("序号"), u("参赛编号"), u("姓名"), u("性别"), u("学校"), u("组别"), u("项目"), u("备注"), u("自定义序")};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(cell(c, 0, i), QJsonArray({1, header[i]}));
    // The running number is stored as a number. The other columns are texts, even the custom
    // position 40 below.
    EXPECT_EQ(cell(c, 1, 0), QJsonArray({2, 1}));
    EXPECT_EQ(cell(c, 2, 0), QJsonArray({2, 2}));
    EXPECT_EQ(cell(c, 1, 1), QJsonArray({1, "P001"}));
    EXPECT_EQ(cell(c, 1, 2), QJsonArray({1, "O'Brien1"}));
    EXPECT_EQ(cell(c, 1, 4), QJsonArray({1, u("甲校")}));
    EXPECT_EQ(cell(c, 1, 5), QJsonArray({1, u("小学")}));
    EXPECT_EQ(cell(c, 1, 6), QJsonArray({1, u("I2、纸飞机留空时间竞赛项目")}));
    EXPECT_EQ(cell(c, 1, 7), QJsonArray({1, u("it's 备注")}));
    EXPECT_EQ(cell(c, 1, 8), QJsonArray({1, ""}));  // no custom position: an empty text
    EXPECT_EQ(cell(c, 2, 8), QJsonArray({1, "40"}));

    // Cancelled: no file, no message.
    seams.messages.clear();
    const QString cancelled = dir.filePath("none.xls");
    // The one queued name was used up by the first export, so the dialog returns none, which
    // counts as cancelled.
    click(page->checkin_export_button);
    EXPECT_FALSE(page->checkin_export().is_running());
    EXPECT_FALSE(QFile::exists(cancelled));
    EXPECT_TRUE(seams.messages.empty());
}

TEST_F(CheckinSheetOutputTest, AClickDuringARunStartsNothingAndTheFileHoldsTheRowsOfTheClick) {
    entries(40);
    open_checkin_item("I2");
    QLabel final_label;
    page->set_export_progress_label(&final_label);
    const QString first = dir.filePath("first.xls"), second = dir.filePath("second.xls");
    // Two names are queued although one run is expected: a second dialog would take the second
    // name, and the size check below would notice.
    seams.file_names = {first, second};
    click(page->checkin_export_button);
    ASSERT_TRUE(page->checkin_export().is_running());
    // The grid changes and the button is clicked again while it runs.
    click(sheet().male_radio);
    // The header and the 20 boys. The file must still hold 41 rows, the header and all 40 entries,
    // so the rows are taken at the click.
    ASSERT_EQ(page->checkin_grid->rowCount(), 21);
    click(page->checkin_export_button);
    // The refusal holds across ExcelExport objects, not just for the one that is running.
    exports::ExcelExport other;  // any other workbook run is refused too
    EXPECT_FALSE(other.export_rows_to_excel_template({}));
    EXPECT_EQ(seams.file_names.size(), 1u);  // no second dialog
    ASSERT_TRUE(page->checkin_export().wait_until_finished());
    EXPECT_FALSE(QFile::exists(second));
    EXPECT_EQ(cells(first).size(), 41);
    EXPECT_EQ(final_label.text(), u("导出成功，已导出40条!"));

    // A running number that is no number fails its row, and the export
    // leaves no file.
    controls::cell_at(page->checkin_grid, 2, 0)->setText("x");
    seams.messages.clear();
    click(page->checkin_export_button);
    ASSERT_TRUE(page->checkin_export().wait_until_finished());
    EXPECT_EQ(seams.message_texts(), QStringList({u("导出数据失败！")}));
    EXPECT_FALSE(QFile::exists(second));
    // The failing second row is already counted in the progress text when the run ends.
    EXPECT_EQ(page->checkin_progress_label->text(), u("正在导入,请等待,已导出2条!"));
}

}  // namespace
