#pragma once

// The individual and team results exports: the rows of the individual
// results grid, each with the item's category code, code and name, into the
// score sheet template; the team export adds each row's own team values.

#include "awards/award_lists.h"
#include "export/excel_export.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace awards {

// The item row (wq_mxxm) written into every sheet row; empty texts when it
// could not be read.
struct ExportedItem {
    QString lbdm, mxxm, xmmc;
};

// The team values of one score record, as the sheet shows them: integers as
// decimal text, the two sums as the shortest text of their 4-byte real.
struct TeamValues {
    QString ttpm, ttcj1, ttcj2, ttmch;
};

// The team values of an item's records by account and participant number,
// matched as the server compares the key (letter case and trailing blanks
// aside).
class TeamValuesByRecord {
public:
    void add(const QString& account, const QString& number, TeamValues values);
    // Nothing when the item has no such record (deleted after the grid was
    // filled, or a number edited in the grid).
    std::optional<TeamValues> find(const QString& account, const QString& number) const;

private:
    static QString key(const QString& account, const QString& number);
    QHash<QString, TeamValues> values_;
};

// Grid widths the sheet can take: 2 to 16 score columns, 11 to 25 columns.
constexpr int kFewestExportColumns = 11;
constexpr int kMostExportColumns = 25;
// Up to this width the four team values still fit the 18 score columns.
constexpr int kMostTeamExportColumns = 21;

// The sheet columns and rows of the export of a grid. With `team` the rows
// of grids 11 to 21 columns wide carry the four team values after the award
// name (empty for a row without its record). A grid of another width gives a
// first row the workbook refuses, and a "序号" that is no number fails its
// row: the export stops there with "导出数据失败！" and writes no file.
exports::ExportRequest result_rows(const GridSnapshot& grid, const ExportedItem& item,
                                   const TeamValuesByRecord* team = nullptr);

}  // namespace awards
