#include "catalogue/designated_units_page.h"

DesignatedUnitsPage::DesignatedUnitsPage(QWidget* parent) : QWidget(parent) { setObjectName("DesignatedUnitsPage"); }

void DesignatedUnitsPage::clear_unit_form() {}
void DesignatedUnitsPage::load_designated_unit_list() {}
void DesignatedUnitsPage::load_region_combo() {}
void DesignatedUnitsPage::setup_unit_schools_grid_header() {}

void DesignatedUnitsPage::enter_page() {
    clear_unit_form();
    load_designated_unit_list();
    load_region_combo();
    setup_unit_schools_grid_header();
}
