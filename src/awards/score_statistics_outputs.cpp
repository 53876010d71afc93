#include "awards/score_statistics_outputs.h"

#include "awards/result_exports.h"
#include "model/login_state.h"
#include "model/score_values.h"
#include "platform/ui/seams.h"
#include "ranking/score_statistics_page.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace awards {

namespace {

// The footer's print time: the server's, read again for each list; a failed
// read keeps the time held.
void read_server_time() {
    if (db::Rows now = g_db.query("select now()"); now.ok() && now.row_count() > 0)
        g_server_now = now.date_time("now()");
}

// Column 0 of the row chosen in a list; empty when none is.
QString chosen_code(const QTreeWidget* list) {
    const QList<QTreeWidgetItem*> rows = list->selectedItems();
    return rows.isEmpty() ? QString() : rows.first()->text(0);
}

}  // namespace

ScoreStatisticsOutputs::ScoreStatisticsOutputs(ScoreStatisticsPage* page) : QObject(page), page_(page) {
    connect(page->print_award_list_button, &QPushButton::clicked, this,
            &ScoreStatisticsOutputs::on_print_award_list_button_clicked);
    connect(page->print_ranking_list_button, &QPushButton::clicked, this,
            &ScoreStatisticsOutputs::on_print_ranking_list_button_clicked);
    connect(page->print_team_award_list_button, &QPushButton::clicked, this,
            &ScoreStatisticsOutputs::on_print_team_award_list_button_clicked);
    connect(page->export_scores_button, &QPushButton::clicked, this,
            &ScoreStatisticsOutputs::on_export_item_scores_button_clicked);
    connect(page->export_team_scores_button, &QPushButton::clicked, this,
            &ScoreStatisticsOutputs::on_export_team_scores_button_clicked);
    // Connected after the page's own handler, which loads the team grid.
    connect(page->results_tab, &QTabWidget::currentChanged, this, &ScoreStatisticsOutputs::on_results_tab_page_changed);
}

ListTitles ScoreStatisticsOutputs::current_titles() const {
    const ScoreStatisticsState& s = ScoreStatisticsPage::state;
    return {s.g_score_stats_category_name, s.g_score_stats_item_title, s.g_score_stats_group_name,
            s.g_score_stats_sex_text};
}

void ScoreStatisticsOutputs::on_results_tab_page_changed(int index) {
    if (index == 1) team_grid_titles_ = current_titles();
}

void ScoreStatisticsOutputs::on_print_award_list_button_clicked() {
    read_server_time();
    print::PrintTable::reset_print_tables();
    AwardListLayout list{GridSnapshot::of(page_->individual_grid), ScoreStatisticsPage::state.g_score_stats_raw_count,
                         ScoreStatisticsPage::state.g_score_stats_formula_count, current_titles(), g_server_now};
    list.lay_out(award_list_print_source);
    award_list_print_source.print_with_preview(page_);
}

void ScoreStatisticsOutputs::on_print_ranking_list_button_clicked() {
    read_server_time();
    print::PrintTable::reset_print_tables();
    ScoreRankingListLayout list{GridSnapshot::of(page_->individual_grid), current_titles(), g_server_now};
    list.lay_out(award_list_print_source);
    award_list_print_source.print_with_preview(page_);
}

void ScoreStatisticsOutputs::on_print_team_award_list_button_clicked() {
    read_server_time();
    print::PrintTable::reset_print_tables();
    TeamAwardListLayout list{GridSnapshot::of(page_->team_grid), team_grid_titles_, g_server_now};
    list.lay_out(award_list_print_source);
    award_list_print_source.print_with_preview(page_);
}

void ScoreStatisticsOutputs::on_export_item_scores_button_clicked() { export_results(item_scores_export, false); }

void ScoreStatisticsOutputs::on_export_team_scores_button_clicked() { export_results(team_scores_export, true); }

void ScoreStatisticsOutputs::export_results(exports::ExcelExport& run, bool with_team) {
    // A refused click reads nothing.
    if (exports::ExcelExport::workbook_run_going()) return;
    // The individual rows, also while the team page is shown.
    const GridSnapshot grid = GridSnapshot::of(page_->individual_grid);
    ExportedItem item;
    db::Rows found = g_db.query(db::Statement("select lbdm,mxxm,xmmc from  wq_mxxm where lbdm=? and mxxm=?",
                                              {chosen_code(page_->category_list), chosen_code(page_->item_list)}));
    // Not found (no item chosen, deleted meanwhile) or the server gone:
    // the item's columns stay empty.
    const bool item_found = found.ok() && found.row_count() > 0;
    if (item_found) item = {found.text("lbdm"), found.text("mxxm"), found.text("xmmc")};

    TeamValuesByRecord team;
    const bool team_columns = grid.columns >= kFewestExportColumns && grid.columns <= kMostTeamExportColumns;
    if (with_team && team_columns && grid.row_count() > 0) {
        // Every record of the item at once, matched to the rows by account
        // and number; without the item there is none to match. A failed
        // read writes no file rather than rows without their team values.
        db::Rows records;
        if (found.ok() && item_found)
            records = g_db.query(db::Statement("select yhm,sfzh,ttpm,ttcj1,ttcj2,ttmch from wq_cjb where lbdm=? and mxxm=?",
                                               {item.lbdm, item.mxxm}));
        if (!found.ok() || (item_found && !records.ok())) {
            ui::show_message(QStringLiteral("导出数据失败！"), ui::Icon::Error, page_);
            return;
        }
        for (const db::Row& r : records)
            team.add(r.text("yhm"), r.text("sfzh"),
                     {QString::number(r.integer("ttpm")), model::score_text(r.real("ttcj1")),
                      model::score_text(r.real("ttcj2")), QString::number(r.integer("ttmch"))});
    }
    exports::ExportRequest request = result_rows(grid, item, with_team ? &team : nullptr);
    request.progress_label = page_->export_progress_label;
    request.final_label = page_->export_progress_label;
    request.dialog_parent = page_;
    run.export_rows_to_excel_template(std::move(request));
}

}  // namespace awards
