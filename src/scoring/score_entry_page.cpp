#include "scoring/score_entry_page.h"

#include "platform/ui/controls.h"
#include "model/login_state.h"
#include "scoring/selection_lists.h"

#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <QTreeWidget>

using namespace controls;

ScoreEntryPage::ScoreEntryPage(QWidget* parent) : QWidget(parent) {
    setObjectName("ScoreEntryPage");
    lists_ = SelectionLists::build(this, "ScoreEntryCategoryList", "ScoreEntryItemList",
                                   QStringLiteral("组别_成绩录入_超级列表框2"), 140);
    category_list = lists_.category_list;
    item_list = lists_.item_list;
    group_list = lists_.group_list;
    school_combo = after_label<QComboBox>(this, "学校_成绩录入_组合框2", QStringLiteral("学校："), 8, 562, 60, 180, 22);
    sort_combo = after_label<QComboBox>(this, "排序_成绩录入_组合框1", QStringLiteral("排序："), 256, 8, 60, 300, 22);
    entry_mode_label = label(this, "透明标签111", 624, 8, 380, 22, QString());
    grid = controls::grid(this, "ScoreEntryGrid", 256, 36, 754, 560);
}

void ScoreEntryPage::enter_page() {
    filters = {};
    lists_.clear();
    school_combo->clear();
    sort_combo->clear();
    clear_grid(grid);
    entry_mode_label->clear();
    load_score_entry_page();
}

void ScoreEntryPage::load_score_entry_page() {
    fill_list(category_list, g_db.query("select lbdm,lbmc from wq_mxlb where sfqy='Y' order by lbdm"),
              {"lbdm", "lbmc"});
}
