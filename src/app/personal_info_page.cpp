/*
 * Stacks the account's box above the designated unit's settings and reloads both from
 * enter_page().
 */
#include "app/personal_info_page.h"

#include "app/personal_info_group.h"
#include "catalogue/own_unit_settings.h"
#include "platform/ui/controls.h"

PersonalInfoPage::PersonalInfoPage(QWidget* parent) : QWidget(parent) {
    setObjectName("PersonalInfoPage");
    personal_info_group = new PersonalInfoGroup(this);
    // Both boxes have the tab row's height taken off their top. 31 + 262 = 293 leaves a gap of 4
    // before the lower box at 297.
    personal_info_group->setGeometry(9, 31 - controls::kTabRowHeight, 1000, 262);
    own_unit_settings = new OwnDesignatedUnitSettings(this);
    own_unit_settings->setGeometry(9, 297 - controls::kTabRowHeight, 1000, 330);
}

void PersonalInfoPage::load_personal_info_page() { personal_info_group->load(); }
void PersonalInfoPage::load_own_designated_unit_settings() { own_unit_settings->load_own_designated_unit_settings(); }

void PersonalInfoPage::enter_page() {
    load_personal_info_page();
    load_own_designated_unit_settings();
}
