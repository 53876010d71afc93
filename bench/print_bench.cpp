// Times a 100-page printable table: laying it out, writing it to PDF through
// the painter routine of the preview, and filling the preview dialog.
//
//   print_bench [output.pdf]

#include "platform/print/paint.h"
#include "platform/print/preview.h"
#include "platform/print/print_table.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kPages = 100;
constexpr int kEntries = 30;           // entry rows a page
// Comes to 35, and serves both as the rows per page in the page setup and as the step from one
// page's first row to the next. The two must stay equal, or the title rows would drift away from
// the tops of the pages.
constexpr int kRowsAPage = kEntries + 5;  // title, heading, item line, header, entries, footer

// One line over all 8 columns.
void title_row(print::PrintTable& t, int row, const QString& text, int height, const QString& font, int size,
               int alignment) {
    // Once the row is merged, the text and the formats go to column 1 alone, the first cell of the
    // merged line.
    t.merge_cells(row, 1, 1, 8);
    t.set_cell_text(row, 1, text);
    t.set_row_height(row, 1, height);
    t.set_font_name(row, 1, 1, 1, font);
    t.set_font_size(row, 1, 1, 1, size);
    t.set_alignment(row, 1, 1, 1, alignment);
}

// A check-in roll: each page repeats its title rows and header, then 30 entry
// rows and a footer.
void lay_out(print::PrintTable& t) {
    using namespace print;
    PrintTable::reset_print_tables();
    // The settings are changed on a local object and reach the table only through set_page_setup.
    PrintPageSetup setup = t.get_page_setup();
    setup[PrintPageSetup::kMarginLeft] = 100;
    setup[PrintPageSetup::kMarginTop] = 160;
    setup[PrintPageSetup::kMarginRight] = 100;
    setup[PrintPageSetup::kMarginBottom] = 150;
    setup[PrintPageSetup::kRowsPerPage] = kRowsAPage;
    t.set_page_setup(setup);
    t.clear_table(0, 0);
    // 100 pages of 35 rows give 3,500, the last row the loop below writes.
    t.set_row_count(kPages * kRowsAPage);
    t.set_column_count(8);
    const int widths[] = {120, 400, 190, 110, 600, 150, 550, 200};
    for (int c = 0; c < 8; ++c) t.set_column_width(c + 1, 1, widths[c]);
    const char* headers[] = {"序号", "参赛编号", "姓名", "性别", "单位", "组别", "项目", "备注"};
    for (int p = 0; p < kPages; ++p) {
        // The rows before this page. For p = 2 it is 70: titles in rows 71 to 73, header in 74,
        // entries in 75 to 104, footer in 105.
        int r0 = p * kRowsAPage;
        title_row(t, r0 + 1, QStringLiteral("第十届青少年模型竞赛"), 90, QStringLiteral("黑体"), 60, 5);
        title_row(t, r0 + 2, QStringLiteral("检  录  单"), 120, QStringLiteral("黑体"), 90, 5);
        title_row(t, r0 + 3, QStringLiteral("项目：A01、弹射模型飞机         场地：             日期："), 90,
                  QStringLiteral("黑体"), 50, 4);
        for (int c = 0; c < 8; ++c) t.set_cell_text(r0 + 4, c + 1, QString::fromUtf8(headers[c]));
        t.set_row_height(r0 + 4, 1, 92);
        t.set_bold(r0 + 4, 1, 1, 8, 1);
        t.set_alignment(r0 + 4, 1, 1, 8, 5);
        t.set_borders(r0 + 4, 1, 1, 8, 63);
        for (int i = 1; i <= kEntries; ++i) {
            int r = r0 + 4 + i;
            // Numbers run on across pages: the first entry of p = 2 is 61.
            int n = p * kEntries + i;
            t.set_cell_text(r, 1, QString::number(n));
            // Pads n to ten digits, so each number has 18 characters; odd n become 男 and even n 女.
            t.set_cell_text(r, 2, QStringLiteral("11010520%1").arg(n, 10, 10, QLatin1Char('0')));
            t.set_cell_text(r, 3, QStringLiteral("张小明"));
            t.set_cell_text(r, 4, n % 2 ? QStringLiteral("男") : QStringLiteral("女"));
            t.set_cell_text(r, 5, QStringLiteral("北京市第%1中学").arg(n % 97 + 1));
            t.set_cell_text(r, 6, QStringLiteral("小学"));
            t.set_cell_text(r, 7, QStringLiteral("A01、弹射模型飞机"));
            t.set_row_height(r, 1, 92);
            t.set_font_size(r, 1, 1, 8, 41);
            t.set_alignment(r, 1, 1, 1, 5);
            t.set_alignment(r, 2, 1, 1, 4);
            // The arguments after row and column are a span in rows and columns, so this covers
            // columns 3 and 4 together.
            t.set_alignment(r, 3, 1, 2, 5);
            t.set_alignment(r, 5, 1, 1, 4);
            t.set_alignment(r, 6, 1, 1, 5);
            t.set_alignment(r, 7, 1, 1, 4);
            t.set_borders(r, 1, 1, 8, 63);
        }
        int footer = r0 + kRowsAPage;
        t.merge_cells(footer, 1, 1, 8);
        t.set_row_height(footer, 1, 180);
        t.set_cell_text(footer, 1,
                      QStringLiteral("选择顺序：1、类别码（01）→2、项目码（A01）→3、组别（小学）→4、单位（）→"
                                     "5、性别(男)→6、排序（1、组别/单位/性别/参赛编号)"));
    }
}

// Reads the time since the last start or restart without resetting it, so each phase has to
// restart the timer itself.
double seconds(QElapsedTimer& timer) { return timer.nsecsElapsed() / 1e9; }

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform when constructed. A platform already
    // set in the environment is kept, so the run can also use a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // Without an argument the PDF goes to the temporary folder, which is removed when main ends;
    // pass a path to keep the file.
    QString pdf = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.filePath("print_bench.pdf");

    print::PrintTable table;
    QElapsedTimer timer;
    timer.start();
    lay_out(table);
    double layout_s = seconds(timer);

    timer.restart();
    // The call to layout() falls inside the timed span, so its cost counts toward the PDF time.
    int pages = print::write_pdf(table.layout(), pdf);
    double pdf_s = seconds(timer);

    // The preview dialog as the program shows it, filled and closed at once.
    int preview_pages = 0;
    double preview_s = 0;
    print::DialogPreviewer previewer;
    // Takes the time first, so that counting the pages and closing the dialog are left out. If it
    // is not called, both results stay 0 and the exit code is 1. The reject lets the run go on
    // without a user.
    previewer.on_shown = [&](QPrintPreviewDialog& dialog) {
        preview_s = seconds(timer);
        if (auto* view = dialog.findChild<QPrintPreviewWidget*>()) preview_pages = view->pageCount();
        dialog.reject();
    };
    timer.restart();
    previewer.preview(table.layout(), nullptr);

    std::printf("rows %d, columns %d\n", table.get_row_count(), table.get_column_count());
    std::printf("lay out:        %.3f s\n", layout_s);
    std::printf("write PDF:      %.3f s, %d pages (%s)\n", pdf_s, pages, qPrintable(pdf));
    std::printf("open preview:   %.3f s, %d pages\n", preview_s, preview_pages);
    // Succeeds only when the PDF and the preview both have 100 pages, so a broken page layout
    // fails the run.
    return pages == kPages && preview_pages == kPages ? 0 : 1;
}
