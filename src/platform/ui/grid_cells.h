#pragma once

#include <QColor>
#include <QString>

class QTableView;
class QTableWidget;
class QTableWidgetItem;

// Cell states of the program's editable grids (row 0 the header row): locked
// cells that neither typing nor pasting changes, background colours, hidden
// columns, and a header row and first columns that stay in place while the
// rest scrolls.
namespace controls {

class Grid;
class GridCell;

// The cell at (row, column), made (empty) when the grid has none there yet.
QTableWidgetItem* cell_at(QTableWidget* grid, int row, int column);

void lock_cell(QTableWidget* grid, int row, int column);
bool is_cell_locked(const QTableWidget* grid, int row, int column);
// Locks columns first..last of one row and gives them the background.
void lock_cells(QTableWidget* grid, int row, int first, int last, const QColor& background);
void set_cell_background(QTableWidget* grid, int row, int column, const QColor& background);

// The same for the compact grid, whose cells all exist.
GridCell cell_at(Grid* grid, int row, int column);
void lock_cell(Grid* grid, int row, int column);
bool is_cell_locked(const Grid* grid, int row, int column);
void lock_cells(Grid* grid, int row, int first, int last, const QColor& background);
void set_cell_background(Grid* grid, int row, int column, const QColor& background);

// A column that holds data but shows nothing (width 0).
void hide_column(QTableView* grid, int column);

// Keeps the first `rows` rows and the first `columns` columns in view while
// the grid scrolls; 0 and 0 remove the frozen panes.
void freeze_panes(QTableView* grid, int rows, int columns);
int frozen_rows(const QTableView* grid);
int frozen_columns(const QTableView* grid);

}  // namespace controls
