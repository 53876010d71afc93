#include "app/personal_info_page.h"

PersonalInfoPage::PersonalInfoPage(QWidget* parent) : QWidget(parent) { setObjectName("PersonalInfoPage"); }

void PersonalInfoPage::load_personal_info_page() {}
void PersonalInfoPage::load_own_designated_unit_settings() {}

void PersonalInfoPage::enter_page() {
    load_personal_info_page();
    load_own_designated_unit_settings();
}
