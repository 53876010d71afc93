#include "app/rights_management_page.h"

#include "app/judge_admin_group.h"

RightsManagementPage::RightsManagementPage(QWidget* parent) : QWidget(parent) {
    setObjectName("RightsManagementPage");
    judge_admin_group = new JudgeAdminGroup(this);
    judge_admin_group->setGeometry(8, 396, 1000, 232);
}

void RightsManagementPage::load_rights_management_page() {
    judge_admin_group->reload_judge_admin_list();
}

void RightsManagementPage::enter_page() {
    load_rights_management_page();
}
