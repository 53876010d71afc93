#pragma once

// What the score-statistics page's five output buttons do: the award list,
// the score ranking list and the team award list, printed from what the
// grids hold at the click, and the individual and team results exports.
// The page knows nothing of them: whoever builds the page (the main window)
// attaches them, so ranking/ does not depend on awards/.

#include "awards/award_lists.h"
#include "export/excel_export.h"
#include "platform/print/print_table.h"

#include <QObject>
#include <QPointer>

class ScoreStatisticsPage;

namespace awards {

class ScoreStatisticsOutputs : public QObject {
    Q_OBJECT
public:
    // Wires the page's buttons "打印成绩获奖", "打印成绩名次", "打印团体获奖",
    // "导出成绩" and "导出团体成绩"; lives as long as the page.
    explicit ScoreStatisticsOutputs(ScoreStatisticsPage* page);

    // Each list reads the server time for its footer (a failed read keeps
    // the time held), lays out the grid as it stands into
    // AwardListPrintSource and shows the preview; no other statement.
    void on_print_award_list_button_clicked();
    void on_print_ranking_list_button_clicked();
    void on_print_team_award_list_button_clicked();
    // The exports read the grid, the item row (and the item's team values)
    // at the click, then ask for the file and write on a worker. Nothing
    // starts while any workbook run of the program is going.
    void on_export_item_scores_button_clicked();
    void on_export_team_scores_button_clicked();

    // The one table the three lists share; it keeps the list printed last.
    print::PrintTable award_list_print_source;  // AwardListPrintSource
    exports::ExcelExport item_scores_export;
    exports::ExcelExport team_scores_export;

private:
    // The team grid is filled only when its page opens: its list takes the
    // heading texts of that moment, not of a later choice.
    void on_results_tab_page_changed(int index);
    ListTitles current_titles() const;
    void export_results(exports::ExcelExport& run, bool with_team);

    QPointer<ScoreStatisticsPage> page_;
    ListTitles team_grid_titles_;
};

}  // namespace awards
