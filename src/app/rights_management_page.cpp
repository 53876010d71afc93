#include "app/rights_management_page.h"

#include "catalogue/access_export.h"
#include "platform/ui/controls.h"

#include <QGroupBox>
#include <QPushButton>

RightsManagementPage::RightsManagementPage(QWidget* parent) : QWidget(parent) {
    setObjectName("RightsManagementPage");

    // Data management: the export to a local Access file.
    auto* data_management = controls::place<QGroupBox>(this, "DataManagementGroup", 10, 330, 760, 110);
    data_management->setTitle(QStringLiteral("数据管理"));
    auto* export_button =
        controls::place<QPushButton>(data_management, QStringLiteral("超级按钮15"), 600, 30, 140, 30);
    export_button->setText(QStringLiteral("导出到本地数据库"));
    connect(export_button, &QPushButton::clicked, this, [this] { catalogue::on_export_to_access_clicked(this); });
}

void RightsManagementPage::load_rights_management_page() {}

void RightsManagementPage::enter_page() {
    load_rights_management_page();
}
