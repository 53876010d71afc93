/*
 * Copies result-row texts into lists, combos and grids and works out which page of rows to show.
 * The list and grid fills drop the choice through clear_choice while the old rows are still there,
 * so no on_choice handler runs for rows going away. Pager only does arithmetic and touches no
 * control.
 */
#include "platform/ui/fill.h"

#include "platform/ui/choice.h"

#include <QComboBox>
#include <QListWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <cmath>

namespace controls {

namespace {

QString joined(const db::Row& row, const QStringList& columns, const QString& separator) {
    QStringList texts;
    for (const QString& c : columns) texts << row.text(c);
    return texts.join(separator);
}

}  // namespace

void add_rows(QTreeWidget* list, const db::Rows& rows, const QStringList& columns) {
    for (const db::Row& row : rows) {
        QStringList texts;
        for (const QString& c : columns) texts << row.text(c);
        new QTreeWidgetItem(list, texts);
    }
}

void fill_list(QTreeWidget* list, const db::Rows& rows, const QStringList& columns, const QStringList& first_row) {
    clear_choice(list);
    list->clear();
    if (!first_row.isEmpty()) new QTreeWidgetItem(list, first_row);
    add_rows(list, rows, columns);
    // clear() resets the model, which undoes the mark that keeps a focus-in from making the first
    // row current, so the choice is cleared a second time.
    clear_choice(list);
}

void fill_combo(QComboBox* combo, const db::Rows& rows, const QStringList& columns, const QString& separator,
                const QString& first_entry) {
    combo->clear();
    if (!first_entry.isEmpty()) combo->addItem(first_entry);
    for (const db::Row& row : rows) combo->addItem(joined(row, columns, separator));
}

void fill_list(QListWidget* list, const db::Rows& rows, const QStringList& columns, const QString& separator,
               const QString& first_entry) {
    clear_choice(list);
    list->clear();
    if (!first_entry.isEmpty()) list->addItem(first_entry);
    for (const db::Row& row : rows) list->addItem(joined(row, columns, separator));
    clear_choice(list);
}

void set_grid_header(QTableWidget* grid, const QStringList& captions) {
    if (grid->rowCount() < 1) grid->setRowCount(1);
    grid->setColumnCount(int(captions.size()));
    for (int c = 0; c < captions.size(); ++c) grid->setItem(0, c, new QTableWidgetItem(captions[c]));
}

void fill_grid(QTableWidget* grid, const db::Rows& rows, const QStringList& columns, const CellFormat& format) {
    // Before the rows go: Qt would move a current cell in them to row 0.
    clear_choice(grid);
    grid->setRowCount(1);
    // Only widens: columns the header already has beyond the filled ones stay.
    if (grid->columnCount() < columns.size()) grid->setColumnCount(int(columns.size()));
    grid->setRowCount(rows.row_count() + 1);
    int r = 1;
    for (const db::Row& row : rows) {
        for (int c = 0; c < columns.size(); ++c) {
            // A column without a name still gets an empty cell, so format runs for it too.
            auto* cell = new QTableWidgetItem(columns[c].isEmpty() ? QString() : row.text(columns[c]));
            grid->setItem(r, c, cell);
            if (format) format(row, c, cell);
        }
        ++r;
    }
}

void Pager::reset(int row_total) {
    page_ = 1;
    // Rounds up: 41 rows at 20 a page give (41 + 19) / 20 = 3 pages, 40 rows give 2.
    page_count_ = row_total <= 0 ? 0 : (row_total + page_size_ - 1) / page_size_;
}

bool Pager::first() {
    if (page_count_ < 1 || page_ == 1) return false;
    page_ = 1;
    return true;
}

bool Pager::previous() {
    if (page_ < 2) return false;
    --page_;
    return true;
}

bool Pager::next() {
    // With no rows the page is 1 and the count 0, so this refuses as well.
    if (page_ >= page_count_) return false;
    ++page_;
    return true;
}

bool Pager::last() {
    if (page_count_ < 1 || page_ == page_count_) return false;
    page_ = page_count_;
    return true;
}

bool Pager::go_to(const QString& typed) {
    double x = db::Rows::to_real(typed);
    // With 5 pages, 2.9 goes to page 2 and 5.5 is refused; typing the current page again returns
    // true, unlike first() and last().
    if (x > page_count_ + 1e-7 || x < 1) return false;
    page_ = int(std::trunc(x));
    return true;
}

}  // namespace controls
