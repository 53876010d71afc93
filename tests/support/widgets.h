#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

class QAbstractButton;
class QComboBox;
class QListWidget;
class QTableView;
class QTreeWidget;

namespace testing_support {

// Finds the control with the object name under root; fails the test when
// there is none.
template <typename T>
T* find(QObject* root, const QString& name) {
    T* w = root->findChild<T*>(name);
    if (!w) ADD_FAILURE() << "no control named " << name.toStdString();
    return w;
}

// Replaces a line or text edit's content by typing it (as a user would).
void type_into(QWidget* edit, const QString& text);
void click(QAbstractButton* button);
// Chooses a combo entry by index, as the user's selection does.
void choose(QComboBox* combo, int index);
// Grids are read through their model, so that item grids and compact grids
// read alike.
QString cell_text(QTableView* grid, int row, int column);
// One column of a grid whose row 0 is the header: the data rows' texts.
QStringList grid_column_texts(QTableView* grid, int column);
QColor cell_background(QTableView* grid, int row, int column);
// A list's rows, top to bottom.
QStringList row_texts(QListWidget* list);
// One column of a tree's top-level rows, top to bottom.
QStringList column_texts(QTreeWidget* list, int column);
// A combo's entries, top to bottom.
QStringList combo_texts(QComboBox* combo);
// A user's choice of the first top-level row whose column holds the text;
// false when there is none.
bool pick(QTreeWidget* list, const QString& text, int column = 0);
// A user's left click (or other button) on a top-level row of a shown list
// or on a grid's cell, in the middle of its rectangle; false when there is
// no such row or it cannot be seen.
bool click_row(QTreeWidget* list, int row, Qt::MouseButton button = Qt::LeftButton);
bool click_row(QListWidget* list, int row, Qt::MouseButton button = Qt::LeftButton);
bool click_cell(QTableView* grid, int row, int column);
// A user typing into a cell of a shown grid: the cell made current, its first
// key opening the editor, Return committing; false when no editor opens (a
// locked cell, or a grid that takes no typing).
bool type_into_cell(QTableView* grid, int row, int column, const QString& keys);
// A user's left click on the first top-level row whose column holds the text.
bool click_row_with(QTreeWidget* list, const QString& text, int column = 0);
// A right click in the empty space below a shown list's rows, with the
// context menu event that follows it.
void right_click_below_rows(QTreeWidget* list);
// Lets queued events (timers at 0, queued calls) run.
void process_events();

}  // namespace testing_support
