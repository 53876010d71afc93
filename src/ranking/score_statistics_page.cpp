#include "ranking/score_statistics_page.h"

#include "platform/ui/controls.h"
#include "model/login_state.h"

#include <QComboBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

using namespace controls;

ScoreStatisticsPage::ScoreStatisticsPage(QWidget* parent) : QWidget(parent) {
    setObjectName("ScoreStatisticsPage");
    lists_ = SelectionLists::build(this, "StatisticsCategoryList", "StatisticsItemList",
                                   QStringLiteral("组别_成绩统计_超级列表框1"), 110);
    category_list = lists_.category_list;
    item_list = lists_.item_list;
    group_list = lists_.group_list;
    unit_combo =
        after_label<QComboBox>(this, "定点单位_成绩统计_组合框1", QStringLiteral("定点单位："), 8, 532, 70, 170, 22);
    school_combo = after_label<QComboBox>(this, "学校_成绩统计_组合框1", QStringLiteral("学校："), 8, 562, 70, 170, 22);

    results_tab = place<QTabWidget>(this, "高级选择夹5", 256, 8, 754, 590);
    individual_page = tab_page(results_tab, "IndividualResultsPage", QStringLiteral("个人成绩"));
    individual_grid = grid(individual_page, "IndividualResultsGrid", 4, 4, 740, 550);
    team_page = tab_page(results_tab, "TeamResultsPage", QStringLiteral("团体成绩"));
    team_grid = grid(team_page, "TeamResultsGrid", 4, 4, 740, 550);
}

void ScoreStatisticsPage::enter_page() {
    filters = {};
    lists_.clear();
    school_combo->clear();
    clear_grid(individual_grid);
    clear_grid(team_grid);
    results_tab->setCurrentIndex(0);
    load_score_statistics_page();
}

void ScoreStatisticsPage::load_score_statistics_page() {
    fill_list(category_list, g_db.query("select lbdm,lbmc from wq_mxlb order by scrq,lbdm "), {"lbdm", "lbmc"});
}
