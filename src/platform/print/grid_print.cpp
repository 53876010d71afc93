/*
 * Copies the shown columns of a table widget into a print table, then opens the preview. The
 * columns are picked first because their number sizes the table; the title row, the row and column
 * sizes and the cell contents follow. Grid indexes start at 0 and table indexes at 1, and the
 * title pushes the grid down one more row.
 */
#include "platform/print/grid_print.h"

#include <QTableWidget>

#include <cmath>
#include <vector>

namespace print {

namespace {

// Screen pixels (96 to the inch) to the table's tenths of a millimetre.
int tenths_of_mm(double pixels) { return int(std::lround(pixels * 254.0 / 96.0)); }
// Points to the character height the table measures fonts by.
int character_height(int points) { return int(std::lround(points * 254.0 / 72.0)); }

constexpr int kTitleRowHeight = 90;
constexpr int kGridRowHeight = 60;

}  // namespace

void lay_out_grid(PrintTable& table, const QTableWidget& grid, const GridTitle& title) {
    std::vector<int> shown;
    for (int c = 0; c < grid.columnCount(); ++c)
        if (!grid.isColumnHidden(c) && grid.columnWidth(c) > 0) shown.push_back(c);
    // With grid columns 0 and 2 shown, grid column 2 fills table column 2, so a hidden column
    // leaves no gap.
    const int columns = int(shown.size());
    const int rows = grid.rowCount() + 1;

    // At least one column is kept, so the title has a cell even when no grid column is shown.
    table.clear_table(rows, std::max(columns, 1));
    PrintPageSetup setup;
    setup[PrintPageSetup::kPlacement] = PrintPageSetup::kCentred;
    // Zero sets no fixed row count, so paginate breaks pages by height alone.
    setup[PrintPageSetup::kRowsPerPage] = 0;
    table.set_page_setup(setup);

    table.merge_cells(1, 1, 1, std::max(columns, 1));
    table.set_cell_text(1, 1, title.text);
    table.set_font_name(1, 1, 1, 1, title.font_name);
    // Twelve points become 12 * 254 / 72, rounded to 42 tenths of a millimetre.
    table.set_font_size(1, 1, 1, 1, character_height(title.font_points));
    table.set_alignment(1, 1, 1, 1, kAlignHCentre | kAlignVCentre);
    table.set_row_height(1, 1, kTitleRowHeight);
    if (columns == 0) return;

    table.set_row_height(2, rows - 1, kGridRowHeight);
    for (int i = 0; i < columns; ++i) table.set_column_width(i + 1, 1, tenths_of_mm(grid.columnWidth(shown[i])));
    table.set_borders(2, 1, rows - 1, columns, kBorderAll);
    table.set_alignment(2, 1, 1, columns, kAlignHCentre | kAlignVCentre);
    for (int r = 0; r < grid.rowCount(); ++r) {
        for (int i = 0; i < columns; ++i) {
            const QTableWidgetItem* item = grid.item(r, shown[i]);
            // A cell without an item stays empty but keeps its borders.
            if (!item) continue;
            int row = r + 2, column = i + 1;
            table.set_cell_text(row, column, item->text());
            QBrush text = item->foreground();
            // An unset brush leaves the table's own colour in place.
            if (text.style() != Qt::NoBrush) table.set_text_colour(row, column, 1, 1, text.color());
            QBrush fill = item->background();
            if (fill.style() != Qt::NoBrush) table.set_background_colour(row, column, 1, 1, fill.color());
        }
    }
}

void print_grid(QTableWidget& grid, const GridTitle& title) {
    PrintTable table;
    lay_out_grid(table, grid, title);
    table.print_with_preview(&grid);
}

}  // namespace print
