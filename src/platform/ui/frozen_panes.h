#pragma once

class QTableWidget;

namespace controls {

// Keeps the first `rows` rows and the first `columns` columns of a grid in
// view while the rest scrolls under them, as a spreadsheet's frozen panes
// do. The frozen parts are views of the grid's own cells (same items, same
// selection and current cell), laid over its edges: their column widths,
// hidden columns and row heights follow the grid's, and a double-click on
// them is the grid's double-click. Call once, after the grid is built.
void freeze_panes(QTableWidget* grid, int rows, int columns);

}  // namespace controls
