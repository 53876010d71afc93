#pragma once

#include "model/registration_context.h"
#include "platform/db/rows.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <vector>

class QLineEdit;
class QTableWidget;

// The participant grid that the registration page and the review page share:
// its column rule, one participant row, and the fill of one 20-row page.
// Row 0 is the header row; participants start at row 1.
namespace registration {

struct GridColumn {
    QString header;
    int width = 0;
};

// The grid's columns for a registration's group and its item-column map.
struct EntryGridLayout {
    std::vector<GridColumn> columns;
    model::ItemColumnMap map;
};

// The column rule: the seven person columns, then for each item open to the
// group (rows of wq_mxxm in item code order) its code column, a "备注"
// column when xmpl is exactly "Y" and a "同组" column when tzbz is exactly "Y".
EntryGridLayout entry_grid_layout(const db::Rows& items, qint64 group);

// All columns of a category's items, in item code order.
db::Rows read_category_items(const QString& category);

// The grid becomes one header row with the layout's columns and widths, and
// the map becomes the layout's.
void apply_entry_grid_layout(QTableWidget* grid, const EntryGridLayout& layout, model::ItemColumnMap& map);

// Reads the category's items and applies the column rule for the group.
// False when the item statement fails: grid and map are left as they were.
bool build_entry_grid_columns(QTableWidget* grid, const QString& category, qint64 group,
                              model::ItemColumnMap& map);

// The person columns of a participant.
struct ParticipantRow {
    QString sfzh;
    QString xsxm;
    QString xb;
    QDateTime csny = db::null_date_time();
    qint64 nl = 0;
    qint64 zb = 0;
};

// One entry of a participant, as the grid marks it.
struct EntryMark {
    QString mxxm;
    QString xmpl;
    QString tzbz;
};

// Writes one grid row (which must exist): running number, the person
// columns, and for each entry whose item has a column in the map its "√",
// remark and partner text. Entries of items without a column show nowhere.
void write_participant_row(QTableWidget* grid, int row, int running_number, const ParticipantRow& person,
                           const QList<EntryMark>& entries, const model::ItemColumnMap& map);

// Fills one page of a school's participants in a category: the grid is cut to
// its header row, then gets one row per participant of the page (at most 20,
// in registration order). Two statements: the page's participants, then the
// entries of all of them. False when the page statement fails (the grid then
// keeps its header only); a failed entry statement leaves the rows unmarked.
bool fill_entry_page(QTableWidget* grid, const QString& school, const QString& category, int page,
                     const model::ItemColumnMap& map);

// Cuts the grid to its header row and removes all columns.
void empty_entry_grid(QTableWidget* grid);

// The page moves of both participant grids, on the page counter they share
// (g_registration_context): back, forward, or to the page typed into the
// page box (truncated; refused below 1 or past the page count). A move
// writes the new page into the box and gives true; a refused one changes
// nothing and gives false. The caller then fills the page.
enum class PageMove { Previous, Next, Typed };
bool turn_participant_page(PageMove move, QLineEdit* page_box);

}  // namespace registration
