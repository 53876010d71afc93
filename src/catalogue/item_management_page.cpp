#include "catalogue/item_management_page.h"

#include "platform/ui/controls.h"

#include <QTreeWidget>

ItemManagementPage::ItemManagementPage(QWidget* parent) : QWidget(parent) {
    setObjectName("ItemManagementPage");
    item_list = controls::list_view(this, "类别项目_超级列表框2", 8, 260, 1000, 340,
                                    {QStringLiteral("项目码"), QStringLiteral("项目名称")});
}

void ItemManagementPage::load_item_management_page() {}

void ItemManagementPage::enter_page() {
    item_list->clear();
    load_item_management_page();
}
