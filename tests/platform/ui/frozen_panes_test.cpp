#include "platform/ui/frozen_panes.h"

#include "support/widgets.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

// A grid of 200 rows by 20 columns, scrolled away from its origin, whose
// header row and first four columns stay in view.
class FrozenPanesTest : public ::testing::Test {
protected:
    void SetUp() override {
        grid.resize(500, 300);
        grid.horizontalHeader()->hide();
        grid.verticalHeader()->hide();
        grid.setRowCount(200);
        grid.setColumnCount(20);
        for (int r = 0; r < 200; ++r)
            for (int c = 0; c < 20; ++c) grid.setItem(r, c, new QTableWidgetItem(QString("%1,%2").arg(r).arg(c)));
        controls::freeze_panes(&grid, 1, 4);
        grid.show();
        testing_support::process_events();
        rows = grid.findChild<QTableView*>("frozen_rows");
        columns = grid.findChild<QTableView*>("frozen_columns");
        corner = grid.findChild<QTableView*>("frozen_corner");
        ASSERT_TRUE(rows && columns && corner);
    }

    // The cell a pane shows at a point of the grid's viewport.
    static QString shown(QTableView* pane, QPoint at) {
        return pane->model()->data(pane->indexAt(at)).toString();
    }

    int frozen_width() const {
        int w = 0;
        for (int c = 0; c < 4; ++c) w += grid.columnWidth(c);
        return w;
    }

    QTableWidget grid;
    QTableView* rows = nullptr;
    QTableView* columns = nullptr;
    QTableView* corner = nullptr;
};

TEST_F(FrozenPanesTest, HeaderRowAndFirstColumnsStayWhileTheRestScrollsUnderThem) {
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    testing_support::process_events();
    ASSERT_GT(grid.verticalScrollBar()->value(), 100);

    const int h = grid.rowHeight(0);
    EXPECT_EQ(corner->geometry().size(), QSize(frozen_width(), h));
    EXPECT_EQ(shown(corner, {2, 2}), "0,0");
    EXPECT_EQ(shown(corner, {frozen_width() - 2, 2}), "0,3");
    // The header row over the scrolled columns shows the scrolled columns'
    // headers; the frozen columns beside the scrolled rows, those rows.
    const QPoint far(grid.viewport()->width() - 5, 2);
    EXPECT_EQ(shown(rows, far), grid.model()->data(grid.indexAt(far)).toString().replace(QRegularExpression("^\\d+"), "0"));
    const QPoint low(2, grid.viewport()->height() - 5);
    EXPECT_EQ(shown(columns, low), grid.model()->data(grid.indexAt(low)).toString().section(',', 0, 0) + ",0");
}

TEST_F(FrozenPanesTest, WidthsHiddenColumnsCurrentCellAndDoubleClicksAreTheGrids) {
    grid.setColumnWidth(1, 90);
    grid.setColumnHidden(2, true);
    testing_support::process_events();
    for (QTableView* pane : {rows, columns, corner}) {
        EXPECT_EQ(pane->columnWidth(1), 90);
        EXPECT_TRUE(pane->isColumnHidden(2));
    }
    EXPECT_EQ(columns->width(), frozen_width());

    corner->setCurrentIndex(grid.model()->index(0, 3));
    EXPECT_EQ(grid.currentRow(), 0);
    EXPECT_EQ(grid.currentColumn(), 3);

    QSignalSpy spy(&grid, &QTableWidget::cellDoubleClicked);
    emit columns->doubleClicked(grid.model()->index(7, 1));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 7);
    EXPECT_EQ(spy.at(0).at(1).toInt(), 1);

    // Fewer rows than frozen: the panes shrink to what there is.
    grid.setRowCount(0);
    testing_support::process_events();
    EXPECT_FALSE(rows->isVisible());
    EXPECT_FALSE(corner->isVisible());
}

}  // namespace
