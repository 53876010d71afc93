/*
 * Sizes a print table from the number of entries, then fills it page by page. The shared sheet
 * layout gets the heading texts and a callback; the callback writes one entry row, formats it and,
 * on a page's last entry, puts the footer beneath. The row count must therefore be set first, with
 * room for each page's heading, entries and footer.
 */
#include "printing/checkin_sheet_print.h"

#include "platform/db/gbk_length.h"
#include "printing/print_setup.h"
#include "printing/print_sheets.h"

namespace printing {

namespace {

constexpr int kColumns = 8;
constexpr int kItemBytes = 25;
enum Alignment { kLeft = 4 };

}  // namespace

// A part page costs its k entries plus 5 further rows, and an exact multiple adds no part page: 30
// entries give 35 rows, 65 give 2 * 35 + 5 + 5 = 80.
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
    prepare_print(t, {100, 160, 100, 150}, kSheetTableRowsPerPage);

    const int n = int(sheet.rows.size());
    t.set_row_count(sheet_table_rows(n));
    t.set_column_count(kColumns);
    const int widths[kColumns] = {120, 400, 190, 110, 600, 150, 550, 200};
    for (int c = 0; c < kColumns; ++c) t.set_column_width(c + 1, 1, widths[c]);

    const SheetHeading heading{sheet.choice.category_name, QStringLiteral("检  录  单"),
                               QStringLiteral("项目：") + sheet.choice.item_title +
                                   QStringLiteral("         场地：             日期："),
                               {QStringLiteral("序号"), QStringLiteral("参赛编号"), QStringLiteral("姓名"),
                                QStringLiteral("性别"), QStringLiteral("单位"), QStringLiteral("组别"),
                                QStringLiteral("项目"), QStringLiteral("备注")}};
    lay_out_sheet_entries(t, n, heading, [&](int row, int index, bool ends_page) {
        const QStringList& cells = sheet.rows[size_t(index)];
        for (int c = 0; c < kColumns; ++c) {
            QString text = c < cells.size() ? cells[c] : QString();
            // Index 6 is the item column; 25 bytes hold at most 12 two-byte characters.
            if (c == 6) text = db::cut_to_gbk_bytes(text, kItemBytes);
            t.set_cell_text(row, c + 1, text);
        }
        format_sheet_entry_row(t, row, kColumns);
        // Follows the row's common format, so that left alignment is the last one applied to the
        // item cell.
        t.set_alignment(row, 7, 1, 1, kLeft);
        if (ends_page) write_sheet_footer(t, row + 1, checkin_sheet_footer(sheet.choice));
    });
}

}  // namespace printing
