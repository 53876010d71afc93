#include "platform/ui/grid.h"
#include "platform/ui/grid_cells.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using controls::Grid;

namespace {

db::Rows entries(int n) {
    std::vector<std::vector<std::optional<QString>>> cells;
    for (int i = 0; i < n; ++i)
        cells.push_back({QString("p%1").arg(i), i % 3 == 0 ? std::optional<QString>() : QString("张%1").arg(i),
                         QString::number(i % 2)});
    return db::Rows::make({"sfzh", "xsxm", "zb"}, cells);
}

QStringList row_texts(const Grid& grid, int r) {
    QStringList out;
    for (int c = 0; c < grid.columnCount(); ++c) out << grid.item(r, c)->text();
    return out;
}

// Fills a grid as the pages do: a header, then the rows with a format that
// numbers them, names the group and locks and colours a column.
void fill_rows(Grid& grid, const db::Rows& rows) {
    controls::fill_grid(&grid, rows, {"", "sfzh", "xsxm", ""},
                        [&](const db::Row& r, int column, const controls::GridCell& cell) {
                            if (column == 0) cell->setText(QString::number(r.index() + 1));
                            if (column == 3) cell->setText(r.integer("zb") ? "初中" : "小学");
                            if (column == 1) controls::lock_cell(&grid, r.index() + 1, column);
                            if (column == 2 && r.is_null("xsxm")) {
                                controls::set_cell_background(&grid, r.index() + 1, column, Qt::yellow);
                                cell->setTextAlignment(Qt::AlignCenter);
                            }
                        });
}

void fill(Grid& grid, const db::Rows& rows) {
    controls::set_grid_header(&grid, {"序号", "参赛编号", "姓名", "组别"});
    fill_rows(grid, rows);
}

}  // namespace

TEST(Grid, FillsRowsUnderItsHeaderAndShowsTheirStatesThroughItsModel) {
    Grid grid;
    grid.resize(400, 200);
    grid.show();
    controls::set_grid_header(&grid, {"序号", "参赛编号", "姓名", "组别"});
    QSignalSpy changed(&grid, &Grid::cellChanged);
    QSignalSpy inserted(grid.model(), &QAbstractItemModel::rowsInserted);
    fill_rows(grid, entries(5));
    ASSERT_EQ(grid.rowCount(), 6);
    ASSERT_EQ(grid.columnCount(), 4);
    EXPECT_EQ(row_texts(grid, 0), (QStringList{"序号", "参赛编号", "姓名", "组别"}));
    EXPECT_EQ(row_texts(grid, 1), (QStringList{"1", "p0", "", "小学"}));
    EXPECT_EQ(row_texts(grid, 5), (QStringList{"5", "p4", "张4", "小学"}));
    // A fill is one insertion, not a change per cell.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(inserted.count(), 1);

    // What the view, its delegate and the accessibility interface read.
    const QAbstractItemModel* m = grid.model();
    EXPECT_EQ(m->index(2, 2).data().toString(), "张1");
    EXPECT_EQ(m->index(1, 2).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::yellow));
    EXPECT_EQ(m->index(1, 2).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    EXPECT_FALSE(m->index(2, 2).data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(m->flags(m->index(3, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m->flags(m->index(3, 2)) & Qt::ItemIsEditable);
    EXPECT_TRUE(controls::is_cell_locked(&grid, 3, 1));
    EXPECT_FALSE(controls::is_cell_locked(&grid, 0, 1));
    EXPECT_EQ(grid.item(2, 2)->textAlignment(), 0);
    EXPECT_FALSE(grid.item(6, 0));
    EXPECT_FALSE(grid.item(0, 4));
    EXPECT_EQ(grid.item(6, 0)->text(), "");

    // A refill replaces the rows and their states; the header stays, and
    // nothing is chosen in the new rows (which the grid tells once).
    grid.setCurrentCell(4, 1);
    QSignalSpy moved(&grid, &Grid::currentCellChanged);
    fill(grid, entries(2));
    EXPECT_EQ(grid.currentRow(), -1);
    EXPECT_TRUE(grid.selectionModel()->selectedIndexes().isEmpty());
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.first().value(0).toInt(), -1);
    ASSERT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(row_texts(grid, 2), (QStringList{"2", "p1", "张1", "初中"}));
    EXPECT_EQ(grid.item(2, 2)->background(), QBrush());
    fill(grid, db::Rows::failed("x"));
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.item(0, 1)->text(), "参赛编号");
}

TEST(Grid, TypingEditsOpenCellsOnlyAndRowsKeepTheirStatesWhenOthersGo) {
    Grid grid;
    grid.setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    grid.resize(400, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    fill(grid, entries(4));
    QSignalSpy changed(&grid, &Grid::cellChanged);

    // The first key opens the cell's editor and goes into it.
    auto type = [&](int r, int c, const QString& keys) {
        grid.setCurrentCell(r, c);
        QTest::keyClick(&grid, keys.at(0).toLatin1());
        auto* editor = grid.viewport()->findChild<QLineEdit*>();
        if (!editor || !editor->isVisible()) return false;
        QTest::keyClicks(editor, keys.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();  // the delegate commits on a queued call
        return true;
    };
    EXPECT_TRUE(type(2, 2, "li4"));
    EXPECT_EQ(grid.item(2, 2)->text(), "li4");
    ASSERT_GE(changed.count(), 1);
    EXPECT_EQ(changed.last(), (QList<QVariant>{2, 2}));

    EXPECT_FALSE(type(2, 1, "x"));  // locked
    EXPECT_EQ(grid.item(2, 1)->text(), "p1");

    // Row 1 (yellow, centred) goes; what was row 2 moves up with its lock.
    grid.removeRow(1);
    ASSERT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(row_texts(grid, 1), (QStringList{"2", "p1", "li4", "初中"}));
    EXPECT_TRUE(controls::is_cell_locked(&grid, 1, 1));
    EXPECT_EQ(grid.item(1, 2)->background(), QBrush());
    EXPECT_EQ(grid.item(3, 2)->background().color(), QColor(Qt::yellow));  // p3, no name
    grid.insertRow(1);
    EXPECT_EQ(row_texts(grid, 1), (QStringList{"", "", "", ""}));
    EXPECT_FALSE(controls::is_cell_locked(&grid, 1, 1));
    EXPECT_EQ(row_texts(grid, 2), (QStringList{"2", "p1", "li4", "初中"}));
}

TEST(Grid, CellsRewrittenManyTimesKeepTheirLastTexts) {
    Grid grid;
    fill(grid, entries(300));
    // Enough rewrites that the store gives back the space of the old texts.
    for (int round = 0; round < 40; ++round)
        for (int r = 1; r < grid.rowCount(); ++r) grid.item(r, 2)->setText(QString("第%1轮%2").arg(round).arg(r));
    for (int r = 1; r < grid.rowCount(); ++r) {
        ASSERT_EQ(grid.item(r, 2)->text(), QString("第39轮%1").arg(r));
        ASSERT_EQ(grid.item(r, 1)->text(), QString("p%1").arg(r - 1));
    }
    grid.setColumnCount(2);
    EXPECT_EQ(row_texts(grid, 7), (QStringList{"7", "p6"}));
    grid.clear();
    EXPECT_EQ(grid.rowCount(), 301);
    EXPECT_EQ(row_texts(grid, 7), (QStringList{"", ""}));
}

// A fill whose format writes more text than the rows brought, over texts the
// rows gave and into empty columns, keeps every cell's own text; so does the
// view reading them back.
TEST(Grid, AFillWhoseFormatWritesLongTextsKeepsEveryCell) {
    Grid grid;
    controls::set_grid_header(&grid, {"序号", "参赛编号", "姓名", "组别"});
    const int n = 5000;
    const QString tail = QString("长").repeated(40);
    controls::fill_grid(&grid, entries(n), {"", "sfzh", "xsxm", ""},
                        [&](const db::Row& r, int column, const controls::GridCell& cell) {
                            if (column == 0) cell->setText(QString::number(r.index() + 1) + tail);
                            if (column == 2 && r.index() % 2) cell->setText(cell->text() + tail);
                            if (column == 3) cell->setText(tail + QString::number(r.index()));
                        });
    ASSERT_EQ(grid.rowCount(), n + 1);
    QStringList differences;
    for (int i = 0; i < n; ++i) {
        const QString name = i % 3 == 0 ? QString() : QString("张%1").arg(i);
        const QStringList expected{QString::number(i + 1) + tail, QString("p%1").arg(i),
                                   i % 2 ? name + tail : name, tail + QString::number(i)};
        if (row_texts(grid, i + 1) != expected) differences << QString::number(i);
    }
    EXPECT_TRUE(differences.isEmpty()) << differences.mid(0, 20).join(",").toStdString();
    EXPECT_EQ(grid.model()->index(n, 3).data().toString(), tail + QString::number(n - 1));
    EXPECT_EQ(row_texts(grid, 0), (QStringList{"序号", "参赛编号", "姓名", "组别"}));
}
