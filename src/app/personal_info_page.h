#pragma once

#include <QWidget>

class OwnDesignatedUnitSettings;
class PersonalInfoGroup;

// The logged-in account's own data and, for a
// school that runs a designated unit, that unit's settings. Its forms come
// with the account pages and the catalogue.
class PersonalInfoPage : public QWidget {
    Q_OBJECT
public:
    explicit PersonalInfoPage(QWidget* parent = nullptr);

    // What every entry of the page does: the account's data and its unit's settings loaded.
    void enter_page();

    PersonalInfoGroup* personal_info_group;  // 分组框4, the upper box

    // The account's own data, in the upper box.
    void load_personal_info_page();
    // The designated-unit part of the page (the catalogue's).
    void load_own_designated_unit_settings();

    OwnDesignatedUnitSettings* own_unit_settings = nullptr;  // 分组框2, below the account's box
};
