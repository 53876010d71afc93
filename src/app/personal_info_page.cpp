#include "app/personal_info_page.h"

#include "app/personal_info_group.h"
#include "platform/ui/controls.h"

PersonalInfoPage::PersonalInfoPage(QWidget* parent) : QWidget(parent) {
    setObjectName("PersonalInfoPage");
    personal_info_group = new PersonalInfoGroup(this);
    personal_info_group->setGeometry(9, 31 - controls::kTabRowHeight, 1000, 262);
}

void PersonalInfoPage::load_personal_info_page() { personal_info_group->load(); }
void PersonalInfoPage::load_own_designated_unit_settings() {}

void PersonalInfoPage::enter_page() {
    load_personal_info_page();
    load_own_designated_unit_settings();
}
