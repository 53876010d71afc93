#pragma once

#include <QWidget>

// Page 4 of the main window: the designated units, their schools and their
// linked accounts. Its form and lists come with the catalogue pages.
class DesignatedUnitsPage : public QWidget {
    Q_OBJECT
public:
    explicit DesignatedUnitsPage(QWidget* parent = nullptr);

    // Run in this order on every entry of the page.
    void clear_unit_form();
    void load_designated_unit_list();
    void load_region_combo();
    void setup_unit_schools_grid_header();
};
