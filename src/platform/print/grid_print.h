#pragma once

// Grids that print themselves: a whole on-screen grid laid out as a print
// table under one title line, with the grid's column widths, texts, text
// colours and fills, then shown in the print preview. The page set-up is the
// print's own (A4, portrait, centred, 10 mm margins, shrunk to the page's
// width when wider).

#include "platform/print/print_table.h"

#include <QString>

class QTableWidget;
class QWidget;

namespace print {

struct GridTitle {
    QString text;
    QString font_name = QStringLiteral("黑体");
    int font_points = 12;
};

// Row 1 of the table is the title, across the grid's shown columns; rows 2
// on are the grid's rows from row 0 (its header row). Hidden and zero-width
// columns are left out.
void lay_out_grid(PrintTable& table, const QTableWidget& grid, const GridTitle& title);

// Lays the grid out and shows the preview; the grid is its parent window.
void print_grid(QTableWidget& grid, const GridTitle& title);

}  // namespace print
