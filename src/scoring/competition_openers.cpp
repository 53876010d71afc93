// The score-entry page's side of the competition window: the two openers
// and the write-back of a stored round.

#include "scoring/competition_window.h"
#include "scoring/score_entry_page.h"

#include "platform/ui/grid_cells.h"
#include "platform/ui/seams.h"

#include <QTreeWidget>

namespace {

const QColor kSavedRoundBackground(230, 230, 230);

QString cell(const controls::Grid* grid, int row, int column) { return grid->item(row, column)->text(); }

}  // namespace

void ScoreEntryPage::on_score_entry_grid_double_clicked() {
    state.g_score_entry_row = std::max(0, grid->currentRow());
    open_competition_window();
}

// The button checks what the double-click checks: it may be pressed while no
// data row is current, or after the grid has shrunk under a kept row.
void ScoreEntryPage::on_competition_button_clicked() { open_competition_window(); }

void ScoreEntryPage::open_competition_window() {
    if (category_list->selectedItems().isEmpty()) {
        ui::show_message(QStringLiteral("请选择竞赛类别！"), ui::Icon::None, this);
        return;
    }
    if (item_list->selectedItems().isEmpty()) {
        ui::show_message(QStringLiteral("请选择竞赛项目！"), ui::Icon::None, this);
        return;
    }
    if (state.g_score_entry_mode == 1) return;
    if (grid->rowCount() <= 1) {
        ui::show_message(QStringLiteral("当前项目无人员参赛！"), ui::Icon::None, this);
        return;
    }
    const int row = state.g_score_entry_row;
    if (row < 1 || row >= grid->rowCount()) {
        ui::show_message(QStringLiteral("请选择参赛人员！"), ui::Icon::None, this);
        return;
    }
    const QTreeWidgetItem* category = category_list->selectedItems().first();
    const QTreeWidgetItem* item = item_list->selectedItems().first();
    scoring::CompetitionInputs inputs{category->text(0), category->text(1), item->text(0), item->text(1),
                                      state.g_score_entry_score_count, state.g_score_entry_rounds,
                                      state.g_score_entry_titles, cell(grid, row, kNumberColumn),
                                      cell(grid, row, kNameColumn), cell(grid, row, kSexColumn),
                                      cell(grid, row, kSchoolColumn), cell(grid, row, kGroupColumn),
                                      cell(grid, row, account_column())};
    CompetitionWindow window(std::move(inputs), this);
    if (!window.offers_round()) return;
    connect(&window, &CompetitionWindow::round_saved, this, &ScoreEntryPage::on_competition_round_saved);
    window.exec();
}

void ScoreEntryPage::on_competition_round_saved(const scoring::SavedRound& round) {
    // The upload's reload may have rebuilt the grid while the window was open:
    // the participant's row is found again by account and number.
    auto is_participant = [&](int r) {
        return r >= 1 && r < grid->rowCount() && cell(grid, r, account_column()) == round.yhm &&
               cell(grid, r, kNumberColumn) == round.sfzh;
    };
    int row = state.g_score_entry_row;
    for (int r = 1; !is_participant(row) && r < grid->rowCount(); ++r) row = r;
    if (!is_participant(row)) return;
    for (int i = 0; i < round.scores.size(); ++i) {
        const int column = kGroupColumn + round.first_score + i;
        if (column >= account_column()) break;
        controls::cell_at(grid, row, column)->setText(round.scores[i]);
        controls::lock_cells(grid, row, column, column, kSavedRoundBackground);
    }
}
