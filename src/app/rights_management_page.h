#pragma once

#include <QWidget>

class DataManagementGroup;
class SystemSettingsGroup;
class JudgeAdminGroup;

// The judges and super users and the system
// settings.
class RightsManagementPage : public QWidget {
    Q_OBJECT
public:
    explicit RightsManagementPage(QWidget* parent = nullptr);

    // What every entry of the page does: the page back to its starting state.
    void enter_page();

    JudgeAdminGroup* judge_admin_group = nullptr;  // 分组框17, at the foot of the page

    // The settings box first, then the judges and super users list.
    void load_rights_management_page();

    SystemSettingsGroup* system_settings = nullptr;   // 分组框9, at the top
    DataManagementGroup* data_management = nullptr;   // 分组框16, below it
};
