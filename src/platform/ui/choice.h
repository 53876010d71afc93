#pragma once

#include <functional>

class QAbstractItemView;
class QListWidget;
class QListWidgetItem;
class QTreeWidget;
class QTreeWidgetItem;

// Which row of a list or grid is chosen is the user's business. Qt makes a
// row current by itself (when a view without one gets the focus, when rows
// under the current one are removed, on a right press), and a page that acted
// on that would act on a row the user never chose. These helpers keep a view
// without a choice until the user makes one.
namespace controls {

// Leaves the view with no current row and no selection and keeps the view's
// next focus-in from making a row current. Qt's signals tell of the change,
// but no on_choice handler runs: nothing was chosen.
void clear_choice(QAbstractItemView* view);

// Guards a view once, when it is built: a focus-in never makes a row current,
// and a press of any button but the left one leaves the current row and the
// selection as they are (a right press still opens a context menu).
void guard_choice(QAbstractItemView* view);

// Runs `chosen` on each choice of a row: whenever the selection changes (a
// click, a key that moves the current row, or the program choosing a row for
// the user), and also when the user clicks the row that is already chosen or
// presses Space on it, which chooses it again. Fills and reloads are quiet
// (see clear_choice) and run nothing.
void on_choice(QAbstractItemView* view, std::function<void()> chosen);

// The row the user chose in a list: its selected row, nullptr when none. A
// current row that is not selected (a chosen row deselected with Ctrl) is no
// choice.
QTreeWidgetItem* chosen_item(const QTreeWidget* list);
QListWidgetItem* chosen_item(const QListWidget* list);

}  // namespace controls
