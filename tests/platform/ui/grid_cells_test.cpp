// Locked, coloured and hidden cells and the frozen header row and columns on
// a real table widget.

#include "platform/ui/grid_cells.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(GridCells, LockedCellsTakeNoTypingAndKeepTheirColour) {
    QTableWidget grid(3, 3);
    grid.setEditTriggers(QAbstractItemView::AnyKeyPressed);
    grid.setItem(1, 1, new QTableWidgetItem("9"));
    controls::lock_cells(&grid, 1, 1, 2, QColor(230, 230, 230));
    EXPECT_TRUE(controls::is_cell_locked(&grid, 1, 1));
    EXPECT_TRUE(controls::is_cell_locked(&grid, 1, 2));  // made where there was no cell
    EXPECT_FALSE(controls::is_cell_locked(&grid, 1, 0));
    EXPECT_FALSE(controls::is_cell_locked(&grid, 2, 2));
    EXPECT_EQ(grid.item(1, 2)->background().color(), QColor(230, 230, 230));

    // an editor opens on an open cell only
    struct Probe : QTableWidget {
        using QTableWidget::QTableWidget;
        bool editing() const { return state() == EditingState; }
    };
    for (auto [row, locked] : {std::pair{1, true}, std::pair{2, false}}) {
        Probe probe(3, 3);
        probe.setItem(row, 1, new QTableWidgetItem("9"));
        if (locked) controls::lock_cell(&probe, row, 1);
        probe.show();
        probe.edit(probe.model()->index(row, 1));
        EXPECT_EQ(probe.editing(), !locked) << row;
    }
}

TEST(GridCells, HiddenColumnAndFrozenPanes) {
    QTableWidget grid(200, 20);
    grid.resize(400, 300);
    for (int r = 0; r < 200; ++r)
        for (int c = 0; c < 20; ++c) grid.setItem(r, c, new QTableWidgetItem(QString("%1,%2").arg(r).arg(c)));
    controls::hide_column(&grid, 19);
    EXPECT_TRUE(grid.isColumnHidden(19));
    controls::freeze_panes(&grid, 1, 2);
    grid.show();
    QApplication::processEvents();
    EXPECT_EQ(controls::frozen_rows(&grid), 1);
    EXPECT_EQ(controls::frozen_columns(&grid), 2);

    auto* top = grid.findChild<QTableView*>("frozen_top");
    auto* left = grid.findChild<QTableView*>("frozen_left");
    ASSERT_TRUE(top && left);
    EXPECT_EQ(top->height(), grid.rowHeight(0));
    EXPECT_EQ(left->width(), grid.columnWidth(0) + grid.columnWidth(1));
    // the header row follows sideways scrolling only, the first columns
    // downward scrolling only
    grid.verticalScrollBar()->setValue(50);
    grid.horizontalScrollBar()->setValue(5);
    EXPECT_EQ(left->verticalScrollBar()->value(), 50);
    EXPECT_EQ(top->horizontalScrollBar()->value(), 5);
    EXPECT_EQ(top->verticalScrollBar()->value(), 0);
    EXPECT_EQ(left->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(top->indexAt(QPoint(1, 1)).row(), 0);
    // A far current cell moves no pane; a double-click on a pane is the grid's.
    auto* corner = grid.findChild<QTableView*>("frozen_corner");
    ASSERT_TRUE(corner);
    grid.setCurrentCell(180, 17);
    QApplication::processEvents();
    EXPECT_EQ(corner->indexAt(QPoint(1, 1)), grid.model()->index(0, 0));
    EXPECT_EQ(top->verticalScrollBar()->value(), 0);
    QSignalSpy spy(&grid, &QTableWidget::cellDoubleClicked);
    emit left->doubleClicked(grid.model()->index(60, 1));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 60);
    // a right press on a frozen cell moves the current cell nowhere; a left one chooses it
    const QPoint on_left(5, left->height() / 2);
    const QModelIndex pressed = left->indexAt(on_left);
    ASSERT_TRUE(pressed.isValid());
    QTest::mouseClick(left->viewport(), Qt::RightButton, {}, on_left);
    EXPECT_EQ(grid.currentRow(), 180);
    QTest::mouseClick(left->viewport(), Qt::LeftButton, {}, on_left);
    EXPECT_EQ(grid.currentRow(), pressed.row());
    // a second call changes the counts, it adds no panes
    controls::freeze_panes(&grid, 0, 0);
    EXPECT_EQ(grid.findChildren<QTableView*>().size(), 3);
    EXPECT_FALSE(top->isVisible());
}

}  // namespace
