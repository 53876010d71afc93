#include "ranking/score_statistics_page.h"

#include "platform/ui/controls.h"
#include "model/login_state.h"

#include <QComboBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

db::Condition g_score_stats_filter_category;
db::Condition g_score_stats_filter_item;
db::Condition g_score_stats_filter_group;
db::Condition g_score_stats_filter_unit;
db::Condition g_score_stats_filter_school;
db::Condition g_score_stats_filter_sex;

void reset_score_stats_filters() {
    for (db::Condition* c : {&g_score_stats_filter_category, &g_score_stats_filter_item, &g_score_stats_filter_group,
                             &g_score_stats_filter_unit, &g_score_stats_filter_school, &g_score_stats_filter_sex})
        *c = db::Condition();
}

using namespace controls;

ScoreStatisticsPage::ScoreStatisticsPage(QWidget* parent) : QWidget(parent) {
    setObjectName("ScoreStatisticsPage");
    category_list = report_style(under_label<QTreeWidget>(this, "StatisticsCategoryList", QStringLiteral("竞赛类别："),
                                                          8, 8, 240, 140),
                                 {QStringLiteral("类别码"), QStringLiteral("竞赛类别名称")});
    item_list = report_style(under_label<QTreeWidget>(this, "StatisticsItemList", QStringLiteral("竞赛项目："), 8, 172,
                                                      240, 200),
                             {QStringLiteral("项目码"), QStringLiteral("项目名称")});
    group_list = report_style(
        under_label<QTreeWidget>(this, "组别_成绩统计_超级列表框1", QStringLiteral("组别："), 8, 396, 240, 110),
        {QStringLiteral("组别")});
    unit_combo =
        after_label<QComboBox>(this, "定点单位_成绩统计_组合框1", QStringLiteral("定点单位："), 8, 532, 70, 170, 22);
    school_combo = after_label<QComboBox>(this, "学校_成绩统计_组合框1", QStringLiteral("学校："), 8, 562, 70, 170, 22);

    results_tab = place<QTabWidget>(this, "高级选择夹5", 256, 8, 754, 590);
    individual_page = tab_page(results_tab, "IndividualResultsPage", QStringLiteral("个人成绩"));
    individual_grid = grid(individual_page, "IndividualResultsGrid", 4, 4, 740, 550);
    team_page = tab_page(results_tab, "TeamResultsPage", QStringLiteral("团体成绩"));
    team_grid = grid(team_page, "TeamResultsGrid", 4, 4, 740, 550);
}

void ScoreStatisticsPage::load_score_statistics_page() {
    db::Rows rows = g_db.query("select lbdm,lbmc from wq_mxlb order by scrq,lbdm ");
    if (rows.ok()) add_rows(category_list, rows, {"lbdm", "lbmc"});
}
