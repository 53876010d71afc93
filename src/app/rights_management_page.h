#pragma once

#include <QWidget>

// Page 12 of the main window: the judges and super users and the system
// settings. Its lists and forms come with the account pages and the catalogue.
class RightsManagementPage : public QWidget {
    Q_OBJECT
public:
    explicit RightsManagementPage(QWidget* parent = nullptr);

    void load_rights_management_page();
};
