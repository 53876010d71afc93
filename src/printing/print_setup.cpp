/*
 * Prepares a report's print table and lays out paged sheets in it. lay_out_sheet_entries walks the
 * entries, draws the heading where a page begins and hands each entry's row to a callback, which
 * can use format_sheet_entry_row and write_sheet_footer. prepare_print empties the table, so it
 * has to run before any layout.
 */
#include "printing/print_setup.h"

namespace printing {

void prepare_print(print::PrintTable& table, PrintMargins margins, int rows_per_page) {
    using S = print::PrintPageSetup;
    print::PrintTable::reset_print_tables();
    // Settings not assigned below keep the values read from the table here.
    S setup = table.get_page_setup();
    setup[S::kPaper] = S::kPaperA4;
    setup[S::kOrientation] = 0;
    setup[S::kMarginLeft] = margins.left;
    setup[S::kMarginTop] = margins.top;
    setup[S::kMarginRight] = margins.right;
    setup[S::kMarginBottom] = margins.bottom;
    setup[S::kFitting] = S::kFitPage;
    setup[S::kPlacement] = 0;
    setup[S::kRowsPerPage] = rows_per_page;
    setup[S::kQuality] = -2;
    table.set_page_setup(setup);
    table.clear_table(0, 0);
}

}  // namespace printing

namespace printing {

namespace {
enum Alignment { kLeft = 4, kCentred = 5 };
}

void lay_out_sheet_heading(print::PrintTable& t, int top, const SheetHeading& h) {
    const int columns = t.get_column_count();
    auto line = [&](int row, const QString& text, int height, int size, int alignment) {
        t.merge_cells(row, 1, 1, columns);
        t.set_cell_text(row, 1, text);
        t.set_row_height(row, 1, height);
        t.set_font_name(row, 1, 1, 1, QStringLiteral("黑体"));
        t.set_font_size(row, 1, 1, 1, size);
        t.set_alignment(row, 1, 1, 1, alignment);
    };
    line(top + 1, h.category_name, 90, 60, kCentred);
    line(top + 2, h.title, 120, 90, kCentred);
    line(top + 3, h.item_line, 90, 50, kLeft);
    // Surplus titles are dropped; with too few, the remaining cells get no text here but are still
    // ruled.
    for (int c = 0; c < columns && c < h.column_titles.size(); ++c) t.set_cell_text(top + 4, c + 1, h.column_titles[c]);
    t.set_row_height(top + 4, 1, 92);
    t.set_bold(top + 4, 1, 1, columns, 1);
    t.set_alignment(top + 4, 1, 1, columns, kCentred);
    t.set_borders(top + 4, 1, 1, columns, print::kBorderAll);
}

void lay_out_sheet_entries(print::PrintTable& t, int entries, const SheetHeading& heading,
                           const std::function<void(int row, int index, bool ends_page)>& write_entry) {
    for (int r = 1; r <= entries; ++r) {
        // Both come from the 1-based r: entry 31 gives p = 1 and m = 1, so top is 35 and its row
        // is 40.
        const int p = (r - 1) / kSheetRowsPerPage, m = (r - 1) % kSheetRowsPerPage + 1;
        const int top = kSheetTableRowsPerPage * p;
        if (m == 1) lay_out_sheet_heading(t, top, heading);
        // Four heading rows, 30 entries and one footer fill the 35 rows. With 32 entries, the last
        // lands on row 41 and ends its page early, leaving row 42 for the footer.
        write_entry(top + 4 + m, r - 1, m == kSheetRowsPerPage || r == entries);
    }
}

void format_sheet_entry_row(print::PrintTable& t, int row, int sized_columns) {
    t.set_row_height(row, 1, 92);
    t.set_alignment(row, 1, 1, 1, kCentred);
    t.set_alignment(row, 2, 1, 1, kLeft);
    t.set_alignment(row, 3, 1, 2, kCentred);
    t.set_alignment(row, 5, 1, 1, kLeft);
    t.set_alignment(row, 6, 1, 1, kCentred);
    t.set_font_size(row, 1, 1, sized_columns, 41);
    t.set_borders(row, 1, 1, t.get_column_count(), print::kBorderAll);
}

void write_sheet_footer(print::PrintTable& t, int row, const QString& text) {
    t.merge_cells(row, 1, 1, t.get_column_count());
    t.set_row_height(row, 1, 180);
    t.set_cell_text(row, 1, text);
}

}  // namespace printing
