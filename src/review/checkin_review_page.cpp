#include "review/checkin_review_page.h"

#include "platform/ui/controls.h"
#include "model/code_tables.h"
#include "model/login_state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

using namespace controls;

CheckInReviewPage::CheckInReviewPage(QWidget* parent) : QWidget(parent) {
    setObjectName("CheckInReviewPage");
    hosted_category_combo = after_label<QComboBox>(this, "组合框4", QStringLiteral("竞赛类别："), 8, 8, 90, 200, 22);
    school_combo = after_label<QComboBox>(this, "组合框3", QStringLiteral("参赛学校："), 306, 8, 90, 240, 22);
    category_list = list_view(this, "模型类别_超级列表框5", 8, 38, 240, 200,
                              {QStringLiteral("类别码"), QStringLiteral("竞赛类别名称")});
    registration_info_label = label(this, "报名信息_透明标签1", 256, 38, 80, 20, QStringLiteral("报名信息"));
    unit_combo = after_label<QComboBox>(this, "组合框2", QStringLiteral("定点单位："), 256, 66, 90, 200, 22);
    checkin_box = place<QCheckBox>(this, "选择框10", 556, 66, 120, 22);
    checkin_box->setText(QStringLiteral("是否已报到"));
    confirm_button = button(this, "按钮23", 256, 214, 72, 24, QStringLiteral("确定"));
    delete_form_button = button(this, "按钮22", 336, 214, 72, 24, QStringLiteral("删除"));
    print_button = button(this, "参赛学校_按钮1", 416, 214, 72, 24, QStringLiteral("报到打印"));

    entry_count_box = after_label<QLineEdit>(this, "编辑框31", QStringLiteral("参赛人数："), 8, 248, 60, 150, 22);
    entry_count_box->setReadOnly(true);
    add_button = button(this, "按钮21", 226, 248, 72, 24, QStringLiteral("添加"));
    modify_button = button(this, "按钮18", 306, 248, 72, 24, QStringLiteral("修改"));
    prev_page_button = button(this, "上页_按钮1", 640, 248, 72, 24, QStringLiteral("上页"));
    page_box = place<QLineEdit>(this, "页数_编辑框1", 720, 248, 40, 22);
    page_box->setAccessibleName(QStringLiteral("页数"));
    page_count_box = place<QLineEdit>(this, "总页数_编辑框1", 768, 248, 40, 22);
    page_count_box->setReadOnly(true);
    page_count_box->setAccessibleName(QStringLiteral("总页数"));
    next_page_button = button(this, "下页_按钮1", 816, 248, 72, 24, QStringLiteral("下页"));
    entry_grid = grid(this, "高级表格5", 8, 278, 1000, 320);
}

void CheckInReviewPage::enter_page() {
    for (QComboBox* c : {hosted_category_combo, school_combo, unit_combo}) c->clear();
    category_list->clear();
    checkin_box->setChecked(false);
    for (QLineEdit* e : {entry_count_box, page_box, page_count_box}) e->clear();
    clear_grid(entry_grid);
    state = {};
    for (QPushButton* b : {add_button, modify_button, confirm_button, delete_form_button, print_button})
        b->setEnabled(false);

    // The enabled categories hosted by a unit that takes part: all units for
    // a super user, the own unit for a school that runs one.
    db::Statement list("select distinct a.lbdm,a.lbmc from wq_mxlb a,wq_mxjsdw b "
                       "where a.lbdm=b.mxlb and a.sfqy='Y' and (b.sfcy='Y' or b.qzcs='Y')");
    if (g_user_type != model::user_type::kSuper) list.add(" and b.dddw=?", {g_user_designated_unit});
    list.add(" order by a.lbdm");
    fill_combo(hosted_category_combo, g_db.query(list), {"lbdm", "lbmc"});
}
