// A grid printed as itself: its title line, shown columns, texts and colours
// reach the table and the PDF.

#include "pdf_reader.h"
#include "platform/print/grid_print.h"
#include "platform/print/preview.h"

#include <QApplication>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace print;
using namespace testing_support;

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Three columns, the middle one hidden as the grids hide their account column.
std::unique_ptr<QTableWidget> make_grid(bool yellow_total) {
    auto grid = std::make_unique<QTableWidget>(3, 3);
    const char* texts[3][3] = {{"项目", "账号", "人数"}, {"A1.飞机", "x1", "3"}, {"合计（去重复）：", "", "7"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) grid->setItem(r, c, new QTableWidgetItem(u(texts[r][c])));
    grid->setColumnWidth(0, 200);
    grid->setColumnWidth(1, 0);
    grid->setColumnWidth(2, 58);
    grid->item(1, 2)->setForeground(QColor(255, 0, 0));
    if (yellow_total)
        for (int c = 0; c < 3; ++c) grid->item(2, c)->setBackground(QColor(255, 255, 0));
    return grid;
}

// Pixels of a light grey that a yellow fill turns into on a grey rendering.
int yellowish_pixels(const QString& pdf) {
    QImage page = pdf_page_image(pdf, 1, 50);
    int n = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            int v = qGray(page.pixel(x, y));
            if (v > 200 && v < 245) ++n;
        }
    return n;
}

TEST(GridPrint, TitleLineShownColumnsTextsAndColours) {
    QTemporaryDir dir;
    PdfPreviewer previewer(dir.path());
    auto grid = make_grid(true);
    print_grid(*grid, {u("少儿科技模型竞赛——统计条件 组别：全部")});
    ASSERT_EQ(previewer.shown.size(), 1u);
    const TableLayout& t = previewer.last().layout;

    ASSERT_EQ(t.row_count(), 4);
    ASSERT_EQ(t.column_count(), 2);  // the hidden column is left out
    EXPECT_EQ(t.block_at(1, 1), (Block{1, 1, 1, 2}));
    EXPECT_EQ(t.font(1, 1).name, u("黑体"));
    EXPECT_EQ(t.font(1, 1).size, 42);  // 12 pt
    EXPECT_EQ(t.text(2, 1), u("项目"));
    EXPECT_EQ(t.text(2, 2), u("人数"));
    EXPECT_EQ(t.text(3, 1), u("A1.飞机"));
    EXPECT_EQ(t.column_width(1), 529);  // 200 px
    EXPECT_EQ(t.text_colour(3, 2), QColor(255, 0, 0));
    EXPECT_EQ(t.text_colour(3, 1), QColor(Qt::black));
    EXPECT_EQ(t.background_colour(4, 1), QColor(255, 255, 0));
    EXPECT_FALSE(t.background_colour(3, 1).isValid());

    QString text = pdf_text(previewer.last().pdf).normalized(QString::NormalizationForm_KC);
    // The font draws "——" as one long dash, which pdftotext reads back so.
    EXPECT_TRUE(text.contains(u("少儿科技模型竞赛"))) << text.toStdString();
    EXPECT_TRUE(text.contains(u("统计条件 组别：全部").normalized(QString::NormalizationForm_KC)));
    EXPECT_TRUE(text.contains(u("合计（去重复）：").normalized(QString::NormalizationForm_KC)));
    EXPECT_FALSE(text.contains("x1"));
    EXPECT_EQ(pdf_fonts(previewer.last().pdf).filter("Sans").size() > 0, true);

    // The fill reaches the paper.
    auto plain = make_grid(false);
    print_grid(*plain, {u("标题")});
    EXPECT_GT(yellowish_pixels(previewer.shown[0].pdf), yellowish_pixels(previewer.shown[1].pdf) + 100);
}

}  // namespace
