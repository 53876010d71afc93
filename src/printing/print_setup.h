#pragma once

#include "platform/print/print_table.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace printing {

struct PrintMargins {
    int left, top, right, bottom;
};

// The preparation every report print of the page starts with: every table
// reset, this table's page set-up read and given A4 portrait, the margins,
// page fitting, placement at the left margin, the rows a page (0: breaks
// where a page is full) and low print quality, written back; the table then
// emptied.
void prepare_print(print::PrintTable& table, PrintMargins margins, int rows_per_page);

}  // namespace printing

namespace printing {

// The four rows a sheet page starts with: the category (黑体 60, centred),
// the sheet's title (黑体 90, centred) and the item line (黑体 50, left),
// each one cell across all columns, then the column titles, bold, centred
// and ruled.
struct SheetHeading {
    QString category_name;
    QString title;
    QString item_line;
    QStringList column_titles;  // one per column
};
void lay_out_sheet_heading(print::PrintTable& table, int top, const SheetHeading& heading);

// A sheet's pages: up to 30 entries each, 35 table rows a page.
inline constexpr int kSheetRowsPerPage = 30;
inline constexpr int kSheetTableRowsPerPage = 35;

// Lays out a sheet's entries page by page, each page starting with the
// heading: write_entry gets each entry's table row, its index (from 0) and
// whether it ends its page (the page's footer goes in the row after it).
void lay_out_sheet_entries(print::PrintTable& table, int entries, const SheetHeading& heading,
                           const std::function<void(int row, int index, bool ends_page)>& write_entry);

// An entry row of a sheet: 92 high, its first six columns aligned as the
// running number, participant number, name, sex, school and group are, the
// first `sized_columns` in size 41, every column ruled.
void format_sheet_entry_row(print::PrintTable& table, int row, int sized_columns);

// A page's footer: one cell across all columns, 180 high.
void write_sheet_footer(print::PrintTable& table, int row, const QString& text);

}  // namespace printing
