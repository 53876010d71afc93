#pragma once

// The one painter routine of printable tables: the preview and the paper are
// drawn by it alike.

#include "platform/print/print_table.h"

#include <QFont>
#include <QSizeF>

#include <vector>

class QPrinter;

namespace print {

// The installed family a font name prints in: 黑体 and 宋体 map to the CJK
// fonts, the empty name to the default font; other names are asked for as
// they are.
QString installed_font_family(const QString& name);
// The font of a cell as drawn, in table units (tenths of a millimetre).
QFont cell_font(const CellFont& font);

// Rows a printed page shows, both ends included.
struct PageRows {
    int first = 1;
    int last = 0;
    bool operator==(const PageRows&) const = default;
};

// How the table falls onto pages of a printable area (in table units).
struct Pagination {
    double scale = 1.0;     // table units to paper tenths of a millimetre
    double x_offset = 0.0;  // from the left margin, in paper tenths of a millimetre
    std::vector<PageRows> pages;  // at least one page, empty for an empty table
};
Pagination paginate(const TableLayout& table, QSizeF printable);

// Sets paper, orientation, margins and resolution from the table's set-up.
void configure_printer(QPrinter& printer, const PrintPageSetup& setup);
// Paints every page on the printer, which must not be painting yet, using the
// page layout the printer holds now. Returns the number of pages.
int paint_table(const TableLayout& table, QPrinter& printer);

}  // namespace print
