#pragma once

#include <QString>
#include <QTreeWidget>

namespace bench {

// The first top-level row of the list whose column holds the text; none when
// there is no such row.
inline QTreeWidgetItem* row_of(QTreeWidget* list, const QString& text, int column = 0) {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(column) == text) return list->topLevelItem(i);
    return nullptr;
}

// A user's choice of that row; false when there is none.
inline bool pick(QTreeWidget* list, const QString& text, int column = 0) {
    QTreeWidgetItem* row = row_of(list, text, column);
    if (row) list->setCurrentItem(row);
    return row != nullptr;
}

}  // namespace bench
