/*
 * Locks, colours and hides cells of item-based and store-based grids, and lays frozen panes over a
 * table view. Each pane is a second view on the grid's model and selection, so cell contents need
 * no syncing; what has to be copied is geometry, and relayout() does that, called from the grid's
 * signals and events. One pane follows the horizontal scroll bar, one the vertical, and the corner
 * neither. The cell helpers come in matching pairs, so the same call works on either kind of grid.
 */
#include "platform/ui/grid_cells.h"

#include "platform/ui/choice.h"
#include "platform/ui/grid.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>

#include <algorithm>

namespace controls {

namespace {

// A view over the grid's own model and selection, laid over its top or left
// edge, that shows the frozen rows or columns while the grid scrolls under it.
// It takes no focus: typing and clicks on frozen cells reach the same items.
class FrozenPane : public QTableView {
public:
    enum class Edge { Top, Left, Corner };

    FrozenPane(QTableView* grid, Edge edge) : QTableView(grid->viewport()->parentWidget()), grid_(grid), edge_(edge) {
        // The model and selection model are taken once, so the grid must have its final model
        // before panes are made. Sharing them makes indexes interchangeable between pane and grid.
        setModel(grid->model());
        setSelectionModel(grid->selectionModel());
        setFocusPolicy(Qt::NoFocus);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        horizontalHeader()->hide();
        verticalHeader()->hide();
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFrameShape(QFrame::NoFrame);
        // A scroll bar value counts pixels or whole sections depending on this mode; with
        // different modes the copied values would point to different places.
        setHorizontalScrollMode(grid->horizontalScrollMode());
        setVerticalScrollMode(grid->verticalScrollMode());
        setStyleSheet(QStringLiteral("QTableView { border: none; }"));
        // The current cell is shared: it must not scroll a pane off its edge.
        setAutoScroll(false);
        // Only a left press on a frozen cell chooses, as on the grid.
        guard_choice(this);
        // A double-click on a frozen cell is a double-click on the grid.
        connect(this, &QAbstractItemView::doubleClicked, grid, [grid](const QModelIndex& i) { emit grid->doubleClicked(i); });
        // The pane's own header signals are not connected back, so copying a size cannot loop.
        connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this,
                [this](int i, int, int w) { setColumnWidth(i, w); relayout(); });
        connect(grid->verticalHeader(), &QHeaderView::sectionResized, this,
                [this](int i, int, int h) { setRowHeight(i, h); relayout(); });
        connect(grid->model(), &QAbstractItemModel::layoutChanged, this, [this] { relayout(); });
        connect(grid->model(), &QAbstractItemModel::rowsInserted, this, [this] { relayout(); });
        connect(grid->model(), &QAbstractItemModel::columnsInserted, this, [this] { relayout(); });
        if (edge_ == Edge::Top)
            connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, horizontalScrollBar(), &QScrollBar::setValue);
        if (edge_ == Edge::Left)
            connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
        grid->installEventFilter(this);
        raise();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == grid_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) relayout();
        return false;
    }

    void set_counts(int rows, int columns) {
        rows_ = rows;
        columns_ = columns;
        relayout();
    }

    void relayout() {
        const int row_count = grid_->model()->rowCount(), column_count = grid_->model()->columnCount();
        for (int c = 0; c < column_count; ++c) setColumnWidth(c, grid_->columnWidth(c));
        for (int r = 0; r < row_count; ++r) setRowHeight(r, grid_->rowHeight(r));
        int width = 0, height = 0;
        // A count beyond the grid's size is cut to it, and hidden sections add nothing: of 2
        // frozen columns 40 and 100 wide with the first hidden, the width is 100.
        for (int c = 0; c < std::min(columns_, column_count); ++c)
            if (!grid_->isColumnHidden(c)) width += grid_->columnWidth(c);
        for (int r = 0; r < std::min(rows_, row_count); ++r)
            if (!grid_->isRowHidden(r)) height += grid_->rowHeight(r);
        // In the grid's coordinates, which are the pane's too as its child, so the pane starts
        // beside and below any visible headers.
        QRect area = grid_->viewport()->geometry();
        switch (edge_) {
            case Edge::Top: setGeometry(area.x(), area.y(), area.width(), height); break;
            case Edge::Left: setGeometry(area.x(), area.y(), width, area.height()); break;
            case Edge::Corner: setGeometry(area.x(), area.y(), width, height); break;
        }
        // With 1 row and 0 columns frozen the width is 0, so only the top pane shows.
        bool shown = edge_ == Edge::Top ? height > 0 : edge_ == Edge::Left ? width > 0 : width > 0 && height > 0;
        setVisible(shown);
        // The connection reports later changes only; this brings the pane to where the grid
        // already is.
        if (edge_ == Edge::Top) horizontalScrollBar()->setValue(grid_->horizontalScrollBar()->value());
        if (edge_ == Edge::Left) verticalScrollBar()->setValue(grid_->verticalScrollBar()->value());
        raise();
    }

private:
    QTableView* grid_;
    Edge edge_;
    int rows_ = 0;
    int columns_ = 0;
};

// Dynamic properties on the grid that hold the counts; a grid never frozen has none, and toInt()
// then gives 0.
const char* const kFrozenRows = "qelvant_frozen_rows";
const char* const kFrozenColumns = "qelvant_frozen_columns";

}  // namespace

// Makes the missing item, since an empty table widget cell has none to carry flags or a colour.
// setItem hands its ownership to the grid.
QTableWidgetItem* cell_at(QTableWidget* grid, int row, int column) {
    QTableWidgetItem* cell = grid->item(row, column);
    if (!cell) {
        cell = new QTableWidgetItem;
        grid->setItem(row, column, cell);
    }
    return cell;
}

void lock_cell(QTableWidget* grid, int row, int column) {
    QTableWidgetItem* cell = cell_at(grid, row, column);
    cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
}

// A cell without an item counts as editable; none is created for the question.
bool is_cell_locked(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* cell = grid->item(row, column);
    return cell && !(cell->flags() & Qt::ItemIsEditable);
}

void set_cell_background(QTableWidget* grid, int row, int column, const QColor& background) {
    cell_at(grid, row, column)->setBackground(background);
}

// Both ends are included: first 2 and last 4 lock three cells, and first above last does nothing.
void lock_cells(QTableWidget* grid, int row, int first, int last, const QColor& background) {
    for (int c = first; c <= last; ++c) {
        lock_cell(grid, row, c);
        set_cell_background(grid, row, c, background);
    }
}

GridCell cell_at(Grid* grid, int row, int column) { return grid->item(row, column); }

void lock_cell(Grid* grid, int row, int column) {
    const GridCell cell = grid->item(row, column);
    cell.setFlags(cell.flags() & ~Qt::ItemIsEditable);
}

// Outside the grid the flags are empty and would read as locked, so the handle is tested first.
bool is_cell_locked(const Grid* grid, int row, int column) {
    const GridCell cell = grid->item(row, column);
    return cell && !(cell.flags() & Qt::ItemIsEditable);
}

void set_cell_background(Grid* grid, int row, int column, const QColor& background) {
    grid->item(row, column).setBackground(background);
}

void lock_cells(Grid* grid, int row, int first, int last, const QColor& background) {
    for (int c = first; c <= last; ++c) {
        lock_cell(grid, row, c);
        set_cell_background(grid, row, c, background);
    }
}

void hide_column(QTableView* grid, int column) {
    grid->setColumnWidth(column, 0);
    grid->setColumnHidden(column, true);
}

void freeze_panes(QTableView* grid, int rows, int columns) {
    grid->setProperty(kFrozenRows, rows);
    grid->setProperty(kFrozenColumns, columns);
    // The child named frozen_top marks a grid that already has its panes. Another call only passes
    // new counts to them, and 0, 0 hides all three.
    auto* top = grid->findChild<FrozenPane*>(QStringLiteral("frozen_top"), Qt::FindDirectChildrenOnly);
    if (!top) {
        // the corner last, so that it lies over both others
        top = new FrozenPane(grid, FrozenPane::Edge::Top);
        top->setObjectName(QStringLiteral("frozen_top"));
        auto* left = new FrozenPane(grid, FrozenPane::Edge::Left);
        left->setObjectName(QStringLiteral("frozen_left"));
        auto* corner = new FrozenPane(grid, FrozenPane::Edge::Corner);
        corner->setObjectName(QStringLiteral("frozen_corner"));
    }
    for (auto* pane : grid->findChildren<FrozenPane*>(QString(), Qt::FindDirectChildrenOnly)) pane->set_counts(rows, columns);
}

int frozen_rows(const QTableView* grid) { return grid->property(kFrozenRows).toInt(); }
int frozen_columns(const QTableView* grid) { return grid->property(kFrozenColumns).toInt(); }

}  // namespace controls
