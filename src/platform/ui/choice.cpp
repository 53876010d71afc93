#include "platform/ui/choice.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListWidget>
#include <QTreeWidget>
#include <QMouseEvent>
#include <QVariant>

namespace controls {

namespace {

// Qt makes the first row current on a focus-in only while no current index
// was ever set on the view since its model was last reset. Setting an invalid
// one counts as set; with selection off for that moment it selects nothing.
void mark_current_set(QAbstractItemView* view) {
    QAbstractItemView::SelectionMode mode = view->selectionMode();
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setCurrentIndex(QModelIndex());
    view->setSelectionMode(mode);
}

bool is_chosen(QAbstractItemView* view, const QModelIndex& index) {
    QItemSelectionModel* selection = view->selectionModel();
    return index.isValid() && selection && selection->isSelected(index) &&
           index.row() == view->currentIndex().row() && index.parent() == view->currentIndex().parent();
}

const char* const kClearing = "qelvant_clearing_choice";

class ChoiceGuard : public QObject {
public:
    explicit ChoiceGuard(QAbstractItemView* view) : QObject(view), view_(view), viewport_(view->viewport()) {
        setObjectName(QStringLiteral("choice_guard"));
        view->installEventFilter(this);
        viewport_->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == view_ && event->type() == QEvent::FocusIn) {
            if (!view_->currentIndex().isValid()) mark_current_set(view_);
            return false;
        }
        if (watched == viewport_ &&
            (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
            // Only the left button chooses; the context menu comes as its own event.
            return static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton;
        }
        return false;
    }

private:
    // The viewport is compared, never asked for through the view: events
    // reach it while the view is being destroyed.
    QAbstractItemView* view_;
    QObject* viewport_;
};

// Sees the user choose the row that is already chosen: nothing changes in
// the selection then, so no selection signal tells of it.
class Rechoice : public QObject {
public:
    Rechoice(QAbstractItemView* view, std::function<void()> chosen)
        : QObject(view), view_(view), viewport_(view->viewport()), chosen_(std::move(chosen)) {
        view->installEventFilter(this);
        viewport_->installEventFilter(this);
        // Qt tells of a press after it has updated the current row and the
        // selection; a press on the chosen row has changed neither.
        connect(view, &QAbstractItemView::pressed, this, [this] {
            if (!press_on_chosen_ || view_->signalsBlocked()) return;
            press_on_chosen_ = false;
            chosen_();
        });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == viewport_ && event->type() == QEvent::MouseButtonPress) {
            auto* press = static_cast<QMouseEvent*>(event);
            press_on_chosen_ = press->button() == Qt::LeftButton && press->modifiers() == Qt::NoModifier &&
                               is_chosen(view_, view_->indexAt(press->position().toPoint()));
            return false;
        }
        if (watched == view_ && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier &&
                is_chosen(view_, view_->currentIndex())) {
                chosen_();
                return true;
            }
        }
        return false;
    }

private:
    QAbstractItemView* view_;
    QObject* viewport_;
    std::function<void()> chosen_;
    bool press_on_chosen_ = false;
};

}  // namespace

void clear_choice(QAbstractItemView* view) {
    // The change is announced, so that whatever follows the current row
    // learns that there is none; only the choice handlers keep out of it.
    view->setProperty(kClearing, true);
    if (QItemSelectionModel* selection = view->selectionModel()) selection->clear();
    mark_current_set(view);
    view->setProperty(kClearing, false);
}

void guard_choice(QAbstractItemView* view) {
    if (!view->findChild<ChoiceGuard*>(QStringLiteral("choice_guard"), Qt::FindDirectChildrenOnly))
        new ChoiceGuard(view);
}

void on_choice(QAbstractItemView* view, std::function<void()> chosen) {
    guard_choice(view);
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, view, [view, chosen] {
        // A page that blocks the view's signals while it sets a row itself
        // runs no choice handler, as Qt's own item signals stay silent then.
        if (!view->signalsBlocked() && !view->property(kClearing).toBool()) chosen();
    });
    new Rechoice(view, std::move(chosen));
}

QTreeWidgetItem* chosen_item(const QTreeWidget* list) {
    const QList<QTreeWidgetItem*> rows = list->selectedItems();
    return rows.isEmpty() ? nullptr : rows.first();
}

QListWidgetItem* chosen_item(const QListWidget* list) {
    const QList<QListWidgetItem*> rows = list->selectedItems();
    return rows.isEmpty() ? nullptr : rows.first();
}

}  // namespace controls
