#pragma once

#include "platform/print/print_table.h"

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
