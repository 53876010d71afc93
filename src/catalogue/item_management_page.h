#pragma once

#include <QWidget>

class QTreeWidget;

// Page 11 of the main window: the competition categories with their venues
// and items. Its forms come with the catalogue pages.
class ItemManagementPage : public QWidget {
    Q_OBJECT
public:
    explicit ItemManagementPage(QWidget* parent = nullptr);

    QTreeWidget* item_list;  // 类别项目_超级列表框2: the items of the chosen category

    // Brings the page to its starting state on every entry.
    void load_item_management_page();
};
