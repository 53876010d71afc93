#pragma once

#include "platform/ui/choice.h"
#include "platform/ui/fill.h"
#include "platform/ui/grid.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QWidget>

#include <functional>
#include <type_traits>

// Building windows and pages the way the program lays them out: every control
// at a fixed position, carrying its control name as its object name, so that
// code and tests find it by that name.
namespace controls {

// Positions on a page of a tab control are given from the top of the tab
// control; the page itself starts below the row of tabs, about this high.
inline constexpr int kTabRowHeight = 24;

template <typename W>
W* place(QWidget* parent, const QString& name, int x, int y, int w, int h) {
    auto* widget = new W(parent);
    widget->setObjectName(name);
    widget->setGeometry(x, y, w, h);
    // Lists and grids: only the user makes a row current.
    if constexpr (std::is_base_of_v<QAbstractItemView, W>) guard_choice(widget);
    return widget;
}

inline QLabel* label(QWidget* parent, const QString& name, int x, int y, int w, int h, const QString& text) {
    auto* l = place<QLabel>(parent, name, x, y, w, h);
    l->setText(text);
    return l;
}

// Makes a tree widget a report-style list: one row per record, the given
// column headers.
inline QTreeWidget* report_style(QTreeWidget* v, const QStringList& headers) {
    v->setRootIsDecorated(false);
    v->setColumnCount(int(headers.size()));
    v->setHeaderLabels(headers);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    // Columns take the widths the program gives them, narrow ones included.
    v->header()->setMinimumSectionSize(0);
    return v;
}

inline QTreeWidget* list_view(QWidget* parent, const QString& name, int x, int y, int w, int h,
                              const QStringList& headers) {
    return report_style(place<QTreeWidget>(parent, name, x, y, w, h), headers);
}

// A control under its label, which also becomes its accessible name.
template <typename W>
W* under_label(QWidget* parent, const QString& name, const QString& caption, int x, int y, int w, int h) {
    label(parent, QString(), x, y, w, 16, caption);
    auto* widget = place<W>(parent, name, x, y + 18, w, h);
    widget->setAccessibleName(caption);
    return widget;
}

// A control right of its label, which also becomes its accessible name.
template <typename W>
W* after_label(QWidget* parent, const QString& name, const QString& caption, int x, int y, int label_w, int w,
               int h) {
    label(parent, QString(), x, y, label_w, h, caption);
    auto* widget = place<W>(parent, name, x + label_w, y, w, h);
    widget->setAccessibleName(caption);
    return widget;
}

// A grid whose row 0 is its header row, as every grid of the program keeps it:
// an item grid, or (grid<Grid>) the compact grid for a category's entries or
// records.
template <typename G = QTableWidget>
G* grid(QWidget* parent, const QString& name, int x, int y, int w, int h) {
    auto* g = place<G>(parent, name, x, y, w, h);
    g->setRowCount(1);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    // Columns and rows take the sizes the program gives them, narrow ones
    // included; Qt would widen every column to its style's minimum.
    g->horizontalHeader()->setMinimumSectionSize(0);
    g->verticalHeader()->setMinimumSectionSize(0);
    return g;
}

// Makes a label (or any widget) act on a left mouse press, as the program's
// link labels do.
inline void on_left_press(QWidget* widget, std::function<void()> action) {
    class PressFilter : public QObject {
    public:
        PressFilter(QObject* parent, std::function<void()> f) : QObject(parent), f_(std::move(f)) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() != QEvent::MouseButtonPress ||
                static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
                return false;
            f_();
            return true;
        }

    private:
        std::function<void()> f_;
    };
    widget->setCursor(Qt::PointingHandCursor);
    widget->installEventFilter(new PressFilter(widget, std::move(action)));
}

// Adds a page with the given name and caption to a tab control.
inline QWidget* tab_page(QTabWidget* tab, const QString& name, const QString& caption) {
    auto* page = new QWidget;
    page->setObjectName(name);
    tab->addTab(page, caption);
    return page;
}

// Empties a grid and cuts it back to its single header row.
template <typename G>
void clear_grid(G* g) {
    clear_choice(g);
    g->clear();
    g->setRowCount(1);
}

// Adds one row of texts to a report-style list.
inline QTreeWidgetItem* add_row(QTreeWidget* list, const QStringList& texts) {
    return new QTreeWidgetItem(list, texts);
}

// A push button with its caption.
inline QPushButton* button(QWidget* parent, const QString& name, int x, int y, int w, int h, const QString& text) {
    auto* b = place<QPushButton>(parent, name, x, y, w, h);
    b->setText(text);
    return b;
}

}  // namespace controls
