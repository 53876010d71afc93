#pragma once

#include <QWidget>

class QTreeWidget;

// The competition categories with their venues
// and items.
class ItemManagementPage : public QWidget {
    Q_OBJECT
public:
    explicit ItemManagementPage(QWidget* parent = nullptr);

    // What every entry of the page does: the item list emptied and the page brought to
    // its starting state.
    void enter_page();

    QTreeWidget* item_list;  // 类别项目_超级列表框2: the items of the chosen category

    // Brings the page to its starting state on every entry.
    void load_item_management_page();
};
