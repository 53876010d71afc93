#pragma once

#include <QWidget>

// The designated units, their schools and their
// linked accounts.
class DesignatedUnitsPage : public QWidget {
    Q_OBJECT
public:
    explicit DesignatedUnitsPage(QWidget* parent = nullptr);

    // What every entry of the page does: the form emptied, the units, regions and the
    // schools grid header loaded.
    void enter_page();

    // Run in this order on every entry of the page.
    void clear_unit_form();
    void load_designated_unit_list();
    void load_region_combo();
    void setup_unit_schools_grid_header();
};
