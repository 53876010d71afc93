#pragma once

// The printed check-in sheet of one item: per page the category, the title,
// the item line with blanks for venue and date, the column titles, up to 30
// entry rows and a footer naming the choices the list was loaded with.
// A4 portrait, 35 table rows a page.

#include "platform/print/print_table.h"
#include "printing/entry_sheet_list.h"
#include "printing/print_setup.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace printing {

struct CheckinSheetPrint {
    SheetChoice choice;               // what the grid was loaded with
    std::vector<QStringList> rows;    // grid columns 0 to 7 of each data row
};

// Table rows of a sheet of n entries: full pages of 35, a last page of k + 5,
// five empty rows for none.
int sheet_table_rows(int n);

QString checkin_sheet_footer(const SheetChoice& choice);

void lay_out_checkin_sheet(print::PrintTable& table, const CheckinSheetPrint& sheet);

}  // namespace printing
