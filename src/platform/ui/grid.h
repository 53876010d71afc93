#pragma once

#include "platform/db/rows.h"

#include <QBrush>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QTableView>

#include <functional>

// The grid for a category's entries or records, which may hold hundreds of
// thousands of rows: a table view over one compact store of cell texts
// (all texts in one buffer) with sparse per-cell states (locks, colours,
// alignment), instead of a widget item per cell. It offers the part of the
// table widget's interface the pages use, so that a cell reads and writes as
// an item would (`grid->item(r, c)->text()`), and row 0 is its header row as
// in every grid of the program.
namespace controls {

class Grid;
class GridModel;

// One cell of a grid, read and written through it: what Grid::item gives.
// It is false outside the grid; every cell inside it exists (empty until
// written).
class GridCell {
public:
    GridCell(const Grid* grid, int row, int column);
    GridCell(GridModel* model, int row, int column);

    explicit operator bool() const;
    // So that code written for items (`cell->setText(...)`) reads the same.
    const GridCell* operator->() const { return this; }

    int row() const { return row_; }
    int column() const { return column_; }

    QString text() const;
    void setText(const QString& text) const;
    QBrush background() const;
    void setBackground(const QBrush& brush) const;
    QBrush foreground() const;
    void setForeground(const QBrush& brush) const;
    int textAlignment() const;
    void setTextAlignment(int alignment) const;
    QFont font() const;
    void setFont(const QFont& font) const;
    Qt::ItemFlags flags() const;
    void setFlags(Qt::ItemFlags flags) const;

private:
    // A state of the cell by its model role, as the view reads it.
    QVariant value(int role) const;
    void set(int role, const QVariant& value) const;

    GridModel* model_;
    int row_;
    int column_;
};

class Grid : public QTableView {
    Q_OBJECT
public:
    explicit Grid(QWidget* parent = nullptr);

    int rowCount() const;
    void setRowCount(int rows);
    int columnCount() const;
    void setColumnCount(int columns);

    GridCell item(int row, int column) const { return GridCell(this, row, column); }
    // Every cell empty and plain again; the row and column counts stay.
    void clear();
    void insertRow(int row);
    void removeRow(int row);

    int currentRow() const;
    int currentColumn() const;
    void setCurrentCell(int row, int column);

    GridModel* store() const { return model_; }

signals:
    void currentCellChanged(int currentRow, int currentColumn, int previousRow, int previousColumn);
    void cellClicked(int row, int column);
    void cellDoubleClicked(int row, int column);
    // A cell's text or state changed (an edit, or the program writing a
    // cell); a fill announces its rows as inserted instead.
    void cellChanged(int row, int column);

private:
    GridModel* model_;
};

// Called for every cell a grid fill writes, after its text is set: the
// result row, the grid column and the cell. Locks, colours and alignment go
// here.
using GridCellFormat = std::function<void(const db::Row& row, int column, const GridCell& cell)>;

// Cuts the grid to its header row (leaving it with no current cell and no
// selection, as every fill does), then writes one grid row per result row
// (rows 1 to n), column i the text of columns[i]; an empty name leaves its
// column empty. Without a header the grid takes columns.size() columns. The
// rows are announced once, as one insertion.
void fill_grid(Grid* grid, const db::Rows& rows, const QStringList& columns, const GridCellFormat& format = {});

// Writes the header row (row 0) of a grid and sets its column count.
void set_grid_header(Grid* grid, const QStringList& captions);

}  // namespace controls
