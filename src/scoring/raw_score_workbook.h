#pragma once

#include "export/excel_export.h"
#include "platform/workbook/workbook.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace controls {
class Grid;
}

// The raw-score workbook of the score-entry grid: what the export writes of
// the grid, and how a workbook of that layout is read back into it.
namespace scoring {

// The item's codes and name as its record holds them; empty when the record
// was not found.
struct RawScoreItem {
    QString lbdm, mxxm, xmmc;
};

// The sheet columns and rows of the grid's export: 序号 as a number, the
// identity columns, the item's codes and name, then 成绩1..成绩k from the k
// score columns (k = the grid's column count minus 7, 1..10; no score columns
// otherwise). The hidden account column is never exported.
exports::ExportRequest raw_score_sheet(const controls::Grid* grid, const RawScoreItem& item);

// A score read from the workbook as the grid shows it: the shortest text of
// the 4-byte real (model::score_text), empty when its absolute value is not
// above 1e-7. A score beyond a 4-byte real's range stops the import.
QString imported_score_text(double value);

// One record of the workbook to be written into the grid.
struct ImportRecord {
    QString participant;  // 参赛编号, compared byte for byte
    QStringList scores;   // the N cell texts
};

// What a workbook of raw scores asks of the grid, checked over the whole
// sheet before anything is written.
struct ImportPlan {
    // The fault that stops the import before anything is written (names the
    // sheet row and column); empty when the sheet is sound.
    QString fault;
    // The records to write, in sheet order, up to the first one that names
    // another category or item.
    std::vector<ImportRecord> records;
    // A record named another category or item: the records before it are
    // written, then the import fails.
    bool other_codes = false;
};

// Reads the records of a sheet in the score-import layout for the page's
// category, item and raw-score count n. Whole numbers in 参赛编号 and in the
// code cells read as their digits; a score may be a number or the text of
// one (the export writes texts), and an empty cell gives an empty text.
// Records whose cells are all empty are skipped.
ImportPlan plan_score_import(const workbook::Table& sheet, const QString& category, const QString& item, int n);

}  // namespace scoring
