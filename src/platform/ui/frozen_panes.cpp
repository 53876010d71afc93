/*
 * Keeps the first rows and columns of a grid in view by laying three more table views over it that
 * share its model and selection. Layout flows one way, from the grid to the panes: section sizes
 * and hidden marks through sync_column and sync_row, scroll positions through pin, the panes' own
 * sizes through place. The grid's header, model and scroll bar signals and its resize and show
 * events start these steps.
 */
#include "platform/ui/frozen_panes.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>

namespace controls {

namespace {

// Three views over the grid's model, laid over its viewport: the frozen rows
// (scrolling sideways with the grid), the frozen columns (scrolling up and
// down with it) and their corner (never scrolling). Each shows only what its
// size leaves visible, so the grid's rows and columns scroll under them.
class FrozenPanes : public QObject {
public:
    FrozenPanes(QTableWidget* grid, int rows, int columns)
        : QObject(grid), grid_(grid), rows_(rows), columns_(columns) {
        top_ = make_view("frozen_rows");
        left_ = make_view("frozen_columns");
        corner_ = make_view("frozen_corner");

        // Hiding a section resizes it to 0 before it is marked hidden, so the
        // hidden mark is copied once more when the event loop comes back.
        connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c, int, int) {
            sync_column(c), place();
            QTimer::singleShot(0, this, [this, c] { sync_column(c), place(); });
        });
        connect(grid_->verticalHeader(), &QHeaderView::sectionResized, this, [this](int r, int, int) {
            sync_row(r), place();
            QTimer::singleShot(0, this, [this, r] { sync_row(r), place(); });
        });
        // The panes got the model in make_view, before these connections, so their headers have
        // already taken in new or removed sections when sync_all copies the sizes.
        QAbstractItemModel* model = grid_->model();
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved,
                            &QAbstractItemModel::columnsInserted, &QAbstractItemModel::columnsRemoved})
            connect(model, signal, this, [this] { sync_all(), place(); });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { sync_all(), place(); });
        connect(grid_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { pin(); });
        connect(grid_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { pin(); });
        // A pane can scroll by itself, for example under the mouse wheel; pin() puts it back at
        // the grid's position.
        for (QTableView* v : {top_, left_, corner_}) {
            connect(v->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { pin(); });
            connect(v->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { pin(); });
        }
        grid_->installEventFilter(this);
        grid_->viewport()->installEventFilter(this);
        sync_all();
        place();
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) place();
        return false;
    }

private:
    QTableView* make_view(const char* name) {
        auto* v = new QTableView(grid_);
        v->setObjectName(QString::fromLatin1(name));
        v->setModel(grid_->model());
        // setModel gives the view a selection model of its own, so the grid's is set after it; a
        // cell selected in a pane is then selected in the grid too.
        v->setSelectionModel(grid_->selectionModel());
        v->horizontalHeader()->hide();
        v->verticalHeader()->hide();
        v->horizontalHeader()->setDefaultSectionSize(grid_->horizontalHeader()->defaultSectionSize());
        v->verticalHeader()->setDefaultSectionSize(grid_->verticalHeader()->defaultSectionSize());
        v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // pin() copies raw scroll bar values, which count sections or pixels depending on the
        // mode, so the modes must agree. They are read only here: set up the grid before freezing
        // it.
        v->setHorizontalScrollMode(grid_->horizontalScrollMode());
        v->setVerticalScrollMode(grid_->verticalScrollMode());
        v->setFrameShape(QFrame::NoFrame);
        v->setFocusPolicy(Qt::NoFocus);
        // The shared current cell must not scroll a pane away from its edge.
        v->setAutoScroll(false);
        v->setEditTriggers(grid_->editTriggers());
        v->setSelectionBehavior(grid_->selectionBehavior());
        v->setSelectionMode(grid_->selectionMode());
        // A double click on a pane does not reach the grid underneath; the index is of the shared
        // model, so the grid can emit it as its own.
        connect(v, &QAbstractItemView::doubleClicked, grid_,
                [g = grid_](const QModelIndex& index) { emit g->doubleClicked(index); });
        return v;
    }

    void sync_column(int c) {
        // A delayed call may come after the column has been removed.
        if (c >= grid_->columnCount()) return;
        const bool hidden = grid_->isColumnHidden(c);
        for (QTableView* v : {top_, left_, corner_}) {
            if (v->isColumnHidden(c) != hidden) v->setColumnHidden(c, hidden);
            // A hidden column reports width 0, so its width is copied only once it is shown again.
            if (!hidden && v->columnWidth(c) != grid_->columnWidth(c)) v->setColumnWidth(c, grid_->columnWidth(c));
        }
    }

    void sync_row(int r) {
        if (r >= grid_->rowCount()) return;
        const bool hidden = grid_->isRowHidden(r);
        for (QTableView* v : {top_, left_, corner_}) {
            if (v->isRowHidden(r) != hidden) v->setRowHidden(r, hidden);
            if (!hidden && v->rowHeight(r) != grid_->rowHeight(r)) v->setRowHeight(r, grid_->rowHeight(r));
        }
    }

    void sync_all() {
        for (int c = 0; c < grid_->columnCount(); ++c) sync_column(c);
        for (int r = 0; r < grid_->rowCount(); ++r) sync_row(r);
        pin();
    }

    // The panes' scroll positions: the frozen rows follow the grid sideways,
    // the frozen columns up and down, the corner stays at the origin.
    void pin() {
        // Each setValue below can emit valueChanged, which is connected to pin() again.
        if (pinning_) return;
        pinning_ = true;
        const int x = grid_->horizontalScrollBar()->value(), y = grid_->verticalScrollBar()->value();
        top_->horizontalScrollBar()->setValue(x);
        top_->verticalScrollBar()->setValue(0);
        left_->horizontalScrollBar()->setValue(0);
        left_->verticalScrollBar()->setValue(y);
        corner_->horizontalScrollBar()->setValue(0);
        corner_->verticalScrollBar()->setValue(0);
        pinning_ = false;
    }

    void place() {
        // The panes are children of the grid, not of its viewport, so the viewport's geometry is
        // already in their coordinates.
        const QRect area = grid_->viewport()->geometry();
        int height = 0, width = 0;
        // Hidden rows count towards rows_ but add no height: three frozen rows 20 high, one of
        // them hidden, make a pane 40 high.
        for (int r = 0; r < std::min(rows_, grid_->rowCount()); ++r)
            if (!grid_->isRowHidden(r)) height += grid_->rowHeight(r);
        for (int c = 0; c < std::min(columns_, grid_->columnCount()); ++c)
            if (!grid_->isColumnHidden(c)) width += grid_->columnWidth(c);
        height = std::min(height, area.height());
        width = std::min(width, area.width());
        // Full viewport width here, and full height for the columns pane, give them the grid's
        // scroll range in that direction, so pin() can copy its values.
        top_->setGeometry(area.x(), area.y(), area.width(), height);
        left_->setGeometry(area.x(), area.y(), width, area.height());
        corner_->setGeometry(area.x(), area.y(), width, height);
        top_->setVisible(height > 0);
        left_->setVisible(width > 0);
        corner_->setVisible(height > 0 && width > 0);
        top_->raise();
        left_->raise();
        // Raised last: the corner covers the part where the other two overlap and would show
        // scrolled cells.
        corner_->raise();
        pin();
    }

    QTableWidget* grid_;
    int rows_, columns_;
    QTableView* top_;
    QTableView* left_;
    QTableView* corner_;
    bool pinning_ = false;
};

}  // namespace

// The grid owns the new object as its parent, so the pointer need not be kept.
void freeze_panes(QTableWidget* grid, int rows, int columns) { new FrozenPanes(grid, rows, columns); }

}  // namespace controls
