/*
 * Sets up and fills a grid from one list of column descriptions, whose order fixes the grid's
 * column indexes. The header is written first, then the fill adds the result rows and a totals row
 * beneath them. Both calls need the same list, or values land under the wrong headings.
 */
#include "catalogue/unit_schools_grid.h"

#include "model/code_tables.h"
#include "platform/ui/controls.h"

#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>

namespace catalogue {

void setup_schools_grid_header(QTableWidget* grid, const std::vector<SchoolsGridColumn>& columns) {
    controls::clear_grid(grid);
    QStringList headers;
    for (const SchoolsGridColumn& c : columns) headers << c.header;
    controls::set_grid_header(grid, headers);
    for (int i = 0; i < int(columns.size()); ++i) grid->setColumnWidth(i, columns[size_t(i)].width);
    grid->verticalHeader()->setDefaultSectionSize(20);
}

void fill_schools_grid(QTableWidget* grid, const db::Rows& rows, const std::vector<SchoolsGridColumn>& columns,
                       const std::vector<int>& summed) {
    QStringList names;
    for (const SchoolsGridColumn& c : columns) names << c.column;
    // These positions are fixed: column 0 must be the running number and column 2 the group, whose
    // code is read from "zb" whatever the list names there.
    controls::fill_grid(grid, rows, names, [](const db::Row& row, int column, QTableWidgetItem* cell) {
        if (column == 0) cell->setText(QString::number(row.index() + 1));
        if (column == 2) {
            QString name = model::group_code::name_of(row.integer("zb"));
            if (!name.isEmpty()) cell->setText(name);
        }
    });
    // The old row count is the index of the new last row: a header and three results make 4, so
    // the totals go to row 4.
    int total_row = grid->rowCount();
    grid->setRowCount(total_row + 1);
    grid->setItem(total_row, 0, new QTableWidgetItem(QStringLiteral("合计")));
    for (int column : summed) {
        qint64 sum = 0;
        // Each index in summed must lie within the column list and name a result column. With no
        // result rows the sum shows as 0.
        for (const db::Row& row : rows) sum += row.integer(names[column]);
        grid->setItem(total_row, column, new QTableWidgetItem(QString::number(sum)));
    }
}

}  // namespace catalogue
