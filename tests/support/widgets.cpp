/*
 * Drives Qt widgets from tests as a user's mouse and keys would, and reads back what they show as
 * plain strings and colours. Row and cell clicks build a model index and pass through one helper,
 * which scrolls the target into view and clicks its centre on the viewport. Actions that need a
 * visible target report by bool whether they reached it, so a caller has to check the result.
 */
#include "support/widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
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
    // With the old content gone, an empty text sends no keys and just leaves the edit empty.
    QTest::keyClicks(edit, text);
}

void click(QAbstractButton* button) {
    if (button) QTest::mouseClick(button, Qt::LeftButton);
}

void choose(QComboBox* combo, int index) {
    if (!combo) return;
    combo->setCurrentIndex(index);
    // setCurrentIndex() does not emit activated(), which Qt keeps for user choices, so slots on
    // that signal would not run without this.
    emit combo->activated(index);
}

QString cell_text(QTableView* grid, int row, int column) {
    if (!grid) return {};
    return grid->model()->index(row, column).data(Qt::DisplayRole).toString();
}

QStringList grid_column_texts(QTableView* grid, int column) {
    QStringList out;
    // A model of 4 rows gives 3 texts, those of rows 1 to 3.
    for (int r = 1; r < grid->model()->rowCount(); ++r) out << cell_text(grid, r, column);
    return out;
}

QColor cell_background(QTableView* grid, int row, int column) {
    if (!grid) return {};
    // A cell with no background data yields a default QBrush, whose colour is black; only a null
    // grid gives an invalid QColor.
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

namespace {

bool click_at(QAbstractItemView* view, const QModelIndex& index, Qt::MouseButton button) {
    if (!view || !index.isValid()) return false;
    view->scrollTo(index);
    const QRect rect = view->visualRect(index);
    // Scrolling comes first, since the rectangle depends on the scroll position. A bad index
    // returns false quietly, but a real row that stays hidden also fails the test.
    if (!rect.isValid() || !view->viewport()->rect().contains(rect.center())) {
        ADD_FAILURE() << "row out of sight";
        return false;
    }
    QTest::mouseClick(view->viewport(), button, {}, rect.center());
    return true;
}

}  // namespace

bool click_row(QTreeWidget* list, int row, Qt::MouseButton button) {
    return list && click_at(list, list->model()->index(row, 0), button);
}

bool click_row(QListWidget* list, int row, Qt::MouseButton button) {
    return list && click_at(list, list->model()->index(row, 0), button);
}

bool click_cell(QTableView* grid, int row, int column) {
    return grid && click_at(grid, grid->model()->index(row, column), Qt::LeftButton);
}

bool type_into_cell(QTableView* grid, int row, int column, const QString& keys) {
    grid->setCurrentIndex(grid->model()->index(row, column));
    // The first key goes to the grid to open the editor, the rest to the editor itself: "123" is
    // sent as "1", then "23".
    QTest::keyClicks(grid, keys.left(1));
    // Earlier editors linger hidden until their deferred deletion.
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) editor = e;
    if (!editor) return false;
    QTest::keyClicks(editor, keys.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the delegate commits on a queued call
    return true;
}

bool click_row_with(QTreeWidget* list, const QString& text, int column) {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(column) == text) return click_row(list, i);
    return false;
}

void right_click_below_rows(QTreeWidget* list) {
    const int n = list->topLevelItemCount();
    // An empty list gives y = 10; a last row ending at 59 gives y = 69. Only top-level rows are
    // measured, so the check below catches a point that hits an expanded child.
    const int bottom = n == 0 ? 0 : list->visualItemRect(list->topLevelItem(n - 1)).bottom();
    const QPoint at(10, bottom + 10);
    EXPECT_FALSE(list->indexAt(at).isValid());
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, at);
    // QTest's click sends only mouse events, so the context menu event is sent by hand.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &menu);
}

bool pick(QTreeWidget* list, const QString& text, int column) {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(column) == text) {
            // Selects without a mouse event, so the row need not be visible, and itemClicked is
            // not emitted.
            list->setCurrentItem(list->topLevelItem(i));
            return true;
        }
    return false;
}

}  // namespace testing_support
