/*
 * Lists the units in a grid, lets the user tick venues and mark them compulsory, and collects the
 * ticked ones on "确定". A row's compulsory cell depends on its select cell: it can be ticked only
 * while the unit is selected. That rule is applied when the grid is filled, when a single cell
 * changes and when "全选" is clicked, each time through set_compulsory_editable. The code blocks the
 * grid's signals around its own changes, so that the cell handler answers the user's ticks.
 */
#include "catalogue/unit_picker_dialog.h"

#include "model/code_tables.h"
#include "model/login_state.h"
#include "platform/ui/controls.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

namespace {

const QColor kLockedBackground(240, 240, 240);

// Leaves out Qt::ItemIsEditable, which a new item has by default, so the user cannot type over the
// text.
QTableWidgetItem* text_cell(const QString& text) {
    auto* cell = new QTableWidgetItem(text);
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return cell;
}

QTableWidgetItem* check_cell(bool ticked) {
    auto* cell = new QTableWidgetItem;
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    cell->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    return cell;
}

// A missing cell counts as not ticked.
bool ticked(const QTableWidgetItem* cell) { return cell && cell->checkState() == Qt::Checked; }

}  // namespace

UnitPickerDialog::UnitPickerDialog(const QString& category_code, QWidget* parent) : QDialog(parent) {
    setObjectName("UnitPickerDialog");
    setWindowTitle(QStringLiteral("选择竞赛单位"));
    setFixedSize(499, 332);
    setModal(true);
    grid = controls::grid(this, "高级表格1", 0, 0, 499, 280);
    select_all_box = controls::place<QCheckBox>(this, "选择框1", 16, 292, 80, 24);
    select_all_box->setText(QStringLiteral("全选"));
    ok_button = controls::button(this, "按钮1", 300, 292, 80, 28, QStringLiteral("确定"));
    cancel_button = controls::button(this, "按钮2", 396, 292, 80, 28, QStringLiteral("取消"));
    connect(grid, &QTableWidget::itemChanged, this, &UnitPickerDialog::on_unit_picker_cell_changed);
    connect(select_all_box, &QCheckBox::clicked, this, &UnitPickerDialog::on_unit_picker_select_all_clicked);
    connect(ok_button, &QPushButton::clicked, this, &UnitPickerDialog::on_unit_picker_ok_clicked);
    connect(cancel_button, &QPushButton::clicked, this, &UnitPickerDialog::on_unit_picker_cancel_clicked);
    on_unit_picker_created(category_code.toUpper());
}

void UnitPickerDialog::on_unit_picker_created(const QString& category_code) {
    // Filling the grid must not reach on_unit_picker_cell_changed: a row's select cell is placed
    // before its compulsory cell, which the handler uses without a null check, and the handler
    // would also clear stored compulsory ticks.
    QSignalBlocker quiet(grid);
    controls::set_grid_header(grid, {QStringLiteral("序号"), QStringLiteral("竞赛单位"), QStringLiteral("选择"),
                                     QStringLiteral("强制竞赛")});
    const int widths[] = {40, 300, 40, 60};
    for (int c = 0; c < 4; ++c) grid->setColumnWidth(c, widths[c]);
    for (int c = 0; c < 4; ++c) grid->item(0, c)->setFlags(Qt::ItemIsEnabled);
    // The category code goes into the join's condition, so that units that
    // are no venue of it still come with empty venue columns. Units that no
    // account runs (user2 empty, NULL or "无") are not offered.
    db::Rows units = g_db.query(db::Statement(
        "select wq_dddw.dwmc,wq_mxjsdw.dddw,wq_mxjsdw.qzcs from wq_dddw"
        " left join wq_mxjsdw on wq_mxjsdw.dddw=wq_dddw.dwmc and wq_mxjsdw.mxlb=?"
        " where wq_dddw.user2 is not null and wq_dddw.user2<>'' and wq_dddw.user2<>?",
        {category_code, QStringLiteral("无")}));
    // Row 0 is the header, so three units need four rows, and the unit with index 0 goes to row 1
    // and shows the number 1.
    grid->setRowCount(1 + units.row_count());
    for (const db::Row& unit : units) {
        const int row = unit.index() + 1;
        // The left join leaves dddw empty for a unit that is no venue of this category; a filled
        // one means a stored venue.
        const bool venue = !unit.text("dddw").isEmpty();
        grid->setItem(row, 0, text_cell(QString::number(row)));
        grid->setItem(row, 1, text_cell(unit.text("dwmc")));
        grid->setItem(row, kSelectColumn, check_cell(venue));
        grid->setItem(row, kCompulsoryColumn, check_cell(model::yes_no::is_yes(unit.text("qzcs"))));
        set_compulsory_editable(row, venue);
    }
}

// Changes only the flag and the colour, not the tick itself; callers that want the tick gone clear
// it themselves. The row's compulsory cell must already exist.
void UnitPickerDialog::set_compulsory_editable(int row, bool editable) {
    QTableWidgetItem* cell = grid->item(row, kCompulsoryColumn);
    // A blocker puts back the state it found, so when the caller has already blocked the grid, the
    // end of this function does not unblock it early.
    QSignalBlocker quiet(grid);
    Qt::ItemFlags flags = cell->flags();
    cell->setFlags(editable ? flags | Qt::ItemIsUserCheckable : flags & ~Qt::ItemIsUserCheckable);
    cell->setBackground(editable ? QColor(Qt::white) : kLockedBackground);
}

// Reacts to the select column below the header only. Unticking a unit locks its compulsory cell
// but leaves that tick in place; ticking the unit again unlocks the cell and clears it, so a
// reselected unit starts as not compulsory.
void UnitPickerDialog::on_unit_picker_cell_changed(QTableWidgetItem* cell) {
    if (!cell || cell->column() != kSelectColumn || cell->row() < 1) return;
    const int row = cell->row();
    if (ticked(cell)) {
        set_compulsory_editable(row, true);
        QSignalBlocker quiet(grid);
        grid->item(row, kCompulsoryColumn)->setCheckState(Qt::Unchecked);
    } else {
        set_compulsory_editable(row, false);
    }
}

void UnitPickerDialog::on_unit_picker_select_all_clicked() {
    const bool all = select_all_box->isChecked();
    // With signals on, the handler would run for each newly ticked row and clear its compulsory
    // tick. Blocked, ticking "全选" keeps the compulsory ticks already there; unticking it clears
    // them explicitly below.
    QSignalBlocker quiet(grid);
    for (int row = 1; row < grid->rowCount(); ++row) {
        grid->item(row, kSelectColumn)->setCheckState(all ? Qt::Checked : Qt::Unchecked);
        if (!all) grid->item(row, kCompulsoryColumn)->setCheckState(Qt::Unchecked);
        set_compulsory_editable(row, all);
    }
}

void UnitPickerDialog::on_unit_picker_ok_clicked() {
    chosen_.clear();
    for (int row = 1; row < grid->rowCount(); ++row) {
        // Skipping unselected rows also drops a compulsory tick left behind on a locked cell.
        if (!ticked(grid->item(row, kSelectColumn))) continue;
        chosen_.push_back({grid->item(row, 1)->text(),
                           model::yes_no::from_bool(ticked(grid->item(row, kCompulsoryColumn)))});
    }
    accept();
}

void UnitPickerDialog::on_unit_picker_cancel_clicked() { reject(); }
