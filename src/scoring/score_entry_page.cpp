#include "scoring/score_entry_page.h"

#include "platform/ui/controls.h"
#include "model/login_state.h"

#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <QTreeWidget>

db::Condition g_score_entry_filter_category;
db::Condition g_score_entry_filter_item;
db::Condition g_score_entry_filter_group;
db::Condition g_score_entry_filter_school;
db::Condition g_score_entry_filter_sex;

void reset_score_entry_filters() {
    for (db::Condition* c : {&g_score_entry_filter_category, &g_score_entry_filter_item, &g_score_entry_filter_group,
                             &g_score_entry_filter_school, &g_score_entry_filter_sex})
        *c = db::Condition();
}

using namespace controls;

ScoreEntryPage::ScoreEntryPage(QWidget* parent) : QWidget(parent) {
    setObjectName("ScoreEntryPage");
    category_list = report_style(under_label<QTreeWidget>(this, "ScoreEntryCategoryList", QStringLiteral("竞赛类别："),
                                                          8, 8, 240, 140),
                                 {QStringLiteral("类别码"), QStringLiteral("竞赛类别名称")});
    item_list = report_style(under_label<QTreeWidget>(this, "ScoreEntryItemList", QStringLiteral("竞赛项目："), 8, 172,
                                                      240, 200),
                             {QStringLiteral("项目码"), QStringLiteral("项目名称")});
    group_list = report_style(
        under_label<QTreeWidget>(this, "组别_成绩录入_超级列表框2", QStringLiteral("组别："), 8, 396, 240, 140),
        {QStringLiteral("组别")});
    school_combo = after_label<QComboBox>(this, "学校_成绩录入_组合框2", QStringLiteral("学校："), 8, 562, 60, 180, 22);
    sort_combo = after_label<QComboBox>(this, "排序_成绩录入_组合框1", QStringLiteral("排序："), 256, 8, 60, 300, 22);
    entry_mode_label = label(this, "透明标签111", 624, 8, 380, 22, QString());
    grid = controls::grid(this, "ScoreEntryGrid", 256, 36, 754, 560);
}

void ScoreEntryPage::load_score_entry_page() {
    db::Rows rows = g_db.query("select lbdm,lbmc from wq_mxlb where sfqy='Y' order by lbdm");
    if (rows.ok()) add_rows(category_list, rows, {"lbdm", "lbmc"});
}
