// The check-in review form print, laid out from the review page as it
// stands and rendered to PDF, read back with poppler.
#include "review_fixture.h"

#include "pdf_reader.h"
#include "platform/print/preview.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace review_testing;
using print::Block;

namespace {

// Prints the review page as it stands and checks the result twice, first as a table layout and
// then as a PDF. Each test builds its rows with school(), changes widgets where needed and clicks
// the print button through print_it(). The previewer catches what would be shown and keeps the
// layout and the PDF together. Rows and columns of the layout count from 1, those of the page's
// grid from 0. In the layout the title and the date line come first, then six form rows, the grid
// from row 9 on and the closing row.
class ReviewPrintTest : public ReviewFixture {
protected:
    static void SetUpTestSuite() { make_database("review_print"); }
    static void TearDownTestSuite() { drop_database(); }

    void SetUp() override {
        ReviewFixture::SetUp();
        // Gives group 1 the values 1, 3 and 7. The open items carry 1 or 3, both in this list; Z9
        // carries 2, which is not.
        for (int v : {1, 3, 7}) insert_row(admin, "wq_zbb", {{"zbdm", 1}, {"syzb", v}});
    }

    // Category M with `open` items open to group 1 (alternately xmdyzb 1
    // and 3), one closed to it, a checked-in form of group 1 at the unit
    // and `people` participants entered for the first item.
    CheckInReviewPage* school(int people, int open) {
        // May run several times within one test, so the old window is closed and the tables are
        // emptied before new rows go in.
        window.reset();
        for (const char* t : {"wq_xsbm", "wq_bmxxb", "wq_mxjsdw", "wq_mxxm", "wq_mxlb"})
            admin.execute(db::Statement(db::Sql::trusted(QString("delete from ") + t)));
        restart();
        category("M", u("科技模型"));
        venue("M", u("一号定点"));
        // The number is padded to two digits (M01, M02), which keeps the codes in order as text.
        // Odd items get 1 and even ones 3. With open = 0 no item is made, yet the participants
        // below are still entered for M01.
        for (int i = 1; i <= open; ++i) item("M", QString("M%1").arg(i, 2, 10, QChar('0')), i % 2 ? 1 : 3);
        item("M", "Z9", 2);
        form("s1", "M", 1, 0, u("一号定点"), "Y", u("实验小学"));
        participants("s1", "M", people, "M01", 1);
        CheckInReviewPage* page = open_page();
        choose_all(page);
        // The printed date comes from this value and not from the computer's clock, so the
        // expected text can be constant.
        g_server_now = QDateTime(QDate(2026, 5, 9), QTime(16, 45));
        return page;
    }

    print::PdfPreviewer::Shown print_it(CheckInReviewPage* page) {
        const size_t before = previewer.shown.size();
        click(page->print_button);
        EXPECT_EQ(previewer.shown.size(), before + 1);
        // Without a preview the check above has already failed; the empty result spares the caller
        // a last() on an empty list.
        return previewer.shown.empty() ? print::PdfPreviewer::Shown{} : previewer.last();
    }

    // Declared before the previewer, which takes its path: members are built in this order and
    // destroyed in reverse, so the folder outlives its user.
    QTemporaryDir dir;
    print::PdfPreviewer previewer{dir.path()};
};

TEST_F(ReviewPrintTest, RowsColumnsMergesWidthsAndBordersFollowTheShownPage) {
    // The number of participants and open items, the page to print and the layout that must
    // follow. f is 1 when the label on the right half spans two columns and 0 when it spans one.
    struct Case {
        const char* what;
        int people, open, next_clicks;
        int rows, columns, item_width, f;
        bool closing;
        int items;  // lines of the closing row
    };
    // The item columns share a width of 1320, and there are at least two of them: 3 items give 440
    // each, 4 give 330, while 0 and 1 both give two of 660. The rows are the grid with its header
    // plus 8 above it, and one more at the end unless participants follow on a later page: 21 + 8
    // for page 1 of 3, 6 + 9 for the last page.
    const Case cases[] = {
        {"a full middle page", 45, 3, 0, 21 + 8, 10, 440, 1, false, 0},
        {"the last partial page", 45, 4, 2, 6 + 9, 11, 330, 1, true, 4},
        {"no participants: 1 / 0", 0, 3, 0, 1 + 9, 10, 440, 1, false, 0},
        {"m = 0", 3, 0, 0, 4 + 9, 9, 660, 0, true, 0},
        {"m = 1", 3, 1, 0, 4 + 9, 9, 660, 0, true, 1},
        {"m = 3", 3, 3, 0, 4 + 9, 10, 440, 1, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CheckInReviewPage* page = school(c.people, c.open);
        for (int i = 0; i < c.next_clicks; ++i) click(page->next_page_button);
        const print::PdfPreviewer::Shown shown = print_it(page);
        const print::TableLayout& t = shown.layout;
        const int R = page->entry_grid->rowCount();
        EXPECT_EQ(t.row_count(), c.rows);
        EXPECT_EQ(t.column_count(), c.columns);
        // The seven person columns add up to 1340. With the 1320 of the item columns the table is
        // 2660 wide in every case.
        const int widths[] = {120, 420, 180, 120, 260, 120, 120};
        for (int col = 1; col <= 7; ++col) EXPECT_EQ(t.column_width(col), widths[col - 1]);
        for (int col = 8; col <= c.columns; ++col) EXPECT_EQ(t.column_width(col), c.item_width) << col;
        const print::PrintPageSetup& s = t.page_setup();
        EXPECT_EQ(s[0], 2);
        EXPECT_EQ(s[1], 1);
        for (int field = 2; field <= 5; ++field) EXPECT_EQ(s[field], 100);
        EXPECT_EQ(s[17], 0);
        EXPECT_EQ(s[18], -2);

        EXPECT_EQ(t.block_at(1, 1), (Block{1, 1, 1, c.columns}));
        EXPECT_EQ(t.row_height(1), 100);
        EXPECT_EQ(t.block_at(2, 1), (Block{2, 1, 1, 3}));
        EXPECT_EQ(t.block_at(2, 4), (Block{2, 4, 1, c.columns - 3}));
        for (int r = 3; r <= 8; ++r) {
            EXPECT_EQ(t.block_at(r, 1), (Block{r, 1, 1, 2}));
            EXPECT_EQ(t.block_at(r, 3), (Block{r, 3, 1, 5}));
            EXPECT_EQ(t.block_at(r, 8), (Block{r, 8, 1, c.f + 1}));
            // The value takes what the label leaves. With 10 columns and f = 1 it starts at column
            // 10 and is one wide, with 9 columns and f = 0 it is column 9.
            EXPECT_EQ(t.block_at(r, 9 + c.f), (Block{r, 9 + c.f, 1, c.columns - 8 - c.f}));
        }
        for (int r = 2; r <= R + 8; ++r) EXPECT_EQ(t.row_height(r), print::TableLayout::kDefaultRowHeight) << r;

        // Borders on rows 3 to R + 8, and on an unwritten row R + 9; none above.
        EXPECT_FALSE(t.horizontal_line(2, 1));
        EXPECT_FALSE(t.vertical_line(2, 1));
        EXPECT_TRUE(t.horizontal_line(3, 1));
        EXPECT_TRUE(t.horizontal_line(R + 9, c.columns));
        EXPECT_TRUE(t.vertical_line(R + 8, c.columns + 1));
        const bool extra_row = c.rows == R + 9;
        if (extra_row) {
            // The closing row has no borders, whereas the unwritten row that appears when there
            // are no participants keeps them.
            EXPECT_EQ(t.vertical_line(R + 9, 1), !c.closing);
            EXPECT_EQ(t.horizontal_line(R + 10, 1), !c.closing);
            if (c.closing) {
                EXPECT_EQ(t.block_at(R + 9, 1), (Block{R + 9, 1, 1, c.columns}));
                EXPECT_EQ(t.row_height(R + 9), 42 * c.items + 140);
                // One line break after the heading and one after each item.
                EXPECT_EQ(t.text(R + 9, 1).count("\r\n"), c.items + 1);
            } else {
                EXPECT_EQ(t.block_at(R + 9, 1), (Block{R + 9, 1, 1, 1}));
                EXPECT_EQ(t.text(R + 9, 1), "");
            }
        }
        // Every grid cell as the page shows it, the header bold and centred.
        for (int i = 0; i < R; ++i)
            for (int j = 0; j < page->entry_grid->columnCount(); ++j)
                EXPECT_EQ(t.text(9 + i, j + 1), cell_text(page->entry_grid, i, j));
        // Runs over the layout's columns, not the grid's: without items the grid has 7 and the
        // layout 9, and the two fillers are formatted like the rest.
        for (int j = 1; j <= c.columns; ++j) {
            EXPECT_TRUE(t.font(9, j).bold);
            EXPECT_EQ(t.alignment(9, j), 5);
        }
        // Row 10 is the first participant, so this part needs a grid with more than its header.
        if (R > 1) {
            const int align[] = {4, 4, 5, 5, 4, 5, 5};
            for (int j = 1; j <= 7; ++j) EXPECT_EQ(t.alignment(10, j), align[j - 1]) << j;
            for (int j = 8; j <= c.columns; ++j) EXPECT_EQ(t.alignment(R + 8, j), 5) << j;
        }
    }
}

// Compares each printed text with its widget. The edits below are never saved, so what is printed
// has to come from the page and not from the stored form.
TEST_F(ReviewPrintTest, TextsOfTheFormTheDateThePageAndTheClosingRow) {
    CheckInReviewPage* page = school(5, 4);
    enter_text(page->school_edit, u("二中\\' or 1=1 #"));
    enter_text(page->caretaker_phone_edit, "");
    // A unit combo without a choice must print an empty cell, not its first entry.
    page->unit_combo->setCurrentIndex(-1);
    const print::PdfPreviewer::Shown shown = print_it(page);
    const print::TableLayout& t = shown.layout;
    EXPECT_EQ(t.text(1, 1), u("科技模型——报到审核"));
    EXPECT_EQ(t.font(1, 1).name, u("黑体"));
    EXPECT_EQ(t.font(1, 1).size, 60);
    EXPECT_EQ(t.alignment(1, 1), 5);
    EXPECT_EQ(t.text(2, 1), u("打印日期：2026年5月9日"));
    EXPECT_EQ(t.alignment(2, 1), 4);
    EXPECT_EQ(t.text(2, 4), u("页 数：1 / 1"));
    EXPECT_EQ(t.alignment(2, 4), 6);
    // The six form rows as label, value, label, value. The count cell joins the expected number
    // with the text of the count box, and the eight lodging boxes are split: 1 to 4 for leaders
    // and coaches, 5 to 8 for the participants.
    const QString rows[6][4] = {
        {u("参赛单位"), u("二中\\' or 1=1 #"), u("通讯地址"), u("学府路8号")},
        {u("邮政编码"), "100001", u("联系电话"), "6000"},
        {u("参赛组别"), u("小学"), u("预计参赛人数"), u("30       |实际人数|5人（共5项）")},
        {u("领队姓名（电话）"), u("王领队（139)"), u("教练姓名（电话）"), u("李教练（138)")},
        {u("保育员姓名（电话）"), u("张阿姨"), u("领队教练住宿"), u("男（1）人（2）天  女（3）人（4）天")},
        {u("运动员住宿"), u("男（5）人（6）天  女（7）人（8）天"), u("定点单位"), ""},
    };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(t.text(3 + i, 1), rows[i][0]);
        EXPECT_EQ(t.text(3 + i, 3), rows[i][1]);
        EXPECT_EQ(t.text(3 + i, 8), rows[i][2]);
        // Column 10 is 9 + f: four items make 11 columns, so f is 1.
        EXPECT_EQ(t.text(3 + i, 10), rows[i][3]);
        for (int col : {1, 8}) {
            EXPECT_TRUE(t.font(3 + i, col).bold);
            EXPECT_EQ(t.alignment(3 + i, col), 5);
        }
        for (int col : {3, 10}) {
            EXPECT_FALSE(t.font(3 + i, col).bold);
            EXPECT_EQ(t.alignment(3 + i, col), print::TableLayout::kDefaultAlignment);
            EXPECT_EQ(t.font(3 + i, col).name, "");
        }
    }
    // Row 15 is the grid's 6 rows plus 9. The item lines stand between a heading and the check-in
    // steps, and the last line has no break after it.
    const QString closing = u("项目说明： \r\nM01：M01项目\r\nM02：M02项目\r\nM03：M03项目\r\nM04：M04项目\r\n") +
                            u("报到流程：1、人员核准：      → 2、收费(会员费/参赛费)：       →3、发放参赛证：      "
                              "→4、住宿安排/餐券发放：       →5、完成： ");
    EXPECT_EQ(t.text(15, 1), closing);
    EXPECT_EQ(t.row_height(15), 42 * 4 + 140);

    // The caretaker's phone in brackets once it is there; an unknown group prints nothing.
    enter_text(page->caretaker_phone_edit, "135");
    // The printed group is taken from the shared registration context, not from the radios, which
    // still show 小学.
    g_registration_context.g_reg_group_code = 3;
    const print::TableLayout again = print_it(page).layout;
    EXPECT_EQ(again.text(7, 3), u("张阿姨（135)"));
    EXPECT_EQ(again.text(5, 3), "");

    // Read back from the PDF: landscape A4, the page line at the right edge.
    const QString text = pdf_text(shown.pdf);
    // Both sides are compared in the normalised form NFKC, which turns full-width brackets and
    // colons into plain ones. The school's name is searched only by its beginning.
    for (const QString& fragment :
         {u("科技模型"), u("打印日期：2026年5月9日"), u("|实际人数|5人（共5项）"), u("男（1）人（2）天 女（3）人（4）天"),
          u("二中\\' or"), number(5), u("学生5"), u("项目说明："), u("5、完成：")})
        EXPECT_TRUE(text.contains(fragment.normalized(QString::NormalizationForm_KC)))
            << fragment.toStdString() << "\n" << text.toStdString();
    const QSizeF size = pdf_page_size(shown.pdf);
    EXPECT_GT(size.width(), size.height());
    EXPECT_NEAR(pt_to_mm(size.width()), 297.0, 1.0);
    const std::vector<PdfWord> words = pdf_words(shown.pdf);
    const auto page_word = std::find_if(words.begin(), words.end(), [](const PdfWord& w) {
        // The label has a space inside, so the reader returns it as two words and the second one
        // is the one to look for.
        return w.text.startsWith(u("数：").normalized(QString::NormalizationForm_KC));
    });
    ASSERT_NE(page_word, words.end());
    double right = 0;
    for (const PdfWord& w : words)
        if (w.page == 1 && std::abs(w.box.center().y() - page_word->box.center().y()) < 3) right = std::max(right, w.box.right());
    // The table ends 10 mm plus 266 mm from the left edge of the sheet.
    EXPECT_GT(pt_to_mm(right), 260.0);
    EXPECT_LT(pt_to_mm(right), 277.0);
}

// With 20 participants the grid leaves no room for a closing row of 42 * 4 + 140 = 308. It must
// move to the next page in one piece.
TEST_F(ReviewPrintTest, AFullLastPageBreaksBeforeTheClosingRowNotInsideIt) {
    CheckInReviewPage* page = school(20, 4);
    const print::PdfPreviewer::Shown shown = print_it(page);
    ASSERT_EQ(pdf_page_count(shown.pdf), 2);
    const QString first = pdf_text(shown.pdf, 1);
    const QString second = pdf_text(shown.pdf, 2);
    for (int i = 1; i <= 20; ++i) EXPECT_TRUE(first.contains(number(i))) << i;
    // The check-in steps are the end of the closing row, so finding them on page 1 would mean that
    // it had not moved as a whole.
    EXPECT_FALSE(first.contains(u("报到流程").normalized(QString::NormalizationForm_KC)));
    EXPECT_TRUE(second.contains(u("项目说明：").normalized(QString::NormalizationForm_KC)));
    EXPECT_TRUE(second.contains(u("5、完成：").normalized(QString::NormalizationForm_KC)));
    // the heading and the four item lines
    EXPECT_EQ(second.count(u("项目").normalized(QString::NormalizationForm_KC)), 5);
    for (int p : {1, 2}) EXPECT_GT(pdf_page_size(shown.pdf, p).width(), pdf_page_size(shown.pdf, p).height());
}

TEST_F(ReviewPrintTest, NoCategoryChosenPrintsNothing) {
    CheckInReviewPage* page = school(1, 1);
    page->category_list->setCurrentItem(nullptr);
    // Switched on by hand, since the click must reach the handler for its own category test to be
    // seen.
    page->print_button->setEnabled(true);
    click(page->print_button);
    EXPECT_EQ(seams.last_message(), u("请选择竞赛类别！"));
    EXPECT_TRUE(previewer.shown.empty());
}

}  // namespace
