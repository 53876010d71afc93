/*
 * Prints tables to PDF files and checks what poppler's tools read back: the words with their
 * boxes, the fonts, the page count and the pixels of a rendered page. Most tests fill the
 * fixture's table, call print_pdf() and compare positions worked out by hand from the margins,
 * column widths and row heights. The table takes lengths in tenths of a millimetre, while the
 * expectations are in millimetres from the page's top left corner. The preview tests at the end
 * open the real dialog instead and act on it from a hook while it is shown.
 */
#include "platform/print/paint.h"
#include "platform/print/preview.h"
#include "platform/print/print_table.h"

#include "pdf_reader.h"

#include <QAction>
#include <QFile>
#include <QFontMetricsF>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace print;
using namespace testing_support;

namespace {

// A4 portrait, margins of 10 mm: the default set-up.
constexpr double kMargin = 10.0;
// In millimetres at full size; a table scaled to fit the page has its padding scaled with it.
constexpr double kPadding = 1.0;  // between a cell's edge and text aligned to it

// These turn poppler's boxes, which are in points, into the millimetres of the expectations: 72
// points are 25.4 mm, so a left edge at 28.35 points is at 10 mm.
double left_mm(const PdfWord& w) { return pt_to_mm(w.box.left()); }
double right_mm(const PdfWord& w) { return pt_to_mm(w.box.right()); }
double top_mm(const PdfWord& w) { return pt_to_mm(w.box.top()); }
double mid_x_mm(const PdfWord& w) { return pt_to_mm(w.box.center().x()); }
double mid_y_mm(const PdfWord& w) { return pt_to_mm(w.box.center().y()); }
double width_mm(const PdfWord& w) { return pt_to_mm(w.box.width()); }

// Advance of a text in the table's default font, in millimetres.
double advance_mm(const QString& text) {
    // The font's metrics count in the table's unit, tenths of a millimetre, hence the division.
    return QFontMetricsF(cell_font(CellFont{})).horizontalAdvance(text) / 10.0;
}

// Writes the given fields of the table's page set-up, as a print does.
void set_page_fields(PrintTable& table, std::initializer_list<std::pair<int, int>> fields) {
    // The set-up is read, changed and written back, so fields that are not named keep their
    // values. Tests that call this twice for one table rely on it.
    PrintPageSetup setup = table.get_page_setup();
    for (auto [field, value] : fields) setup[field] = value;
    table.set_page_setup(setup);
}

// gtest builds a new fixture for each test, so no table or print carries over from one test to the
// next. A test that loops over cases has to call table.reset() itself, or the formats of one case
// would show in the next.
class PrintTableTest : public ::testing::Test {
protected:
    void SetUp() override { table.reset(); }

    // Prints through the print seam and returns the file written.
    QString print_pdf() {
        // Can be called several times in a test, after further changes to the table; the path
        // returned is that of the latest print.
        table.print_with_preview();
        EXPECT_FALSE(previewer.shown.empty());
        return previewer.last().pdf;
    }
    // The one word of the file with this text.
    PdfWord word(const QString& path, const QString& text) {
        // The text must not hold blanks, since pdftotext splits words there. When it is not found
        // exactly once, the failure lists the words that were read, and the test goes on with an
        // empty or the first word instead of stopping.
        std::vector<PdfWord> words = pdf_words(path);
        std::vector<PdfWord> found = find_words(words, text);
        QStringList all;
        for (const PdfWord& w : words) all << w.text;
        EXPECT_EQ(found.size(), 1u) << text.toStdString() << " among " << all.join(' ').toStdString();
        return found.empty() ? PdfWord{} : found.front();
    }
    // The folder is declared before the previewer because the previewer is built from its path,
    // and members are built in the order of declaration.
    QTemporaryDir dir;
    PdfPreviewer previewer{dir.path()};
    PrintTable table;
};

// --- Cell text ---

TEST_F(PrintTableTest, CrLfStartsNewLinesAndATrailingOneAddsNone) {
    table.set_row_count(1);
    table.set_column_count(3);
    // The arguments are the first row, the number of rows and the height: 40 mm for row 1, so its
    // middle lies 20 mm below the margin. Column widths are set in the same way.
    table.set_row_height(1, 1, 400);
    table.set_cell_text(1, 1, QStringLiteral("第一行\r\n第二行\r\n第三行"));
    table.set_cell_text(1, 2, QStringLiteral("末尾\r\n"));
    table.set_cell_text(1, 3, QStringLiteral("单行"));
    QString pdf = print_pdf();

    PdfWord first = word(pdf, QStringLiteral("第一行"));
    PdfWord second = word(pdf, QStringLiteral("第二行"));
    PdfWord third = word(pdf, QStringLiteral("第三行"));
    EXPECT_NEAR(left_mm(first), left_mm(second), 0.1);
    EXPECT_NEAR(left_mm(first), left_mm(third), 0.1);
    // Lines follow at 1.2 times the character height (3.5 mm).
    EXPECT_NEAR(top_mm(second) - top_mm(first), 4.2, 0.2);
    EXPECT_NEAR(top_mm(third) - top_mm(second), 4.2, 0.2);
    // Centred vertically, the three lines stand around the middle of the row.
    EXPECT_NEAR(mid_y_mm(second), kMargin + 20.0, 0.6);
    // "末尾\r\n" is one line: it stands where a single line does.
    EXPECT_NEAR(mid_y_mm(word(pdf, QStringLiteral("末尾"))), mid_y_mm(word(pdf, QStringLiteral("单行"))), 0.1);
    // Counted over the whole file, so a line drawn twice or left out fails as well.
    EXPECT_EQ(pdf_text(pdf).count(QStringLiteral("第")), 3);
}

TEST_F(PrintTableTest, EveryRunOfBlanksIsKept) {
    table.set_row_count(4);
    table.set_column_count(1);
    table.set_column_width(1, 1, 1200);
    table.set_cell_text(1, 1, QStringLiteral("A B"));
    table.set_cell_text(2, 1, QStringLiteral("C           D"));  // eleven blanks
    table.set_cell_text(3, 1, QStringLiteral("     E"));        // five leading blanks
    table.set_cell_text(4, 1, QStringLiteral("F    "));         // four trailing blanks
    // Code 6 aligns to the right, which makes the trailing blanks measurable: they keep the F away
    // from the right edge. Aligned to the left they would leave no trace.
    table.set_alignment(4, 1, 1, 1, 6);
    QString pdf = print_pdf();

    double blank = advance_mm(QStringLiteral(" "));
    // With a blank of nearly no width the comparisons below would hold even if the blanks were
    // dropped, so the measure itself is checked first.
    ASSERT_GT(blank, 0.3);
    // The gap over one blank also holds the space that the letters leave at their sides.
    // Subtracting it from the gap over eleven leaves the width of ten blanks.
    double one = left_mm(word(pdf, "B")) - right_mm(word(pdf, "A"));
    double eleven = left_mm(word(pdf, "D")) - right_mm(word(pdf, "C"));
    EXPECT_NEAR(eleven - one, 10 * blank, 0.15);
    EXPECT_NEAR(left_mm(word(pdf, "E")) - (kMargin + kPadding), 5 * blank, 0.15);
    // The column is 120 mm wide, so its text ends at 10 + 120 - 1 = 129 mm, and the F stops four
    // blanks before that.
    EXPECT_NEAR(kMargin + 120.0 - kPadding - right_mm(word(pdf, "F")), 4 * blank, 0.15);
}

TEST_F(PrintTableTest, LineWiderThanItsCellIsNarrowedNotCut) {
    // Twenty digits at 4.1 mm are wider than a 40 mm column.
    const QString number = QStringLiteral("11010520100101123456");
    table.set_row_count(1);
    table.set_column_count(2);
    table.set_column_width(1, 1, 400);
    table.set_cell_text(1, 1, number);
    table.set_font_size(1, 1, 1, 1, 41);
    table.set_cell_text(1, 2, QStringLiteral("右邻"));
    // Makes sure the number really is too wide at its natural width; otherwise the test would pass
    // without any narrowing.
    ASSERT_GT(QFontMetricsF(cell_font(CellFont{.size = 41})).horizontalAdvance(number) / 10.0, 40.0);
    QString pdf = print_pdf();
    PdfWord w = word(pdf, number);
    EXPECT_NEAR(left_mm(w), kMargin + kPadding, 0.3);
    // The cell leaves 40 - 2 = 38 mm between its paddings, from 11 to 49 mm. The text must end
    // within that, and the lower bound of 36 mm fails a text narrowed much more than needed.
    EXPECT_LE(right_mm(w), kMargin + 40.0 - kPadding + 0.2);
    EXPECT_GT(width_mm(w), 36.0);
}

// --- Fonts ---

TEST_F(PrintTableTest, FontNamesMapToTheInstalledCjkFontsWithBold) {
    struct Case {
        QString name;
        bool bold;
        const char* font;
    } cases[] = {
        {QStringLiteral("黑体"), false, "NotoSansCJKsc-Regular"},
        {QStringLiteral("黑体"), true, "NotoSansCJKsc-Bold"},
        {QStringLiteral("宋体"), false, "NotoSerifCJKsc-Regular"},
        {QStringLiteral("宋体"), true, "NotoSerifCJKsc-Bold"},
        {QString(), false, "NotoSerifCJKsc-Regular"},  // the default font renders Chinese
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        table.reset();
        table.set_row_count(1);
        table.set_column_count(1);
        table.set_column_width(1, 1, 800);
        table.set_cell_text(1, 1, QStringLiteral("黑体宋体报名表"));
        // The case without a name leaves the font unset, so it covers the default.
        if (!c.name.isEmpty()) table.set_font_name(1, 1, 1, 1, c.name);
        table.set_bold(1, 1, 1, 1, c.bold ? 1 : 0);
        QString pdf = print_pdf();
        // Comparing the whole list means that one font drew everything: a single character taken
        // from a fallback font would add a second name.
        EXPECT_EQ(pdf_fonts(pdf), QStringList{c.font});
        EXPECT_TRUE(pdf_text(pdf).contains(QStringLiteral("黑体宋体报名表")));
    }
}

// Digits after Latin letters, after an arrow and after Chinese text, in
// every font a print uses: the text layer holds every character drawn.
TEST_F(PrintTableTest, TextLayerHoldsDigitsAfterLatinLettersAndArrows) {
    // Each text gets a row of its own, so that it comes back as a line of its own.
    const QStringList texts = {QStringLiteral("P1"), QStringLiteral("B02、"), QStringLiteral("A→3"),
                               QStringLiteral("第1组"), QStringLiteral("cj11,cj12")};
    struct Case {
        QString name;
        bool bold;
    } cases[] = {{QStringLiteral("黑体"), false}, {QStringLiteral("黑体"), true},
                 {QStringLiteral("宋体"), false}, {QStringLiteral("宋体"), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name.toStdString() << (c.bold ? " bold" : ""));
        table.reset();
        table.set_row_count(int(texts.size()));
        table.set_column_count(1);
        table.set_column_width(1, 1, 800);
        for (int r = 1; r <= texts.size(); ++r) table.set_cell_text(r, 1, texts[r - 1]);
        table.set_font_name(1, 1, int(texts.size()), 1, c.name);
        table.set_bold(1, 1, int(texts.size()), 1, c.bold ? 1 : 0);
        QStringList lines;
        // pdftotext pads lines with blanks to keep the layout, hence the trimming. The check below
        // compares whole lines, so a lost or an added character fails it.
        for (const QString& line : pdf_text(print_pdf()).split('\n')) lines << line.trimmed();
        for (const QString& text : texts) EXPECT_TRUE(lines.contains(text)) << text.toStdString();
    }
}

TEST_F(PrintTableTest, FontSizeIsTheCharacterHeight) {
    table.set_row_count(2);
    table.set_column_count(1);
    table.set_column_width(1, 1, 1500);
    table.set_row_height(1, 2, 200);
    table.set_cell_text(1, 1, QStringLiteral("四个汉字"));
    table.set_font_name(1, 1, 1, 1, QStringLiteral("黑体"));
    // Covers row 1 alone; row 2 keeps the default size, which is checked at the end. At 90 the
    // four characters are 4 * 9 = 36 mm wide.
    table.set_font_size(1, 1, 1, 1, 90);
    table.set_cell_text(2, 1, QStringLiteral("默认字号"));
    QString pdf = print_pdf();
    // A Chinese character is one character height wide.
    EXPECT_NEAR(width_mm(word(pdf, QStringLiteral("四个汉字"))), 4 * 9.0, 0.2);
    EXPECT_NEAR(width_mm(word(pdf, QStringLiteral("默认字号"))), 4 * TableLayout::kDefaultFontSize / 10.0, 0.2);
}

// --- Alignment ---

TEST_F(PrintTableTest, EachAlignmentCode) {
    // The codes run in two groups of four, 0 to 3 at the top and 4 to 7 in the middle. Within a
    // group the order is left, centre, right and centre again.
    enum H { Left, Centre, Right };
    enum V { Top, Middle };
    struct Case {
        int code;
        H h;
        V v;
    } cases[] = {
        {0, Left, Top},   {1, Centre, Top},   {2, Right, Top},   {3, Centre, Top},
        {4, Left, Middle}, {5, Centre, Middle}, {6, Right, Middle}, {7, Centre, Middle},
    };
    // One cell 80 mm by 40 mm at the top left of the page, text 8 mm wide.
    const double text_width = 8.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        table.reset();
        table.set_row_count(1);
        table.set_column_count(1);
        table.set_column_width(1, 1, 800);
        table.set_row_height(1, 1, 400);
        table.set_cell_text(1, 1, QStringLiteral("文字"));
        // A character is as wide as it is high, so two of 4 mm give the text width of 8 mm used
        // below.
        table.set_font_size(1, 1, 1, 1, 40);
        table.set_alignment(1, 1, 1, 1, c.code);
        PdfWord w = word(print_pdf(), QStringLiteral("文字"));
        // Gives 11 mm for left, 10 + 40 - 4 = 46 mm for centre and 10 + 80 - 1 - 8 = 81 mm for
        // right.
        double expected_left = c.h == Left     ? kMargin + kPadding
                               : c.h == Centre ? kMargin + 40.0 - text_width / 2
                                               : kMargin + 80.0 - kPadding - text_width;
        EXPECT_NEAR(left_mm(w), expected_left, 0.3);
        // In the middle the text stands around 30 mm. At the top a 4 mm character that starts at
        // 11 mm has its centre near 13 mm, well under the bound of 15 mm.
        if (c.v == Middle)
            EXPECT_NEAR(mid_y_mm(w), kMargin + 20.0, 0.6);
        else
            EXPECT_LT(mid_y_mm(w), kMargin + kPadding + 4.0);
    }
}

TEST_F(PrintTableTest, CellsWithoutAlignmentAreLeftAndCentredVertically) {
    table.set_row_count(1);
    table.set_column_count(1);
    table.set_row_height(1, 1, 300);
    table.set_cell_text(1, 1, QStringLiteral("默认"));
    // set_alignment() is not called here, and the place expected is the one that code 4 gives.
    PdfWord w = word(print_pdf(), QStringLiteral("默认"));
    EXPECT_NEAR(left_mm(w), kMargin + kPadding, 0.3);
    EXPECT_NEAR(mid_y_mm(w), kMargin + 15.0, 0.6);
}

// --- Borders ---

// Samples a rendered page: is there a dark line at a point given in
// millimetres from the page's top left corner?
class PageImage {
public:
    // A pixel is about 0.25 mm wide at this resolution.
    static constexpr int kDpi = 100;
    PageImage(const QString& pdf, int page) : image_(pdf_page_image(pdf, page, kDpi)) {}
    // Takes the darkest of 5 by 5 pixels around the point, about 0.5 mm to each side, so that a
    // thin line is found in spite of rounding. The limit of 160 lets a line count that smoothing
    // has turned grey. Sample points therefore have to keep more than that distance from other
    // lines and from text.
    bool dark_at(double x_mm, double y_mm) const {
        int x = qRound(x_mm / 25.4 * kDpi), y = qRound(y_mm / 25.4 * kDpi);
        int darkest = 255;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (image_.valid(x + dx, y + dy)) darkest = std::min(darkest, qGray(image_.pixel(x + dx, y + dy)));
        return darkest < 160;
    }
    // To be checked before sampling: on an image that failed to load no pixel is valid, so every
    // point would read as having no line.
    bool valid() const { return !image_.isNull(); }

private:
    QImage image_;
};

TEST_F(PrintTableTest, EachBorderCode) {
    // A 4 by 4 table of 30 mm cells; the lines are set on the block of rows
    // and columns 2 to 3. Each group of lines is sampled at one segment.
    enum Line { Left, Top, Right, Bottom, InnerVertical, InnerHorizontal, kLines };
    // Position of the line after so many cells, the same across and down: at(1) = 40 mm is the
    // left and top line of the block, at(3) = 100 mm its right and bottom line.
    auto at = [](int cells) { return kMargin + 30.0 * cells; };
    const double mid = 15.0;  // half a cell
    // The order is that of the Line values, which index both this array and the expected lines.
    // Each point lies half a cell away from the crossings, so a line running the other way is not
    // picked up.
    const std::pair<double, double> samples[kLines] = {
        {at(1), at(1) + mid},  // left line, along row 2
        {at(2) + mid, at(1)},  // top line, across column 3
        {at(3), at(2) + mid},  // right line, along row 3
        {at(1) + mid, at(3)},  // bottom line, across column 2
        {at(2), at(2) + mid},  // between columns 2 and 3, along row 3
        {at(2) + mid, at(2)},  // between rows 2 and 3, across column 3
    };
    // A code is a sum of bits in the order of Line: 1 left, 2 top, 4 right, 8 bottom, 16 inner
    // vertical and 32 inner horizontal. So 13 = 1 + 4 + 8 is left, right and bottom, and 63 is all
    // six.
    struct Case {
        int code;
        bool merged;
        std::array<bool, kLines> lines;
    } cases[] = {
        {0, false, {false, false, false, false, false, false}},
        {1, false, {true, false, false, false, false, false}},
        {2, false, {false, true, false, false, false, false}},
        {4, false, {false, false, true, false, false, false}},
        {8, false, {false, false, false, true, false, false}},
        {16, false, {false, false, false, false, true, false}},
        {32, false, {false, false, false, false, false, true}},
        {5, false, {true, false, true, false, false, false}},
        {7, false, {true, true, true, false, false, false}},
        {13, false, {true, false, true, true, false, false}},
        {63, false, {true, true, true, true, true, true}},
        {63, true, {true, true, true, true, false, false}},  // a merged block hides its inner lines
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << (c.merged ? " merged" : ""));
        table.reset();
        table.set_row_count(4);
        table.set_column_count(4);
        table.set_column_width(1, 4, 300);
        table.set_row_height(1, 4, 300);
        if (c.merged) table.merge_cells(2, 2, 2, 2);
        table.set_borders(2, 2, 2, 2, c.code);
        PageImage page(print_pdf(), 1);
        ASSERT_TRUE(page.valid());
        for (int line = 0; line < kLines; ++line)
            EXPECT_EQ(page.dark_at(samples[line].first, samples[line].second), c.lines[line]) << "line " << line;
        // Nothing outside the block.
        EXPECT_FALSE(page.dark_at(at(0), at(0) + mid));
        // One cell further out than the block's lines, at the top edge of the table; the
        // neighbouring checks do the same at its left and right edges.
        EXPECT_FALSE(page.dark_at(at(1) + mid, at(0)));
        EXPECT_FALSE(page.dark_at(at(4), at(3) + mid));
    }
}

// --- Merged blocks ---

TEST_F(PrintTableTest, MergedBlockIsClippedAtTheTableEdge) {
    table.set_row_count(3);
    table.set_column_count(3);  // 60 mm wide
    // Asks for 50 columns where there are three, and below for 50 rows from row 2 of three; the
    // blocks are expected to end at the last column and row.
    table.merge_cells(1, 1, 1, 50);
    table.set_cell_text(1, 1, QStringLiteral("标题"));
    table.set_alignment(1, 1, 1, 1, 5);
    table.set_borders(1, 1, 1, 50, 63);
    table.merge_cells(2, 3, 50, 1);
    // A Block is first row, first column, number of rows and number of columns. Asking for the
    // last cell shows that it belongs to the block and where the block was cut.
    EXPECT_EQ(table.layout().block_at(1, 3), (Block{1, 1, 1, 3}));
    EXPECT_EQ(table.layout().block_at(3, 3), (Block{2, 3, 2, 1}));

    QString pdf = print_pdf();
    // Centred over the three columns there are.
    EXPECT_NEAR(mid_x_mm(word(pdf, QStringLiteral("标题"))), kMargin + 30.0, 0.3);
    PageImage page(pdf, 1);
    // A row is 6 mm high by default, so 3 mm down is the middle of the first row, clear of its top
    // and bottom lines. The point at 20 mm across lies where columns 1 and 2 meet.
    EXPECT_TRUE(page.dark_at(kMargin + 60.0, kMargin + 3.0));   // the block's right line is the table's edge
    EXPECT_FALSE(page.dark_at(kMargin + 65.0, kMargin));        // its top line stops there
    EXPECT_FALSE(page.dark_at(kMargin + 20.0, kMargin + 3.0));  // no inner lines
}

TEST_F(PrintTableTest, BlockStartingOutsideTheTableIsIgnored) {
    table.set_row_count(3);
    table.set_column_count(3);
    table.set_cell_text(1, 3, QStringLiteral("留下"));
    // The three blocks start past the last column, past the last row and before row 1. The last
    // one would reach into the table, but its start decides.
    table.merge_cells(1, 4, 1, 2);
    table.merge_cells(4, 1, 2, 2);
    table.merge_cells(0, 1, 2, 2);
    EXPECT_TRUE(table.layout().merged_blocks().empty());
    EXPECT_EQ(table.layout().block_at(1, 3), (Block{1, 3, 1, 1}));
    EXPECT_TRUE(pdf_text(print_pdf()).contains(QStringLiteral("留下")));
}

TEST_F(PrintTableTest, MergedBlockShowsItsFirstCellsTextAndFormat) {
    table.set_row_count(1);
    table.set_column_count(3);
    table.set_cell_text(1, 1, QStringLiteral("首格"));
    table.set_cell_text(1, 2, QStringLiteral("被并"));
    // The second cell gets a font and an alignment of its own, so that the checks would notice if
    // the block took its format from there.
    table.set_font_name(1, 2, 1, 1, QStringLiteral("黑体"));
    table.set_alignment(1, 2, 1, 1, 6);
    table.set_bold(1, 1, 1, 1, 1);
    table.set_alignment(1, 1, 1, 1, 5);
    table.merge_cells(1, 1, 1, 2);
    QString pdf = print_pdf();

    EXPECT_FALSE(pdf_text(pdf).contains(QStringLiteral("被并")));
    // The default serif font in bold is the first cell's format; the other cell's font would show
    // up as a further name.
    EXPECT_EQ(pdf_fonts(pdf), QStringList{"NotoSerifCJKsc-Bold"});
    // The block covers two columns of 20 mm, so its middle is at 10 + 20 = 30 mm.
    EXPECT_NEAR(mid_x_mm(word(pdf, QStringLiteral("首格"))), kMargin + 20.0, 0.3);

    // A later merge that overlaps the block takes its place.
    table.merge_cells(1, 2, 1, 2);
    // The new block starts at the second cell, so the old one is gone as a whole and the text it
    // hid is printed again.
    EXPECT_EQ(table.layout().merged_blocks(), (std::vector<Block>{{1, 2, 1, 2}}));
    EXPECT_TRUE(pdf_text(print_pdf()).contains(QStringLiteral("被并")));
}

// --- Pages ---

// The page each "行<n>" text is printed on, rows 1 to n.
std::vector<int> pages_of_rows(const QString& pdf, int rows) {
    // The file is read once for all rows. Words are compared whole, so the label of row 1 is not
    // found in that of row 10.
    std::vector<PdfWord> words = pdf_words(pdf);
    std::vector<int> pages;
    for (int r = 1; r <= rows; ++r) {
        std::vector<PdfWord> found = find_words(words, QStringLiteral("行%1").arg(r));
        // A row that is missing or printed more than once gives -1, which matches no expected
        // page.
        pages.push_back(found.size() == 1 ? found.front().page : -1);
    }
    return pages;
}

// Rows are labelled in the first column and have every border set. The second column stays empty,
// which leaves it free for merging without hiding a label.
void fill_rows(PrintTable& table, int rows, int height) {
    table.set_row_count(rows);
    table.set_column_count(2);
    table.set_row_height(1, rows, height);
    for (int r = 1; r <= rows; ++r) table.set_cell_text(r, 1, QStringLiteral("行%1").arg(r));
    table.set_borders(1, 1, rows, 2, 63);
}

// Takes the number of rows on each page: {4, 4, 2} gives 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, in the form
// that pages_of_rows() returns.
std::vector<int> expected_pages(std::initializer_list<int> rows_a_page) {
    std::vector<int> pages;
    int page = 1;
    for (int n : rows_a_page) {
        pages.insert(pages.end(), n, page);
        ++page;
    }
    return pages;
}

TEST_F(PrintTableTest, FixedRowsAPageBreakEveryNRows) {
    fill_rows(table, 10, 60);
    set_page_fields(table, {{PrintPageSetup::kRowsPerPage, 4}});
    QString pdf = print_pdf();
    EXPECT_EQ(pdf_page_count(pdf), 3);
    // The count that the previewer reports has to agree with the pages in the file.
    EXPECT_EQ(previewer.last().pages, 3);
    EXPECT_EQ(pages_of_rows(pdf, 10), expected_pages({4, 4, 2}));
}

// Where a page break falls on a line that only one side set, the line is
// drawn on the page of the cell that set it; a line both sides set (or an
// inner line of a block) is drawn on both pages.
TEST_F(PrintTableTest, LineAtAPageBreakGoesWithTheCellThatSetIt) {
    struct Case {
        int first_row_code;  // -1: one block of both rows with every line
        int second_row_code;
        bool under_page_1;
        bool over_page_2;
    } cases[] = {
        {kBorderBottom, 0, true, false},           {0, kBorderTop, false, true},
        {kBorderBottom, kBorderTop, true, true},   {kBorderAll, kBorderAll, true, true},
        {-1, -1, true, true},
    };
    // With one row a page, the line between the rows is at 40 mm on page 1, under row 1, and at
    // the top margin on page 2, over row 2.
    const double x = kMargin + 15.0, bottom_of_row_1 = kMargin + 30.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first_row_code << " " << c.second_row_code);
        table.reset();
        table.set_row_count(2);
        table.set_column_count(1);
        table.set_column_width(1, 1, 300);
        table.set_row_height(1, 2, 300);
        set_page_fields(table, {{PrintPageSetup::kRowsPerPage, 1}});
        if (c.first_row_code < 0) {
            // Setting both rows as one block makes the line at the break an inner line of that
            // block, not an edge of either row.
            table.set_borders(1, 1, 2, 1, kBorderAll);
        } else {
            table.set_borders(1, 1, 1, 1, c.first_row_code);
            table.set_borders(2, 1, 1, 1, c.second_row_code);
        }
        const QString pdf = print_pdf();
        EXPECT_EQ(PageImage(pdf, 1).dark_at(x, bottom_of_row_1), c.under_page_1);
        EXPECT_EQ(PageImage(pdf, 2).dark_at(x, kMargin), c.over_page_2);
    }
}

TEST_F(PrintTableTest, WithoutAFixedCountPagesBreakWhenFull) {
    // 277 mm of printable height hold 27 rows of 10 mm.
    fill_rows(table, 40, 100);
    // The paper leaves 297 - 2 * 10 = 277 mm, and a 28th row would end at 280 mm, so 27 rows go on
    // the first page and 13 on the second.
    set_page_fields(table, {{PrintPageSetup::kRowsPerPage, 0}});
    EXPECT_EQ(pages_of_rows(print_pdf(), 40), expected_pages({27, 13}));

    // A merged block that would be cut moves to the next page whole.
    table.merge_cells(26, 2, 3, 1);
    // The block covers rows 26 to 28 and the break after row 27 would cut it. Page 1 therefore
    // ends with row 25, and the other 15 rows follow.
    EXPECT_EQ(pages_of_rows(print_pdf(), 40), expected_pages({25, 15}));
}

TEST_F(PrintTableTest, PageOfFixedRowsTallerThanThePaper) {
    // 35 rows of 9.2 mm are 322 mm, more than the 277 mm of the page.
    struct Case {
        // Without fitting, 277 / 9.2 lets 30 rows on a page. The other 5 of the 35 get a page to
        // themselves, since the fixed break after row 35 still holds, and the next 35 rows split
        // in the same way.
        int fitting;
        std::vector<int> pages;
    } cases[] = {
        {PrintPageSetup::kFitPage, expected_pages({35, 35})},  // shrunk to hold its 35 rows
        {0, expected_pages({30, 5, 30, 5})},                   // broken again where full
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fitting);
        table.reset();
        fill_rows(table, 70, 92);
        set_page_fields(table, {{PrintPageSetup::kRowsPerPage, 35}});
        // A second call, which keeps the row count set just before.
        set_page_fields(table, {{PrintPageSetup::kFitting, c.fitting}});
        QString pdf = print_pdf();
        EXPECT_EQ(pages_of_rows(pdf, 70), c.pages);
        if (c.fitting == PrintPageSetup::kFitPage) {
            // The last row of a page ends at the bottom margin.
            PageImage page(pdf, 1);
            // The bottom line of row 35 is expected at 287 mm, which shows that the rows are
            // shrunk just enough to fill the height.
            EXPECT_TRUE(page.dark_at(kMargin + 5.0, 297.0 - kMargin));
        }
    }
}

TEST_F(PrintTableTest, TableWiderThanThePageIsScaledToItsWidth) {
    // 400 mm of columns on 190 mm of printable width.
    const double scale = 190.0 / 400.0;
    // The scale is 0.475, so the four columns of 100 mm end exactly at the right margin.
    table.set_row_count(2);
    table.set_column_count(4);
    table.set_column_width(1, 4, 1000);
    table.set_row_height(1, 1, 400);
    table.set_row_height(2, 1, 200);
    table.set_cell_text(2, 4, QStringLiteral("末列"));
    table.set_font_size(2, 4, 1, 1, 100);
    table.set_alignment(2, 4, 1, 1, 2);
    table.set_borders(1, 1, 2, 4, 63);
    QString pdf = print_pdf();

    PdfWord w = word(pdf, QStringLiteral("末列"));
    // The padding shrinks too: the text ends at 200 - 0.475 mm. Its two characters of 10 mm each
    // come to 20 * 0.475 = 9.5 mm.
    EXPECT_NEAR(right_mm(w), 210.0 - kMargin - kPadding * scale, 0.3);
    EXPECT_NEAR(width_mm(w), 20.0 * scale, 0.2);
    PageImage page(pdf, 1);
    EXPECT_TRUE(page.dark_at(210.0 - kMargin, kMargin + 5.0));       // the right edge at the margin
    // The line under the first row moves from 50 mm to 10 + 40 * 0.475 = 29 mm. Finding none at 50
    // mm proves that heights are not left at full size.
    EXPECT_TRUE(page.dark_at(kMargin + 50.0, kMargin + 40 * scale));  // heights shrink alike
    EXPECT_FALSE(page.dark_at(kMargin + 50.0, kMargin + 40.0));
}

TEST_F(PrintTableTest, EmptyTablePrintsOneBlankPage) {
    QString pdf = print_pdf();
    // A table without rows still has to give a page, as the file must be one that can be opened
    // and shown.
    EXPECT_EQ(pdf_page_count(pdf), 1);
    EXPECT_TRUE(pdf_text(pdf).trimmed().isEmpty());
}

// --- Page set-up ---

TEST_F(PrintTableTest, PaperOrientationMarginsAndPlacementFromTheSetUp) {
    table.set_row_count(1);
    table.set_column_count(1);
    table.set_column_width(1, 1, 1000);
    table.set_cell_text(1, 1, QStringLiteral("位置"));
    // A copy of the set-up, changed and used again further down, so what is set here holds for the
    // second half too unless it is overwritten.
    PrintPageSetup setup = table.get_page_setup();
    setup[PrintPageSetup::kPaper] = PrintPageSetup::kPaperA3;
    setup[PrintPageSetup::kOrientation] = PrintPageSetup::kLandscape;
    setup[PrintPageSetup::kMarginLeft] = 250;
    setup[PrintPageSetup::kMarginTop] = 300;
    table.set_page_setup(setup);
    QString pdf = print_pdf();
    // A3 on its side is 420 by 297 mm, which is 1190.55 by 841.89 points.
    EXPECT_NEAR(pdf_page_size(pdf).width(), 1190.55, 1.0);
    EXPECT_NEAR(pdf_page_size(pdf).height(), 841.89, 1.0);
    PdfWord w = word(pdf, QStringLiteral("位置"));
    EXPECT_NEAR(left_mm(w), 25.0 + kPadding, 0.3);
    // The row keeps its default height of 6 mm, so its middle is 3 mm below the top margin of 30
    // mm.
    EXPECT_NEAR(mid_y_mm(w), 30.0 + 3.0, 0.6);

    // Centred between the margins of 25 and 5 mm of A5 portrait (148 mm wide).
    setup[PrintPageSetup::kPaper] = PrintPageSetup::kPaperA5;
    // Orientation 0 is portrait. The left margin of 25 mm is still in the set-up from above, so
    // the space between the margins is 148 - 25 - 5 = 118 mm.
    setup[PrintPageSetup::kOrientation] = 0;
    setup[PrintPageSetup::kMarginRight] = 50;
    setup[PrintPageSetup::kPlacement] = PrintPageSetup::kCentred;
    table.set_page_setup(setup);
    pdf = print_pdf();
    EXPECT_NEAR(pdf_page_size(pdf).width(), 419.53, 1.0);
    // A column of 100 mm leaves 18 mm, half of it on each side: the text starts at 25 + 9 + 1 = 35
    // mm. Narrowed to 60 mm below, the column leaves 58 mm, and the text starts at 25 + 29 + 1 =
    // 55 mm.
    EXPECT_NEAR(left_mm(word(pdf, QStringLiteral("位置"))), 25.0 + (118.0 - 100.0) / 2 + kPadding, 0.3);
    table.set_column_width(1, 1, 600);
    EXPECT_NEAR(left_mm(word(print_pdf(), QStringLiteral("位置"))), 25.0 + (118.0 - 60.0) / 2 + kPadding, 0.3);
}

TEST(PageSetup, QualitySetsThePrinterResolution) {
    // Negative values pick one of four steps, a positive value is the resolution itself, and 0
    // gives the same 300 as -2.
    std::pair<int, int> cases[] = {{-1, 150}, {-2, 300}, {-3, 600}, {-4, 1200}, {200, 200}, {0, 300}};
    for (auto [quality, dpi] : cases) {
        PrintPageSetup setup;
        setup[PrintPageSetup::kQuality] = quality;
        QPrinter printer;
        // PDF output keeps the result independent of the printers installed on the machine.
        printer.setOutputFormat(QPrinter::PdfFormat);
        configure_printer(printer, setup);
        EXPECT_EQ(printer.resolution(), dpi) << quality;
    }
}

TEST(PageSetup, ResetForgetsTheLayoutOfEveryLiveTable) {
    // Two tables are alive at once, because the reset further down is a static call that names no
    // table and has to reach both.
    PrintTable first, second;
    for (PrintTable* t : {&first, &second}) {
        t->set_row_count(3);
        t->set_column_count(2);
        t->merge_cells(1, 1, 1, 2);
        set_page_fields(*t, {{PrintPageSetup::kOrientation, PrintPageSetup::kLandscape},
                             {PrintPageSetup::kMarginLeft, 10},
                             {PrintPageSetup::kMarginTop, 20},
                             {PrintPageSetup::kMarginRight, 30},
                             {PrintPageSetup::kMarginBottom, 40},
                             {PrintPageSetup::kRowsPerPage, 35}});
    }
    // Read back and checked before anything is cleared; otherwise the comparisons after the reset
    // could hold simply because nothing had been stored.
    PrintPageSetup written = first.get_page_setup();
    EXPECT_EQ(written[PrintPageSetup::kOrientation], PrintPageSetup::kLandscape);
    EXPECT_EQ(written[PrintPageSetup::kMarginLeft], 10);
    EXPECT_EQ(written[PrintPageSetup::kMarginBottom], 40);
    EXPECT_EQ(written[PrintPageSetup::kRowsPerPage], 35);

    // clear_table empties the table and keeps the set-up.
    first.set_cell_text(2, 2, "x");
    // The arguments are the new numbers of rows and columns. The cell at 2, 2 still exists
    // afterwards, so its empty text shows that the contents went and not just the cell.
    first.clear_table(2, 2);
    EXPECT_EQ(first.get_row_count(), 2);
    EXPECT_TRUE(first.layout().text(2, 2).isEmpty());
    EXPECT_TRUE(first.layout().merged_blocks().empty());
    EXPECT_EQ(first.get_page_setup(), written);

    PrintTable::reset_print_tables();
    for (PrintTable* t : {&first, &second}) {
        EXPECT_EQ(t->get_row_count(), 0);
        EXPECT_EQ(t->get_column_count(), 0);
        // After the reset the set-up has to equal a newly made one in every field, including those
        // this test never set.
        EXPECT_EQ(t->get_page_setup(), PrintPageSetup());
    }
}

// --- Preview ---

class PreviewTest : public ::testing::Test {
protected:
    // Ten rows at four a page make three pages, the number the tests below expect.
    void SetUp() override {
        fill_rows(table, 10, 60);
        set_page_fields(table, {{PrintPageSetup::kRowsPerPage, 4}});
        previewer.pdf_output = dir.filePath("printed.pdf");
        install_previewer(&previewer);
    }
    // The previewer is installed by its address and is a member of this fixture, so it has to be
    // taken out before the fixture is destroyed, or the pointer would outlive it.
    void TearDown() override { install_previewer(nullptr); }

    QTemporaryDir dir;
    PrintTable table;
    DialogPreviewer previewer;
};

TEST_F(PreviewTest, ShowsEveryPageZoomsAndPrintsNothingWhenClosed) {
    // The starting values can't pass the checks, so a hook that never ran or a dialog without a
    // preview widget fails the test.
    int pages = -1;
    double zoom = 0;
    // Runs while the dialog is open. It has to close the dialog itself, since nobody is there to
    // do it, and it leaves what it saw in the locals for the checks after the print call.
    previewer.on_shown = [&](QPrintPreviewDialog& dialog) {
        auto* view = dialog.findChild<QPrintPreviewWidget*>();
        if (view) {
            // Has the pages painted before they are counted.
            view->updatePreview();
            pages = view->pageCount();
            view->setZoomFactor(2.0);
            zoom = view->zoomFactor();
        }
        dialog.reject();
    };
    table.print_with_preview();
    EXPECT_EQ(pages, 3);
    EXPECT_DOUBLE_EQ(zoom, 2.0);
    // Closing the dialog without printing must leave no file behind.
    EXPECT_FALSE(QFile::exists(previewer.pdf_output));
}

// The preview opens over most of the screen with the page as wide as its
// view, so that a page is legible without zooming first.
TEST_F(PreviewTest, OpensOverMostOfTheScreenWithThePageAtTheViewsWidth) {
    QRect available, frame;
    // Starts as a mode other than the one expected, so that a preview widget that is not found
    // fails the check.
    QPrintPreviewWidget::ZoomMode mode = QPrintPreviewWidget::CustomZoom;
    bool fit_width_checked = false;
    previewer.on_shown = [&](QPrintPreviewDialog& dialog) {
        available = dialog.screen()->availableGeometry();
        frame = dialog.geometry();
        if (auto* view = dialog.findChild<QPrintPreviewWidget*>()) mode = view->zoomMode();
        // The dialog's button is found by its object name. It is checked along with the view's
        // mode, so that the toolbar shows the mode that is in force.
        for (QAction* action : dialog.findChildren<QAction*>())
            if (action->objectName() == "fitWidthAction") fit_width_checked = action->isChecked();
        dialog.reject();
    };
    table.print_with_preview();
    // Stays empty if the hook never ran, and the size checks below would then hold for two empty
    // rectangles.
    ASSERT_FALSE(available.isEmpty());
    EXPECT_GE(frame.width(), available.width() * 3 / 4);
    EXPECT_GE(frame.height(), available.height() * 3 / 4);
    EXPECT_TRUE(available.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                           << frame.height();
    EXPECT_EQ(mode, QPrintPreviewWidget::FitToWidth);
    EXPECT_TRUE(fit_width_checked);
}

TEST_F(PreviewTest, PrintingFromThePreviewPrintsThePagesShown) {
    previewer.on_shown = [&](QPrintPreviewDialog& dialog) {
        // Prints as the dialog's print button would, without a click. The dialog is rejected after
        // that, and the file must exist all the same.
        if (auto* view = dialog.findChild<QPrintPreviewWidget*>()) view->print();
        dialog.reject();
    };
    table.print_with_preview();
    ASSERT_TRUE(QFile::exists(previewer.pdf_output));
    EXPECT_EQ(pdf_page_count(previewer.pdf_output), 3);
    // The rows have to break at the same places as in the preview of three pages, not just give
    // the same number of pages.
    EXPECT_EQ(pages_of_rows(previewer.pdf_output, 10), expected_pages({4, 4, 2}));
}

}  // namespace
