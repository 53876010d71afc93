/*
 * Turns the score-entry grid into a workbook request and reads a workbook with the same column
 * titles back as a list of records to write. The reading side checks the titles first, then
 * converts each row cell by cell. A converter that fails puts the sheet row and column into the
 * plan's fault and returns nothing, and the plan goes back at once. Neither direction changes the
 * grid. The caller has to look at the fault before the records, since records gathered ahead of a
 * fault stay in the plan.
 */
#include "scoring/raw_score_workbook.h"

#include "model/score_values.h"
#include "platform/db/column_limits.h"

#include "scoring/score_entry_page.h"
#include "scoring/score_records.h"

#include "platform/ui/grid.h"

#include <cmath>
#include <optional>

namespace scoring {

namespace {

const QString kParticipant = QStringLiteral("参赛编号");
const QString kCategory = QStringLiteral("竞赛类别");
const QString kItem = QStringLiteral("项目");

// Takes an index from 0 while the sheet's titles count from 1: index 0 gives 成绩1.
QString score_column(int i) { return QStringLiteral("成绩%1").arg(i + 1); }

QString cell_text(const controls::Grid* grid, int r, int c) { return grid->item(r, c)->text(); }

// Sheet row of record r: the header is row 1.
QString place_of(int r, const QString& column) {
    // Records count from 0 below the header, so record 0 is named as row 2.
    return QStringLiteral("Sheet1第%1行“%2”列").arg(r + 2).arg(column);
}

// A text cell as it stands; a whole number as its digits, as long as a
// double still holds every digit (15).
std::optional<QString> code_text(const workbook::Cell& cell, int r, const QString& column, QString* fault) {
    switch (cell.kind) {
    case workbook::Cell::Kind::Empty: return QString();
    case workbook::Cell::Kind::Text: return cell.text;
    case workbook::Cell::Kind::Number: break;
    }
    const double v = cell.number;
    // 999999999999999 still passes; 1e15, NaN and infinity are refused. The test has to come
    // before the conversion to qint64 below, which is undefined for NaN, infinity and values
    // beyond its range.
    if (!std::isfinite(v) || std::fabs(v) >= 1e15) {
        *fault = place_of(r, column) + QStringLiteral("是超过15位的数字，其数字已不完整，请以文本存放");
        return std::nullopt;
    }
    if (v != std::trunc(v)) {
        *fault = place_of(r, column) + QStringLiteral("是带小数的数字，不是编号");
        return std::nullopt;
    }
    return QString::number(qint64(v));
}

std::optional<QString> score_cell_text(const workbook::Cell& cell, int r, const QString& column, QString* fault) {
    std::optional<double> v;
    switch (cell.kind) {
    case workbook::Cell::Kind::Empty: return QString();
    case workbook::Cell::Kind::Number:
        // A NaN or infinite number leaves v unset and is reported below, just like a text that is
        // no number.
        if (std::isfinite(cell.number)) v = cell.number;
        break;
    case workbook::Cell::Kind::Text:
        if (cell.text.trimmed().isEmpty()) return QString();
        v = parse_score(cell.text);
        break;
    }
    if (!v) {
        *fault = place_of(r, column) + QStringLiteral("不是数字");
        return std::nullopt;
    }
    // Scores are 4-byte reals: one beyond their range would be stored by
    // the upload and then break every computation over the item.
    if (QString why = db::real4_fault(*v); !why.isEmpty()) {
        *fault = place_of(r, column) + why;
        return std::nullopt;
    }
    return imported_score_text(*v);
}

bool all_empty(const workbook::Table& sheet, int r) {
    for (int c = 0; c < sheet.header().size(); ++c)
        if (sheet.cell(r, c).kind != workbook::Cell::Kind::Empty) return false;
    return true;
}

}  // namespace

exports::ExportRequest raw_score_sheet(const controls::Grid* grid, const RawScoreItem& item) {
    exports::ExportRequest request;
    request.workbook_template = exports::WorkbookTemplate::ScoreEntrySheet;
    // With 12 grid columns k is 12 - 7 = 5, and 成绩1 to 成绩5 come from grid columns 6 to 10.
    int k = grid->columnCount() - ScoreEntryPage::kNonScoreColumns;
    if (!is_valid_score_count(k)) k = 0;
    request.columns = QStringList{QStringLiteral("序号"), kParticipant,      QStringLiteral("姓名"),
                                  QStringLiteral("性别"), QStringLiteral("学校"), QStringLiteral("组别"),
                                  kCategory,              kItem,              QStringLiteral("项目名称")};
    for (int i = 0; i < k; ++i) request.columns << score_column(i);
    // Grid row 0 is the header. The values are pushed in the order of request.columns, so a column
    // added there needs its value at the same place here.
    for (int r = 1; r < grid->rowCount(); ++r) {
        exports::ExportRow row;
        const QString number = cell_text(grid, r, 0);
        bool is_number = false;
        const double n = number.toDouble(&is_number);
        row.push_back(is_number ? workbook::Value(n) : workbook::Value(number));
        for (int c = ScoreEntryPage::kNumberColumn; c <= ScoreEntryPage::kGroupColumn; ++c)
            row.push_back(cell_text(grid, r, c));
        row.push_back(item.lbdm);
        row.push_back(item.mxxm);
        row.push_back(item.xmmc);
        for (int i = 0; i < k; ++i) row.push_back(cell_text(grid, r, ScoreEntryPage::kFirstScoreColumn + i));
        request.rows.push_back(std::move(row));
    }
    return request;
}

QString imported_score_text(double value) {
    // The comparison is made in 4-byte precision: 0.0000001 rounds to the limit itself and gives
    // an empty text, as 0 does, while 0.5 gives its score text.
    return std::fabs(float(value)) > 1e-7f ? model::score_text(value) : QString();
}

ImportPlan plan_score_import(const workbook::Table& sheet, const QString& category, const QString& item, int n) {
    ImportPlan plan;
    QStringList needed{kParticipant, kCategory, kItem};
    for (int i = 0; i < n; ++i) needed << score_column(i);
    for (const QString& name : needed) {
        // Names the first missing title, in the order of needed. The lookups by column name below
        // rely on all of them being there.
        if (sheet.column(name) < 0) {
            plan.fault = QStringLiteral("Sheet1第1行没有“%1”列").arg(name);
            return plan;
        }
    }
    for (int r = 0; r < sheet.row_count(); ++r) {
        // A skipped row still counts in r, so a fault further down names the true sheet row.
        if (all_empty(sheet, r)) continue;
        auto participant = code_text(sheet.cell(r, kParticipant), r, kParticipant, &plan.fault);
        if (!participant) return plan;
        auto lbdm = code_text(sheet.cell(r, kCategory), r, kCategory, &plan.fault);
        if (!lbdm) return plan;
        auto mxxm = code_text(sheet.cell(r, kItem), r, kItem, &plan.fault);
        if (!mxxm) return plan;
        ImportRecord record{*participant, {}};
        for (int i = 0; i < n; ++i) {
            auto score = score_cell_text(sheet.cell(r, score_column(i)), r, score_column(i), &plan.fault);
            if (!score) return plan;
            record.scores << *score;
        }
        // Later records are still checked, so that a fault anywhere writes nothing.
        if (plan.other_codes) continue;
        // Codes are compared as exact texts: a numeric cell 1 reads as "1" and does not match a
        // code "01".
        if (*lbdm != category || *mxxm != item) {
            plan.other_codes = true;
            continue;
        }
        plan.records.push_back(std::move(record));
    }
    return plan;
}

}  // namespace scoring
