/*
 * Builds and fills the grid of a school's participants. A layout is worked out from the category's
 * items and applied to the grid, and the item-column map made with it tells the row writer which
 * cells take an item's mark and texts. The columns therefore have to be built before a page is
 * filled, and with the same map. Turning a page only moves the shared page counter and the page
 * box; filling the grid is a separate call.
 */
#include "registration/entry_grid.h"

#include "model/code_tables.h"
#include "model/date_text.h"
#include "model/login_state.h"

#include "platform/ui/fill.h"

#include <QFont>
#include <QLineEdit>
#include <QTableWidget>

#include <map>

namespace registration {

namespace {

// The order is shared with write_participant_row, which writes its person texts from column 0 on
// by position. A column added here needs a text there, and the item columns after it shift by
// themselves.
const std::vector<GridColumn>& person_columns() {
    static const std::vector<GridColumn> columns{
        {QStringLiteral("序号"), 35}, {QStringLiteral("参赛(身份)证号"), 120}, {QStringLiteral("姓名"), 60},
        {QStringLiteral("性别"), 40}, {QStringLiteral("出生年月"), 80},       {QStringLiteral("年龄"), 40},
        {QStringLiteral("组别"), 50},
    };
    return columns;
}

// A column outside the grid is skipped silently. The grid takes ownership of the new item and
// deletes the one it replaces.
void set_cell(QTableWidget* grid, int row, int column, const QString& text) {
    if (column < 0 || column >= grid->columnCount()) return;
    grid->setItem(row, column, new QTableWidgetItem(text));
}

}  // namespace

EntryGridLayout entry_grid_layout(const db::Rows& items, qint64 group) {
    EntryGridLayout layout;
    layout.columns = person_columns();
    for (const db::Row& item : items) {
        if (!model::applicable_groups::contains_group(item.integer("xmdyzb"), group)) continue;
        const bool remark = item.text("xmpl") == model::yes_no::kYes;
        const bool partner = item.text("tzbz") == model::yes_no::kYes;
        // Appended before the column is pushed, so the size is the index the code column is about
        // to get. With seven person columns, a first item with remark and partner takes columns 7,
        // 8 and 9, and the next item starts at 10.
        layout.map.append(item.text("mxxm"), int(layout.columns.size()), remark, partner);
        layout.columns.push_back({item.text("mxxm"), 30});
        if (remark) layout.columns.push_back({QStringLiteral("备注"), 40});
        if (partner) layout.columns.push_back({QStringLiteral("同组"), 60});
    }
    return layout;
}

db::Rows read_category_items(const QString& category) {
    return g_db.query(db::Statement("select * from wq_mxxm where lbdm=? order by mxxm", {category}));
}

void empty_entry_grid(QTableWidget* grid) {
    // clear() drops the cells but keeps the table's dimensions, so both counts are set afterwards.
    grid->clear();
    grid->setColumnCount(0);
    grid->setRowCount(1);
}

void apply_entry_grid_layout(QTableWidget* grid, const EntryGridLayout& layout, model::ItemColumnMap& map) {
    empty_entry_grid(grid);
    grid->setColumnCount(int(layout.columns.size()));
    QFont bold = grid->font();
    bold.setBold(true);
    for (int c = 0; c < int(layout.columns.size()); ++c) {
        auto* cell = new QTableWidgetItem(layout.columns[size_t(c)].header);
        cell->setFont(bold);
        cell->setTextAlignment(Qt::AlignCenter);
        grid->setItem(0, c, cell);
        grid->setColumnWidth(c, layout.columns[size_t(c)].width);
    }
    map = layout.map;
}

bool build_entry_grid_columns(QTableWidget* grid, const QString& category, qint64 group,
                              model::ItemColumnMap& map) {
    // Read before the grid is touched, which is what leaves grid and map unchanged on failure.
    db::Rows items = read_category_items(category);
    if (!items.ok()) return false;
    apply_entry_grid_layout(grid, entry_grid_layout(items, group), map);
    return true;
}

void write_participant_row(QTableWidget* grid, int row, int running_number, const ParticipantRow& person,
                           const QList<EntryMark>& entries, const model::ItemColumnMap& map) {
    const QStringList texts{QString::number(running_number), person.sfzh, person.xsxm, person.xb,
                            model::format_date_ymd(person.csny), QString::number(person.nl),
                            model::group_code::name_of(person.zb)};
    for (int c = 0; c < texts.size(); ++c) set_cell(grid, row, c, texts[c]);
    for (const EntryMark& entry : entries) {
        const int k = map.position_of(entry.mxxm);
        // A negative position means that the item got no column, for example because it is not
        // open to the group.
        if (k < 0) continue;
        set_cell(grid, row, map.g_grid_item_columns[k], QStringLiteral("√"));
        if (map.has_remark(k)) set_cell(grid, row, map.remark_column(k), entry.xmpl);
        if (map.has_partner(k)) set_cell(grid, row, map.partner_column(k), entry.tzbz);
    }
}

bool fill_entry_page(QTableWidget* grid, const QString& school, const QString& category, int page,
                     const model::ItemColumnMap& map) {
    grid->setRowCount(1);
    // One row per participant: the person columns are equal on all of a
    // participant's rows, and so is the registration order user3, which is
    // selected because DISTINCT may only order by selected columns. The
    // participant number breaks ties, so that no one shows on two pages.
    const int offset = std::max(0, page - 1) * model::kParticipantsPerPage;
    db::Rows people = g_db.query(db::Statement(
        "select distinct wq_xsbm.sfzh,wq_xsbm.xsxm,wq_xsbm.xb,wq_xsbm.csny,wq_xsbm.nl,wq_xsbm.zb,wq_xsbm.user3 "
        "from wq_xsbm,wq_bmxxb where wq_bmxxb.yhm=wq_xsbm.yhm and wq_xsbm.lbdm=wq_bmxxb.mxlb "
        "and wq_xsbm.yhm=? and wq_xsbm.lbdm=? order by wq_xsbm.user3,wq_xsbm.sfzh LIMIT ?,?",
        {school, category, offset, model::kParticipantsPerPage}));
    if (!people.ok()) return false;

    std::map<QString, QList<EntryMark>> entries;
    // Without participants the list would be "in ()", which is not valid SQL, so the second
    // statement is left out.
    if (people.row_count() > 0) {
        const std::vector<db::Sql> marks(size_t(people.row_count()), db::Sql("?"));
        db::Statement read(db::Sql("select sfzh,mxxm,xmpl,tzbz from wq_xsbm where yhm=? and lbdm=? and sfzh in (") +
                               db::Sql::join(marks, ",") + ") order by sfzh,mxxm",
                           {school, category});
        // Bound after school and category, in the order of the placeholders.
        for (const db::Row& p : people) read.bind(p.text("sfzh"));
        for (const db::Row& e : g_db.query(read))
            entries[e.text("sfzh")].push_back({e.text("mxxm"), e.text("xmpl"), e.text("tzbz")});
    }

    grid->setRowCount(people.row_count() + 1);
    int i = 1;
    for (const db::Row& p : people) {
        ParticipantRow person{p.text("sfzh"), p.text("xsxm"), p.text("xb"), p.date_time("csny"), p.integer("nl"),
                              p.integer("zb")};
        // The running number goes on across pages: the first row of page 2 is 20 + 1 = 21. A
        // participant without entries read gets an empty list from the map and a row without
        // marks.
        write_participant_row(grid, i, offset + i, person, entries[person.sfzh], map);
        ++i;
    }
    return true;
}

bool turn_participant_page(PageMove move, QLineEdit* page_box) {
    model::RegistrationContext& ctx = g_registration_context;
    // The pager is built anew for each call from the shared counters, so only the page written
    // back below outlasts it.
    controls::Pager pager(model::kParticipantsPerPage, ctx.g_participant_list_page, ctx.g_participant_list_page_count);
    const bool moved = move == PageMove::Previous ? pager.previous()
                       : move == PageMove::Next   ? pager.next()
                                                  : pager.go_to(page_box->text());
    if (!moved) return false;
    ctx.g_participant_list_page = pager.page();
    page_box->setText(QString::number(ctx.g_participant_list_page));
    return true;
}

}  // namespace registration
