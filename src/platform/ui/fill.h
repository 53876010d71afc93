#pragma once

#include "platform/db/rows.h"

#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QListWidget;
class QTableWidget;
class QTableWidgetItem;
class QTreeWidget;
class QTreeWidgetItem;

// Filling lists, combos and grids from result rows by column names. Each
// fill empties the control first; a failed statement leaves it empty (or
// holding only its first entry). A filled list or grid has no current row
// and no selection: the user has chosen nothing in it yet.
namespace controls {

// One row per result row in a report-style list, its cells the named
// columns' texts, after an optional first row (for example {"0", "全部"}).
void fill_list(QTreeWidget* list, const db::Rows& rows, const QStringList& columns,
               const QStringList& first_row = {});
// Appends one row per result row, as fill_list does, without emptying.
void add_rows(QTreeWidget* list, const db::Rows& rows, const QStringList& columns);

// One entry per result row, its text the named columns' texts joined by the
// separator (for example "lbdm.lbmc"), after an optional first entry ("全部").
void fill_combo(QComboBox* combo, const db::Rows& rows, const QStringList& columns,
                const QString& separator = QStringLiteral("."), const QString& first_entry = {});
void fill_list(QListWidget* list, const db::Rows& rows, const QStringList& columns,
               const QString& separator = QStringLiteral("."), const QString& first_entry = {});

// Writes the header row (row 0) of a grid and sets its column count.
void set_grid_header(QTableWidget* grid, const QStringList& captions);

// Called for every cell a grid fill writes, after its text is set: the
// result row, the grid column and the cell. Locks, colours and alignment go
// here.
using CellFormat = std::function<void(const db::Row& row, int column, QTableWidgetItem* cell)>;
// Cuts the grid to its header row, then writes one grid row per result row
// (rows 1 to n), column i the text of columns[i]; an empty name leaves its
// column empty. Without a header the grid takes columns.size() columns.
void fill_grid(QTableWidget* grid, const db::Rows& rows, const QStringList& columns, const CellFormat& format = {});

// Fixed-size pages over a list of rows: the current page (from 1) and the
// page count (0 when there are no rows). Moves that the bounds refuse return
// false and change nothing.
class Pager {
public:
    explicit Pager(int page_size) : page_size_(page_size) {}
    // Resumes a page and page count kept elsewhere (state shared by pages).
    Pager(int page_size, int page, int page_count) : page_size_(page_size), page_(page), page_count_(page_count) {}

    // Page 1 of ceil(row_total / page_size) pages.
    void reset(int row_total);

    int page() const { return page_; }
    int page_count() const { return page_count_; }
    int page_size() const { return page_size_; }

    bool first();
    bool previous();  // only from page 2
    bool next();      // only below the page count
    bool last();
    // A typed page number: text that is no number reads as 0; refused below 1
    // or above the page count (by more than 1e-7); otherwise truncated.
    bool go_to(const QString& typed);

    // The rows of the current page: skip offset(), take page_size().
    int offset() const { return (page_ - 1) * page_size_; }
    // The running number of row i (from 1) of the current page.
    int running_number(int row) const { return offset() + row; }
    // The page and the page count as the page boxes show them.
    QString page_text() const { return QString::number(page_); }
    QString page_count_text() const { return QString::number(page_count_); }

private:
    int page_size_;
    int page_ = 1;
    int page_count_ = 0;
};

}  // namespace controls
