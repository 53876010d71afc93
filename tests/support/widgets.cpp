#include "support/widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

namespace testing_support {

void type_into(QWidget* edit, const QString& text) {
    if (!edit) return;
    if (auto* le = qobject_cast<QLineEdit*>(edit)) {
        le->setFocus();
        le->selectAll();
        le->del();
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(edit)) {
        pe->clear();
    } else if (auto* te = qobject_cast<QTextEdit*>(edit)) {
        te->clear();
    }
    QTest::keyClicks(edit, text);
}

void click(QAbstractButton* button) {
    if (button) QTest::mouseClick(button, Qt::LeftButton);
}

void choose(QComboBox* combo, int index) {
    if (!combo) return;
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

QString cell_text(QTableView* grid, int row, int column) {
    if (!grid) return {};
    return grid->model()->index(row, column).data(Qt::DisplayRole).toString();
}

QStringList grid_column_texts(QTableView* grid, int column) {
    QStringList out;
    for (int r = 1; r < grid->model()->rowCount(); ++r) out << cell_text(grid, r, column);
    return out;
}

QColor cell_background(QTableView* grid, int row, int column) {
    if (!grid) return {};
    return grid->model()->index(row, column).data(Qt::BackgroundRole).value<QBrush>().color();
}

void process_events() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

QStringList row_texts(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

QStringList column_texts(QTreeWidget* list, int column) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(column);
    return out;
}

QStringList combo_texts(QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
}

bool pick(QTreeWidget* list, const QString& text, int column) {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(column) == text) {
            list->setCurrentItem(list->topLevelItem(i));
            return true;
        }
    return false;
}

}  // namespace testing_support
