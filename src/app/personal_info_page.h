#pragma once

#include <QWidget>

// Page 1 of the main window: the logged-in account's own data and, for a
// school that runs a designated unit, that unit's settings. Its forms come
// with the account pages and the catalogue.
class PersonalInfoPage : public QWidget {
    Q_OBJECT
public:
    explicit PersonalInfoPage(QWidget* parent = nullptr);

    void load_personal_info_page();
    // The designated-unit part of the page (the catalogue's).
    void load_own_designated_unit_settings();
};
