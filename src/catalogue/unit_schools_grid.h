#pragma once

#include "platform/db/rows.h"

#include <QStringList>

#include <vector>

class QTableWidget;

namespace catalogue {

// The grids that list the registration forms of the schools at a designated
// unit: a running number, the school, its group, its contacts and counts,
// and a last row "合计" with the sums of the counted columns.
struct SchoolsGridColumn {
    QString header;
    int width;
    QString column;  // the result column shown; empty for the running number
};

// Empties the grid and writes its header row and widths.
void setup_schools_grid_header(QTableWidget* grid, const std::vector<SchoolsGridColumn>& columns);

// Rows 1..n from the result (a group code shows as its name, any other value
// as stored), then row n + 1: "合计" and the sums of the summed columns
// (grid column indexes). The header must be set up.
void fill_schools_grid(QTableWidget* grid, const db::Rows& rows, const std::vector<SchoolsGridColumn>& columns,
                       const std::vector<int>& summed);

}  // namespace catalogue
