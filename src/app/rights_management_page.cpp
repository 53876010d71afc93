#include "app/rights_management_page.h"

RightsManagementPage::RightsManagementPage(QWidget* parent) : QWidget(parent) {
    setObjectName("RightsManagementPage");
}

void RightsManagementPage::load_rights_management_page() {}

void RightsManagementPage::enter_page() {
    load_rights_management_page();
}
