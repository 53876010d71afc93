// Correcting and deleting one stored result from the score-statistics page:
// the openers of the score edit dialogs and the deletion of a selected score.
#include "ranking/score_statistics_page.h"

#include "model/login_state.h"
#include "platform/ui/grid.h"
#include "platform/ui/grid_cells.h"
#include "platform/ui/seams.h"
#include "platform/ui/unreachable_server.h"
#include "scoring/score_edit_dialog.h"
#include "scoring/score_records.h"
#include "scoring/team_score_edit_dialog.h"

#include <QPushButton>
#include <QTreeWidget>

namespace {

QString chosen_code(const QTreeWidget* list) {
    const QList<QTreeWidgetItem*> rows = list->selectedItems();
    return rows.isEmpty() ? QString() : rows.first()->text(0);
}

QString text_at(const controls::Grid* grid, int r, int c) { return grid->item(r, c)->text(); }

// A held row outside the data rows reads the header row, whose texts name
// no record.
int readable_row(const controls::Grid* grid, int r) { return r >= 1 && r < grid->rowCount() ? r : 0; }

// A double-click opens the dialog; typing still edits a cell.
constexpr QAbstractItemView::EditTriggers kTypingEdits =
    QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed;

}  // namespace

void ScoreStatisticsPage::connect_score_edits() {
    individual_grid->setEditTriggers(kTypingEdits);
    team_grid->setEditTriggers(kTypingEdits);
    connect(individual_grid, &controls::Grid::cellDoubleClicked, this,
            [this] { on_individual_results_grid_double_clicked(); });
    connect(team_grid, &controls::Grid::cellDoubleClicked, this, [this] { on_team_results_grid_double_clicked(); });
    connect(edit_selected_score_button, &QPushButton::clicked, this,
            &ScoreStatisticsPage::on_edit_selected_score_clicked);
    connect(delete_selected_score_button, &QPushButton::clicked, this,
            &ScoreStatisticsPage::on_delete_selected_score_clicked);
}

void ScoreStatisticsPage::on_individual_results_grid_double_clicked() {
    state.g_score_stats_row = std::max(individual_grid->currentRow(), 0);
    // The keys must name the item the grid shows.
    if (has_chosen_item()) open_score_edit_dialog();
}

void ScoreStatisticsPage::on_edit_selected_score_clicked() {
    if (has_chosen_item()) open_score_edit_dialog();
}

void ScoreStatisticsPage::open_score_edit_dialog() {
    controls::Grid* g = individual_grid;
    const int r = readable_row(g, state.g_score_stats_row);
    const int account = g->columnCount() - 1;
    ScoreEditKey key{chosen_code(category_list), chosen_code(item_list), text_at(g, r, account), text_at(g, r, 1)};
    ScoreEditDialog dialog(key, text_at(g, r, 2), this);
    dialog.exec();
    const std::optional<ScoreEditResult>& saved = dialog.saved();
    if (!saved || r == 0) return;
    // The raw scores, "名次" and "奖级"; the composite scores stay until
    // they are computed again.
    const int rank = g->columnCount() - 3, award = g->columnCount() - 2;
    for (int i = 0; i < saved->scores.size() && 6 + i < rank; ++i)
        controls::cell_at(g, r, 6 + i)->setText(saved->scores[i]);
    controls::cell_at(g, r, rank)->setText(saved->rank);
    controls::cell_at(g, r, award)->setText(saved->award);
}

void ScoreStatisticsPage::on_delete_selected_score_clicked() {
    if (!has_chosen_item()) return;
    controls::Grid* g = individual_grid;
    const QString choose_row = QStringLiteral("请选择要删除成绩的行！");
    if (g->currentRow() < 0) {
        ui::show_message(choose_row, ui::Icon::None, this);
        return;
    }
    if (g->rowCount() <= 1) {
        ui::show_message(QStringLiteral("当前竞赛成绩为空表，不得删除！"), ui::Icon::None, this);
        return;
    }
    // Only a data row holds a record.
    const int r = state.g_score_stats_row;
    if (r < 1 || r >= g->rowCount()) {
        ui::show_message(choose_row, ui::Icon::None, this);
        return;
    }
    const QString participant = text_at(g, r, 1);
    if (!ui::ask_ok_cancel(QStringLiteral("是否真的要删除当前") + participant + QStringLiteral(",的成绩吗?!!!"), this))
        return;
    db::Outcome outcome = g_db.execute(
        db::Statement("delete from wq_cjb where lbdm=? and mxxm=? and yhm=? and sfzh=?",
                      {state.g_score_stats_category, state.g_score_stats_item, text_at(g, r, g->columnCount() - 1),
                       participant}));
    // A record deleted meanwhile matches nothing: the grid stays as it is.
    if (!outcome || outcome.affected_rows == 0) {
        if (outcome.connection_lost) ui::show_unreachable_server(this);
        return;
    }
    g->removeRow(r);
    for (int i = 1; i < g->rowCount(); ++i) controls::cell_at(g, i, 0)->setText(QString::number(i));
    // The cursor handler holds the row above.
    g->setCurrentCell(r - 1, 0);
}

void ScoreStatisticsPage::on_team_results_grid_double_clicked() {
    if (!has_chosen_item()) return;
    controls::Grid* g = team_grid;
    state.g_team_stats_row = std::max(g->currentRow(), 0);
    const int r = readable_row(g, state.g_team_stats_row);
    constexpr int kMember = 0, kGroup = 4, kRankSum = 6, kPlace = 7, kAward = 8, kAccount = 9;
    const QString account = text_at(g, r, kAccount);
    TeamScoreEditDialog dialog({chosen_code(category_list), chosen_code(item_list), account, text_at(g, r, kMember)},
                               this);
    dialog.exec();
    const std::optional<TeamScoreEditResult>& saved = dialog.saved();
    if (!saved) return;
    // Every row of that team: the school's rows in the same group.
    const QString group = scoring::group_text(saved->zb);
    for (int i = 1; i < g->rowCount(); ++i) {
        if (text_at(g, i, kAccount) != account || text_at(g, i, kGroup) != group) continue;
        controls::cell_at(g, i, kRankSum)->setText(saved->rank_sum);
        controls::cell_at(g, i, kPlace)->setText(saved->place);
        controls::cell_at(g, i, kAward)->setText(saved->award);
    }
}
