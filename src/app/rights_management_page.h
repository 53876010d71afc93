#pragma once

#include <QWidget>

// The judges and super users and the system
// settings.
class RightsManagementPage : public QWidget {
    Q_OBJECT
public:
    explicit RightsManagementPage(QWidget* parent = nullptr);

    // What every entry of the page does: the page back to its starting state.
    void enter_page();

    void load_rights_management_page();
};
