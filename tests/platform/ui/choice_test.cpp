#include "platform/ui/controls.h"
#include "platform/ui/fill.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

db::Rows categories() {
    return db::Rows::make({"lbdm", "lbmc"}, {{QString("A"), QString("甲")}, {QString("B"), QString("乙")},
                                             {QString("C"), QString("丙")}});
}

// A window with a line edit before a list, the way pages put boxes and lists.
struct Page {
    QWidget window;
    QLineEdit* edit = controls::place<QLineEdit>(&window, "edit", 0, 0, 100, 22);
    QTreeWidget* list = controls::list_view(&window, "list", 0, 30, 200, 200, {"码", "名"});
    QTableWidget* grid = controls::grid(&window, "grid", 210, 0, 300, 200);
    int choices = 0;

    Page() {
        controls::on_choice(list, [this] { ++choices; });
        controls::fill_list(list, categories(), {"lbdm", "lbmc"});
        window.resize(520, 240);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QPoint row_point(int row) { return list->visualItemRect(list->topLevelItem(row)).center(); }
    void click_row(int row, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(list->viewport(), button, {}, row_point(row));
    }
};

}  // namespace

TEST(Choice, FocusNeverMakesARowCurrentAfterAFill) {
    Page p;
    p.edit->setFocus();
    QTest::keyClick(p.edit, Qt::Key_Tab);  // the focus moves on to the list
    ASSERT_TRUE(p.list->hasFocus());
    EXPECT_EQ(p.list->currentItem(), nullptr);
    EXPECT_TRUE(p.list->selectedItems().isEmpty());
    EXPECT_EQ(p.choices, 0);

    // a refill after a choice: nothing is chosen, no handler runs, and a
    // focus change makes nothing current either
    p.click_row(1);
    EXPECT_EQ(p.choices, 1);
    controls::fill_list(p.list, categories(), {"lbdm", "lbmc"});
    EXPECT_EQ(p.choices, 1);
    p.edit->setFocus();
    p.list->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(p.list->currentItem(), nullptr);
    EXPECT_TRUE(p.list->selectedItems().isEmpty());

    // the grid the same
    controls::set_grid_header(p.grid, {"码", "名"});
    controls::fill_grid(p.grid, categories(), {"lbdm", "lbmc"});
    int reported_row = -2;  // what a page that follows the grid's current row last heard
    QObject::connect(p.grid, &QTableWidget::currentCellChanged, [&](int row) { reported_row = row; });
    p.grid->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(p.grid->currentRow(), -1);
    QTest::mouseClick(p.grid->viewport(), Qt::LeftButton, {}, p.grid->visualItemRect(p.grid->item(3, 1)).center());
    EXPECT_EQ(p.grid->currentRow(), 3);
    EXPECT_EQ(reported_row, 3);
    controls::fill_grid(p.grid, categories(), {"lbdm", "lbmc"});
    EXPECT_EQ(p.grid->currentRow(), -1);
    EXPECT_TRUE(p.grid->selectedItems().isEmpty());
    EXPECT_EQ(reported_row, -1);  // told that no row is current, not moved to the header row
}

TEST(Choice, ALeftClickOrSpaceOnTheChosenRowChoosesItAgainOtherButtonsChangeNothing) {
    Page p;
    p.click_row(0);
    EXPECT_EQ(p.choices, 1);
    p.click_row(0);
    EXPECT_EQ(p.choices, 2);
    QTest::keyClick(p.list, Qt::Key_Space);
    EXPECT_EQ(p.choices, 3);
    QTest::keyClick(p.list, Qt::Key_Down);  // a key that moves the choice
    EXPECT_EQ(p.choices, 4);
    EXPECT_EQ(p.list->currentItem(), p.list->topLevelItem(1));

    // a right click on another row or in the empty space below the rows
    // leaves the choice alone; the context menu still comes
    int menus = 0;
    p.list->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(p.list, &QWidget::customContextMenuRequested, [&] { ++menus; });
    const QPoint empty(20, p.row_point(2).y() + 60);
    for (QPoint at : {p.row_point(2), empty}) {
        QTest::mouseClick(p.list->viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, p.list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(p.list->viewport(), &menu);
    }
    EXPECT_EQ(menus, 2);
    EXPECT_EQ(p.choices, 4);
    EXPECT_EQ(p.list->currentItem(), p.list->topLevelItem(1));
    ASSERT_EQ(p.list->selectedItems().size(), 1);
    EXPECT_EQ(p.list->selectedItems()[0], p.list->topLevelItem(1));
    // a double click's first press chooses; its second half chooses nothing more
    p.click_row(1);
    QTest::mouseDClick(p.list->viewport(), Qt::LeftButton, {}, p.row_point(1));
    EXPECT_EQ(p.choices, 5);
    // a Ctrl click takes the choice back: the row stays current, but is no choice
    EXPECT_EQ(controls::chosen_item(p.list), p.list->topLevelItem(1));
    QTest::mouseClick(p.list->viewport(), Qt::LeftButton, Qt::ControlModifier, p.row_point(1));
    EXPECT_EQ(p.choices, 6);
    EXPECT_EQ(p.list->currentItem(), p.list->topLevelItem(1));
    EXPECT_EQ(controls::chosen_item(p.list), nullptr);
}

TEST(Choice, NarrowColumnsKeepTheWidthsTheyAreGiven) {
    Page p;
    controls::set_grid_header(p.grid, {"序号", "性别", "项目"});
    const int widths[] = {35, 30, 12};
    for (int c = 0; c < 3; ++c) p.grid->setColumnWidth(c, widths[c]);
    p.list->setColumnWidth(0, 25);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(p.grid->horizontalHeader()->sectionSize(c), widths[c]) << c;
    EXPECT_EQ(p.list->header()->sectionSize(0), 25);
}
