#include "printing/checkin_sheet_print.h"

#include "printing/print_sheets.h"

namespace printing {

namespace {

constexpr int kColumns = 8;
constexpr int kItemBytes = 25;
enum Alignment { kLeft = 4, kCentred = 5 };

}  // namespace

int sheet_table_rows(int n) {
    if (n <= 0) return 5;
    const int full = n / kSheetRowsPerPage, k = n % kSheetRowsPerPage;
    return kSheetTableRowsPerPage * full + (k > 0 ? k + 5 : 0);
}

QString checkin_sheet_footer(const SheetChoice& c) {
    return QStringLiteral("选择顺序：1、类别码（") + c.category_code + QStringLiteral("）→2、项目码（") + c.item_code +
           QStringLiteral("）→3、组别（") + c.group_name + QStringLiteral("）→4、单位（") + c.school_text +
           QStringLiteral("）→5、性别（") + c.sex_name + QStringLiteral(")→6、排序（") + c.sort_text +
           QStringLiteral(")");
}

void lay_out_checkin_sheet(print::PrintTable& t, const CheckinSheetPrint& sheet) {
    using S = print::PrintPageSetup;
    print::PrintTable::reset_print_tables();
    S setup = t.get_page_setup();
    setup[S::kPaper] = S::kPaperA4;
    setup[S::kOrientation] = 0;
    setup[S::kMarginLeft] = 100;
    setup[S::kMarginTop] = 160;
    setup[S::kMarginRight] = 100;
    setup[S::kMarginBottom] = 150;
    setup[S::kFitting] = S::kFitPage;
    setup[S::kPlacement] = 0;
    setup[S::kRowsPerPage] = kSheetTableRowsPerPage;
    setup[S::kQuality] = -2;
    t.set_page_setup(setup);
    t.clear_table(0, 0);

    const int n = int(sheet.rows.size());
    t.set_row_count(sheet_table_rows(n));
    t.set_column_count(kColumns);
    const int widths[kColumns] = {120, 400, 190, 110, 600, 150, 550, 200};
    for (int c = 0; c < kColumns; ++c) t.set_column_width(c + 1, 1, widths[c]);

    const QString titles[kColumns] = {QStringLiteral("序号"), QStringLiteral("参赛编号"), QStringLiteral("姓名"),
                                      QStringLiteral("性别"), QStringLiteral("单位"),     QStringLiteral("组别"),
                                      QStringLiteral("项目"), QStringLiteral("备注")};
    auto heading = [&](int row, const QString& text, int height, int size, int alignment) {
        t.merge_cells(row, 1, 1, kColumns);
        t.set_cell_text(row, 1, text);
        t.set_row_height(row, 1, height);
        t.set_font_name(row, 1, 1, 1, QStringLiteral("黑体"));
        t.set_font_size(row, 1, 1, 1, size);
        t.set_alignment(row, 1, 1, 1, alignment);
    };
    for (int r = 1; r <= n; ++r) {
        const int p = (r - 1) / kSheetRowsPerPage, m = (r - 1) % kSheetRowsPerPage + 1;
        const int top = kSheetTableRowsPerPage * p;
        if (m == 1) {
            heading(top + 1, sheet.choice.category_name, 90, 60, kCentred);
            heading(top + 2, QStringLiteral("检  录  单"), 120, 90, kCentred);
            heading(top + 3,
                    QStringLiteral("项目：") + sheet.choice.item_title +
                        QStringLiteral("         场地：             日期："),
                    90, 50, kLeft);
            for (int c = 0; c < kColumns; ++c) t.set_cell_text(top + 4, c + 1, titles[c]);
            t.set_row_height(top + 4, 1, 92);
            t.set_bold(top + 4, 1, 1, kColumns, 1);
            t.set_alignment(top + 4, 1, 1, kColumns, kCentred);
            t.set_borders(top + 4, 1, 1, kColumns, print::kBorderAll);
        }
        const int row = top + 4 + m;
        const QStringList& cells = sheet.rows[size_t(r - 1)];
        for (int c = 0; c < kColumns; ++c) {
            QString text = c < cells.size() ? cells[c] : QString();
            if (c == 6) text = cut_to_gbk_bytes(text, kItemBytes);
            t.set_cell_text(row, c + 1, text);
        }
        t.set_row_height(row, 1, 92);
        t.set_alignment(row, 1, 1, 1, kCentred);
        t.set_alignment(row, 2, 1, 1, kLeft);
        t.set_alignment(row, 3, 1, 2, kCentred);
        t.set_alignment(row, 5, 1, 1, kLeft);
        t.set_alignment(row, 6, 1, 1, kCentred);
        t.set_alignment(row, 7, 1, 1, kLeft);
        t.set_font_size(row, 1, 1, kColumns, 41);
        t.set_borders(row, 1, 1, kColumns, print::kBorderAll);
        if (m == kSheetRowsPerPage || r == n) {
            t.merge_cells(row + 1, 1, 1, kColumns);
            t.set_row_height(row + 1, 1, 180);
            t.set_cell_text(row + 1, 1, checkin_sheet_footer(sheet.choice));
        }
    }
}

}  // namespace printing
