/*
 * Compares, for each school, the number of entries stored in user6 with the number of its score
 * records, and lists the difference in a modal grid that cannot be edited. The constructor builds
 * the grid and fills it at once from a single grouped query, so the figures are those of the
 * moment of opening.
 */
#include "scoring/score_entry_progress_window.h"

#include "model/login_state.h"
#include "platform/ui/controls.h"
#include "platform/ui/fill.h"
#include "platform/ui/grid_cells.h"

#include <QTableWidget>

using namespace controls;

namespace {

const QColor kMissingText(255, 0, 0);
const QColor kCompleteText(0, 0, 0);
// The counts are subtracted as doubles, so a remainder up to this size still counts as complete.
constexpr double kTolerance = 1e-7;

}  // namespace

ScoreEntryProgressWindow::ScoreEntryProgressWindow(const QString& category_name, const db::Condition& category_filter,
                                                   const QString& unit, QWidget* parent)
    : QDialog(parent) {
    setObjectName("ScoreEntryProgressWindow");
    setModal(true);
    setFixedSize(618, 376);
    grid = controls::grid(this, "ScoreEntryProgressGrid", 9, 20, 600, 336);
    grid->setAccessibleName(QStringLiteral("成绩录入情况"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    on_score_entry_progress_window_created(category_name, category_filter, unit);
}

void ScoreEntryProgressWindow::on_score_entry_progress_window_created(const QString& category_name,
                                                                      const db::Condition& category_filter,
                                                                      const QString& unit) {
    setWindowTitle(category_name + QStringLiteral("——成绩录入情况！"));
    controls::set_grid_header(grid, {QStringLiteral("单位"), QStringLiteral("参赛人数"), QStringLiteral("参赛人项"),
                                     QStringLiteral("已录成绩数"), QStringLiteral("未录入数")});
    const int widths[] = {300, 70, 70, 70, 70};
    for (int c = 0; c < 5; ++c) {
        grid->setColumnWidth(c, widths[c]);
        lock_cell(grid, 0, c);
    }
    freeze_panes(grid, 1, 0);

    // Every score record of the school in the category counts, of any item
    // and saved or not; a school without records counts 0.
    db::Statement query(
        "select wq_bmxxb.xx,wq_bmxxb.csrs,wq_bmxxb.user6,count(wq_cjb.yhm) as n"
        " from wq_bmxxb left join wq_cjb on wq_cjb.yhm=wq_bmxxb.yhm and wq_cjb.lbdm=wq_bmxxb.mxlb where ");
    // Both conditions restrict wq_bmxxb only. A condition on wq_cjb here would drop the schools
    // without records, whose joined columns are null.
    query.add(db::Condition::all_of(
        {category_filter, unit.isEmpty() ? db::Condition() : db::Condition::equals("wq_bmxxb.dddw", unit)}));
    query.add(" group by wq_bmxxb.xx,wq_bmxxb.csrs,wq_bmxxb.user6");
    db::Rows rows = g_db.query(query);
    // After a failed query the window still opens, with its header row alone.
    if (!rows) return;
    // Row 0 holds the captions, so 3 schools need 4 rows and the first result goes to row 1.
    grid->setRowCount(rows.row_count() + 1);
    for (const db::Row& row : rows) {
        const int r = row.index() + 1;
        // With user6 = 12 and 9 records this gives 3, shown red; 0 or a negative difference stays
        // black.
        const double missing = row.real("user6") - row.real("n");
        const QString texts[] = {row.text("xx"), row.text("csrs"), row.text("user6"), row.text("n"),
                                 QString::number(missing)};
        for (int c = 0; c < 5; ++c) cell_at(grid, r, c)->setText(texts[c]);
        cell_at(grid, r, 4)->setForeground(missing > kTolerance ? kMissingText : kCompleteText);
    }
}
