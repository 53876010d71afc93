// The registration form print, laid out from the page as it stands and
// rendered to PDF, read back with poppler.
#include "registration_fixture.h"

#include "pdf_reader.h"
#include "platform/print/preview.h"

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace registration_testing;
using print::Block;

namespace {

class RegistrationPrintTest : public RegistrationFixture {
protected:
    static void SetUpTestSuite() { make_database("registration_print"); }
    static void TearDownTestSuite() { drop_database(); }

    void SetUp() override {
        RegistrationFixture::SetUp();
        for (int v : {1, 3, 7})
            insert_row(admin, "wq_zbb", {{"zbdm", 1}, {"syzb", v}});
    }

    // Category M with `open` items open to group 1 (three of them with
    // remark and partner columns when `wide`), one item closed to it, a
    // form of group 1 and `people` participants entered for the first item.
    RegistrationPage* school(int people, int open, bool wide = false) {
        category("M", u("科技模型"));
        for (int i = 1; i <= open; ++i) {
            const bool both = wide && i <= 3;
            item("M", QString("M%1").arg(i, 2, 10, QChar('0')), i % 2 ? 1 : 3, both ? "Y" : "N", both ? "Y" : "N",
                 u("项目") + QString::number(i));
        }
        item("M", "Z9", 2, "N", "N", u("初中项目"));
        form("M", 1, people, u("甲单位"));
        for (int i = 1; i <= people; ++i) entry("M", i, "M01", 1, u("备注文字"), u("同组者"));
        RegistrationPage* page = open_page();
        choose_category(page);
        g_server_now = QDateTime(QDate(2026, 5, 9), QTime(16, 45));
        return page;
    }

    const print::PdfPreviewer::Shown& print_it(RegistrationPage* page) {
        click(page->print_button);
        EXPECT_FALSE(previewer.shown.empty());
        return previewer.last();
    }

    QTemporaryDir dir;
    print::PdfPreviewer previewer{dir.path()};
};

TEST_F(RegistrationPrintTest, RowsColumnsWidthsAndBordersFollowTheShownPageAndItsItemColumns) {
    struct Case {
        const char* what;
        int people, open;
        bool wide;
        int next_clicks;
        QString typed;  // into the page box without Enter
        int rows, columns, item_width, m;
        bool item_list, extra_border;
    };
    const Case cases[] = {
        {"20 on the only page", 20, 2, false, 0, {}, 21 + 9, 9, 660, 0, true, false},
        {"21, the first page", 21, 2, false, 0, {}, 21 + 8, 9, 660, 0, false, false},
        {"21, the last page", 21, 2, false, 1, {}, 2 + 9, 9, 660, 0, true, false},
        {"k = 0", 3, 0, false, 0, {}, 4 + 9, 9, 660, 0, true, false},
        {"k = 1", 3, 1, false, 0, {}, 4 + 9, 9, 660, 0, true, false},
        {"k = 4", 3, 4, false, 0, {}, 4 + 9, 11, 330, 1, true, false},
        {"k = 10", 3, 4, true, 0, {}, 4 + 9, 17, 132, 3, true, false},
        {"none: page 1 of 0", 0, 2, false, 0, {}, 1 + 9, 9, 660, 0, false, true},
        {"typed past the last page", 21, 2, false, 0, "5", 21 + 9, 9, 660, 0, false, true},
        {"typed the last page", 21, 2, false, 0, "2", 21 + 9, 9, 660, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start_over();
        RegistrationPage* page = school(c.people, c.open, c.wide);
        for (int i = 0; i < c.next_clicks; ++i) click(page->next_page_button);
        if (!c.typed.isEmpty()) page->page_box->setText(c.typed);
        const print::TableLayout& t = print_it(page).layout;
        EXPECT_EQ(previewer.last().pages, 1);  // a full page and its item list fit one sheet
        const int R = page->entry_grid->rowCount();
        EXPECT_EQ(t.row_count(), c.rows);
        EXPECT_EQ(t.column_count(), c.columns);
        const int widths[] = {120, 420, 180, 120, 260, 120, 120};
        for (int col = 1; col <= 7; ++col) EXPECT_EQ(t.column_width(col), widths[col - 1]);
        for (int col = 8; col <= c.columns; ++col) EXPECT_EQ(t.column_width(col), c.item_width) << col;
        EXPECT_EQ(t.page_setup()[print::PrintPageSetup::kOrientation], print::PrintPageSetup::kLandscape);
        EXPECT_EQ(t.page_setup()[print::PrintPageSetup::kMarginLeft], 100);
        EXPECT_EQ(t.page_setup()[print::PrintPageSetup::kMarginTop], 80);
        // The form rows: second label over m + 1 columns, the value to the end.
        for (int r = 3; r <= 8; ++r) {
            EXPECT_EQ(t.block_at(r, 1), (Block{r, 1, 1, 2}));
            EXPECT_EQ(t.block_at(r, 3), (Block{r, 3, 1, 5}));
            EXPECT_EQ(t.block_at(r, 8), (Block{r, 8, 1, c.m + 1}));
            EXPECT_EQ(t.block_at(r, 9 + c.m), (Block{r, 9 + c.m, 1, c.columns - 8 - c.m}));
            if (r < 8) { EXPECT_FALSE(t.text(r, 9 + c.m).isEmpty()) << r; }  // row 8: no unit offered
        }
        EXPECT_EQ(t.block_at(1, 1), (Block{1, 1, 1, c.columns}));
        // Borders from row 3 down to R + 8 over all columns; none above.
        EXPECT_FALSE(t.horizontal_line(3 - 1, 1));
        EXPECT_TRUE(t.horizontal_line(3, 1));
        EXPECT_TRUE(t.horizontal_line(R + 9, c.columns));
        EXPECT_TRUE(t.vertical_line(R + 8, c.columns + 1));
        EXPECT_EQ(t.vertical_line(R + 9, 1), c.extra_border);
        const QString last_row = t.text(R + 9, 1);
        EXPECT_EQ(last_row.startsWith(u("项目说明：")), c.item_list) << last_row.toStdString();
        if (c.item_list) { EXPECT_EQ(t.block_at(R + 9, 1), (Block{R + 9, 1, 1, c.columns})); }
        // Every participant cell as the grid shows it.
        for (int j = 0; j < R; ++j)
            for (int i = 0; i < page->entry_grid->columnCount(); ++i)
                EXPECT_EQ(t.text(j + 9, i + 1), cell_text(page->entry_grid, j, i));
    }
}

TEST_F(RegistrationPrintTest, FormRowsKeepTheirBlanksAndBracketsAndTheLastPageListsTheGroupsItems) {
    RegistrationPage* page = school(3, 4);
    enter_text(page->school_edit, u("二中\\' or 1=1 #"));
    enter_text(page->caretakers_edit, u("张阿姨"));
    enter_text(page->leader_phone_edit, "");
    const print::PdfPreviewer::Shown shown = print_it(page);  // a copy: the next print adds to the list
    const print::TableLayout& t = shown.layout;
    EXPECT_EQ(t.text(1, 1), u("科技模型——报名表"));
    EXPECT_EQ(t.font(1, 1).name, u("黑体"));
    EXPECT_EQ(t.font(1, 1).size, 60);
    EXPECT_EQ(t.row_height(1), 100);
    EXPECT_EQ(t.text(2, 1), u("打印日期：2026年5月9日"));
    EXPECT_EQ(t.text(2, 4), u("页 数：1 / 1"));
    EXPECT_EQ(t.alignment(2, 4), 6);
    const QString rows[6][4] = {
        {u("参赛单位"), u("二中\\' or 1=1 #(盖章有效)"), u("通讯地址"), u("学府路8号")},
        {u("邮政编码"), "100001", u("联系电话"), "6000"},
        {u("参赛组别"), u("小学"), u("预计参赛人数"), u("30       |实际人数|3人（共3项）")},
        {u("领队姓名（电话）"), u("王领队()"), u("教练姓名（电话）"), u("李教练(138)")},
        {u("保育员姓名（电话）"), u("张阿姨"), u("领队教练住宿"), u("男（1）人（2）天  女（3）人（4）天")},
        {u("运动员住宿"), u("男（5）人（6）天  女（7）人（8）天"), u("定点单位"), ""},
    };
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(t.text(3 + i, 1), rows[i][0]);
        EXPECT_EQ(t.text(3 + i, 3), rows[i][1]);
        EXPECT_EQ(t.text(3 + i, 8), rows[i][2]);
        EXPECT_EQ(t.text(3 + i, 10), rows[i][3]);
        EXPECT_TRUE(t.font(3 + i, 1).bold);
        EXPECT_EQ(t.alignment(3 + i, 8), 5);
        EXPECT_FALSE(t.font(3 + i, 3).bold);
    }
    EXPECT_TRUE(t.font(9, 5).bold);
    EXPECT_EQ(t.alignment(10, 1), 4);
    EXPECT_EQ(t.alignment(10, 3), 5);
    EXPECT_EQ(t.alignment(10, 5), 4);
    EXPECT_EQ(t.alignment(10, 8), 5);
    // The items of wq_mxxm joined with wq_zbb for group 1, in code order; the
    // item open to another group is left out.
    const QString list = u("项目说明：") + QString(47, ' ') + u("单位盖章处") + QString(41, ' ') + u("上级部门盖章处") +
                         "\r\n" + u("M01：项目1\r\nM02：项目2\r\nM03：项目3\r\nM04：项目4\r\n");
    EXPECT_EQ(t.text(13, 1), list);
    EXPECT_EQ(t.row_height(13), 42 * 4 + 80);

    // A caretaker phone gets full-width brackets.
    enter_text(page->caretaker_phone_edit, "135");
    EXPECT_EQ(print_it(page).layout.text(7, 3), u("张阿姨（135）"));

    // Read back from the PDF.
    const QString text = pdf_text(shown.pdf);
    // (NFKC maps the full-width brackets and colons to ASCII; some CJK
    // characters come back as radicals, so the fragments avoid them.)
    for (const QString& fragment : {u("科技模型"), u("报名表"), u("打印日期：2026年5月9日"), u("(盖章有效)"),
                                 u("|实际人数|3人（共3项）"), u("王领队()"), u("男（1）人（2）天 女（3）人（4）天"),
                                 u("单位盖章处"), u("项目4"), number(3)})
        EXPECT_TRUE(text.contains(fragment.normalized(QString::NormalizationForm_KC)))
            << fragment.toStdString() << "\n" << text.toStdString();
    EXPECT_EQ(pdf_page_count(shown.pdf), 1);
    const QSizeF size = pdf_page_size(shown.pdf);
    EXPECT_GT(size.width(), size.height());  // landscape
    EXPECT_NEAR(pt_to_mm(size.width()), 297.0, 1.0);
    const QImage image = pdf_page_image(shown.pdf, 1, 60);
    ASSERT_FALSE(image.isNull());
    if (qEnvironmentVariableIsSet("REGISTRATION_PRINT_IMAGE")) image.save(qEnvironmentVariable("REGISTRATION_PRINT_IMAGE"));
}

TEST_F(RegistrationPrintTest, NoCategoryChosenPrintsNothing) {
    RegistrationPage* page = school(1, 1);
    page->category_list->clearSelection();
    page->print_button->setEnabled(true);
    click(page->print_button);
    EXPECT_EQ(seams.last_message(), u("请选择模型类别！"));
    EXPECT_TRUE(previewer.shown.empty());
}

}  // namespace
