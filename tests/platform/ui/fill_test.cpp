/*
 * Checks how query rows are put into lists, combo boxes and grids, and how Pager moves through
 * pages of a result. The fill tests share one small row set with a null name in its second row, so
 * each kind of control also shows what a null turns into.
 */
#include "platform/ui/fill.h"

#include <QComboBox>
#include <QTableWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

using controls::Pager;

namespace {

db::Rows two_rows() {
    return db::Rows::make({"lbdm", "lbmc"}, {{QString("A"), QString("甲")}, {QString("B"), std::nullopt}});
}

}  // namespace

TEST(Fill, ListsCombosAndGridsTakeTheNamedColumnsAfterTheirFirstEntry) {
    QTreeWidget list;
    list.setColumnCount(2);
    new QTreeWidgetItem(&list, QStringList{"old"});
    // The column names set the order of the cells, here the reverse of the row set's. The first
    // entry is given in display order already, so 全部 lands in column 1. The count of 3 is that
    // entry plus two rows; the old item is gone.
    controls::fill_list(&list, two_rows(), {"lbmc", "lbdm"}, {"0", "全部"});
    ASSERT_EQ(list.topLevelItemCount(), 3);
    EXPECT_EQ(list.topLevelItem(0)->text(1), "全部");
    EXPECT_EQ(list.topLevelItem(1)->text(0), "甲");
    EXPECT_EQ(list.topLevelItem(2)->text(1), "B");

    QComboBox combo;
    controls::fill_combo(&combo, two_rows(), {"lbdm", "lbmc"}, ".", "全部");
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(1), "A.甲");
    // A null name adds nothing, but the separator after the code stays.
    EXPECT_EQ(combo.itemText(2), "B.");
    // A failed result empties the combo box instead of leaving the previous entries.
    controls::fill_combo(&combo, db::Rows::failed("x"), {"lbdm"});
    EXPECT_EQ(combo.count(), 0);

    QTableWidget grid;
    controls::set_grid_header(&grid, {"码", "", "名"});
    // Row 0 of the grid holds the header texts, so data row n sits in grid row n + 1 and two rows
    // make a count of 3. The callback can change a cell's text after looking at its row, as it
    // does for the null name.
    controls::fill_grid(&grid, two_rows(), {"lbdm", "", "lbmc"},
                        [](const db::Row& row, int column, QTableWidgetItem* cell) {
                            if (column == 2 && row.is_null("lbmc")) cell->setText("?");
                        });
    ASSERT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.item(0, 0)->text(), "码");
    EXPECT_EQ(grid.item(1, 2)->text(), "甲");
    EXPECT_EQ(grid.item(2, 0)->text(), "B");
    EXPECT_EQ(grid.item(2, 1)->text(), "");
    EXPECT_EQ(grid.item(2, 2)->text(), "?");
}

TEST(Pager, MovesWithinItsBoundsAndTakesTypedPagesTruncated) {
    Pager none(20);
    none.reset(0);
    EXPECT_EQ(none.page_count(), 0);
    EXPECT_FALSE(none.next());
    EXPECT_FALSE(none.previous());
    EXPECT_FALSE(none.go_to("1"));

    Pager p(20);
    // 41 rows at 20 a page make pages of 20, 20 and 1. On page 2 the offset is 20, so the first
    // row there has running number 21.
    p.reset(41);
    EXPECT_EQ(p.page_count(), 3);
    EXPECT_FALSE(p.previous());
    EXPECT_TRUE(p.next());
    EXPECT_EQ(p.offset(), 20);
    EXPECT_EQ(p.running_number(1), 21);
    EXPECT_TRUE(p.last());
    EXPECT_FALSE(p.next());
    EXPECT_EQ(p.page(), 3);
    for (const char* refused : {"3.5", "4", "0", "-1", "abc"}) EXPECT_FALSE(p.go_to(refused)) << refused;
    EXPECT_EQ(p.page(), 3);
    // The fraction is cut off, not rounded: 2.7 goes to page 2.
    EXPECT_TRUE(p.go_to("2.7"));
    EXPECT_EQ(p.page_text(), "2");
    EXPECT_TRUE(p.first());
    EXPECT_EQ(p.page(), 1);
}
