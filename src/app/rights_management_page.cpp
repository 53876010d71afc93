/*
 * Stacks the system settings, data management and judge administration groups on one page;
 * entering it reloads the first and the last, while data management is only built.
 */
#include "app/rights_management_page.h"

#include "app/judge_admin_group.h"
#include "catalogue/access_export.h"
#include "catalogue/data_management_group.h"
#include "catalogue/system_settings_group.h"

#include <QPushButton>

RightsManagementPage::RightsManagementPage(QWidget* parent) : QWidget(parent) {
    setObjectName("RightsManagementPage");
    system_settings = new SystemSettingsGroup(this);
    system_settings->setGeometry(8, 4, 1000, 280);
    data_management = new DataManagementGroup(this);
    data_management->setGeometry(8, 288, 1000, 92);
    // The button belongs to the group, but its click is handled here and the export receives the
    // page. With the page as context object, the connection ends when the page is destroyed.
    connect(data_management->export_to_access_button, &QPushButton::clicked, this,
            [this] { catalogue::on_export_to_access_clicked(this); });
    judge_admin_group = new JudgeAdminGroup(this);
    judge_admin_group->setGeometry(8, 396, 1000, 232);
}

void RightsManagementPage::load_rights_management_page() {
    system_settings->load_system_settings();
    judge_admin_group->reload_judge_admin_list();
}

void RightsManagementPage::enter_page() {
    load_rights_management_page();
}
