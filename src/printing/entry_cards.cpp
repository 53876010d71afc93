/*
 * Drives a chain of three steps: choosing a category lists its schools, choosing a school fills
 * the grid with its participants, and the print button turns the grid into cards. The grid is the
 * only store between loading and printing, so its column order from kId to kItems is also the
 * order in which a card reads its values. Cards are laid out in pairs, eight table rows a band,
 * the last row being a gap before the next band.
 */
#include "printing/entry_cards.h"

#include "model/code_tables.h"
#include "model/login_state.h"
#include "platform/ui/controls.h"
#include "printing/print_setup.h"
#include "printing/print_sheets.h"

#include <QHash>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTreeWidget>

using namespace controls;

namespace printing {

namespace {

enum Alignment { kLeft = 4, kCentred = 5 };
constexpr int kBandRows = 8;
constexpr int kRowHeight = 73;
constexpr int kTitleRowHeight = 105;

// Takes the first selected row; with no selection the text is empty, which callers use directly as
// a query value, so the handlers test the selection of their own list first.
QString chosen_text(const QTreeWidget* list, int column) {
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text(column);
}

// One card: the participant's texts, or empty values for the blank right
// card of an odd last band.
void lay_out_card(print::PrintTable& t, int top, int column, const EntryCardRow* p, bool first_band_right,
                  const QString& unit) {
    // Gives an empty text for a null participant or a row that is too short, so the labels are
    // still written on a blank card.
    auto value = [p](int i) { return p && i < p->size() ? p->at(i) : QString(); };
    t.set_cell_text(top, column, QStringLiteral("参 赛 证"));
    t.set_alignment(top, column, 1, 1, kCentred);
    t.set_font_size(top, column, 1, 1, 65);
    t.set_bold(top, column, 1, 1, 1);
    // The photo box spans the title row and the three lines below it, in the card's second column.
    t.merge_cells(top, column + 1, 4, 1);
    t.set_cell_text(top, column + 1, QStringLiteral("\r\n\r\n贴照\r\n\r\n片处"));
    t.set_alignment(top, column + 1, 1, 1, kCentred);
    // The gap before the sex label is 5 blanks on the right card of the first band and 6 on the
    // other cards.
    const QString sex_gap(first_band_right ? 5 : 6, QChar(' '));
    // The group, value 4, is printed before the school, value 3, so the indexes are not in rising
    // order here.
    const QString lines[6] = {QStringLiteral(" 参赛证号：") + value(0),
                              QStringLiteral(" 姓名：") + value(1) + sex_gap + QStringLiteral("性别：") + value(2),
                              QStringLiteral(" 组别：") + value(4),
                              QStringLiteral(" 单位：") + value(3),
                              QStringLiteral(" 参赛项目：") + value(5),
                              QStringLiteral(" 定点单位：") + unit};
    for (int i = 0; i < 6; ++i) {
        const int row = top + 1 + i;
        if (i >= 3) t.merge_cells(row, column, 1, 2);
        t.set_cell_text(row, column, lines[i]);
        t.set_alignment(row, column, 1, 1, kLeft);
    }
}

}  // namespace

void lay_out_entry_cards(print::PrintTable& t, const std::vector<EntryCardRow>& participants, const QString& unit) {
    prepare_print(t, {100, 180, 100, 180}, 0);

    const int n = int(participants.size());
    // Rounds up: 5 participants make 3 bands, 24 rows, the last with a blank right card.
    const int bands = (n + 1) / 2;
    t.set_row_count(bands * kBandRows);
    // Gives every row the common height first; the title rows are raised afterwards in the loop.
    // The guard avoids a call for an empty range when there are no participants.
    if (bands > 0) t.set_row_height(1, bands * kBandRows, kRowHeight);
    t.set_column_count(5);
    // Columns 1 and 2 hold the left card, 3 is the gap, 4 and 5 hold the right card.
    const int widths[5] = {595, 255, 100, 595, 255};
    for (int c = 0; c < 5; ++c) t.set_column_width(c + 1, 1, widths[c]);

    for (int b = 0; b < bands; ++b) {
        const int top = kBandRows * b + 1;
        const int left = 2 * b;  // index of the left card's participant
        lay_out_card(t, top, 1, &participants[size_t(left)], false, unit);
        // An odd last band still gets its right card, with labels only.
        lay_out_card(t, top, 4, left + 1 < n ? &participants[size_t(left + 1)] : nullptr, b == 0, unit);
        // Joins the gap column over the band's seven card rows, then the eighth row across all
        // five columns, so each gap is one cell. The two ranges meet without overlapping.
        t.merge_cells(top, 3, 7, 1);
        t.merge_cells(top + 7, 1, 1, 5);
        // Must come after the common height, which it replaces for this row; a band is then 105 +
        // 7 * 73 = 616 high.
        t.set_row_height(top, 1, kTitleRowHeight);
    }
    t.set_borders(1, 1, t.get_row_count(), t.get_column_count(), print::kBorderAll);
}

EntryCards::EntryCards(QWidget* page, QTreeWidget* category_list, QTreeWidget* school_list, QTableWidget* grid,
                       std::function<void()> setup_entry_card_grid_header)
    : QObject(page),
      page_(page),
      category_list_(category_list),
      school_list_(school_list),
      grid_(grid),
      setup_header_(std::move(setup_entry_card_grid_header)) {
    print_button = button(page, "打印参赛证", 320, 538, 100, 24, QStringLiteral("打印参赛证"));
    controls::on_choice(category_list_, [this] { on_entry_card_category_selected(); });
    controls::on_choice(school_list_, [this] { on_entry_card_school_selected(); });
    connect(print_button, &QPushButton::clicked, this, &EntryCards::on_print_entry_cards_button_clicked);
}

void EntryCards::on_entry_card_category_selected() {
    if (category_list_->selectedItems().isEmpty()) return;
    // Holds back the school list's signals while it is emptied and refilled, so that the change
    // does not run the school handler halfway.
    const QSignalBlocker blocker(school_list_);
    school_list_->clear();
    // Registrations of the category at the own unit whose account has an
    // entry in any category.
    const db::Rows schools = g_db.query(
        db::Statement("select distinct wq_bmxxb.yhm,wq_bmxxb.xx from wq_bmxxb,wq_xsbm where wq_bmxxb.yhm=wq_xsbm.yhm and ")
            .add(db::Condition::all_of({own_unit_condition(),
                                        db::Condition::equals("wq_bmxxb.mxlb", chosen_text(category_list_, 0))}))
            .add(" order by wq_bmxxb.xx,wq_bmxxb.yhm"));
    fill_list(school_list_, schools, {"xx", "yhm"});
}

// Clears the grid and sets its header before any query, so a failed participants query leaves no
// rows of the previous school to be printed.
void EntryCards::on_entry_card_school_selected() {
    if (school_list_->selectedItems().isEmpty()) return;
    clear_grid(grid_);
    setup_header_();
    const QString school = chosen_text(school_list_, 0);
    const QString account = chosen_text(school_list_, kSchoolAccountColumn);
    const QString category = chosen_text(category_list_, 0);
    // The chosen account's registration alone: another account of the same
    // school name keeps its participants and items to itself.
    const db::Condition registration = db::Condition::all_of({db::Condition::equals("wq_bmxxb.xx", school),
                                                              db::Condition::equals("wq_bmxxb.yhm", account),
                                                              db::Condition::equals("wq_bmxxb.mxlb", category)});
    // Shared by both statements, as is the registration condition, so participants and items are
    // drawn from the same joined rows.
    const db::Sql joined(" from wq_xsbm,wq_bmxxb where wq_xsbm.yhm=wq_bmxxb.yhm and wq_xsbm.lbdm=wq_bmxxb.mxlb and ");
    // The join yields a row per entry; distinct folds a participant's several entries into one
    // grid row as long as the selected fields agree.
    const db::Rows participants =
        g_db.query(db::Statement(db::Sql("select distinct wq_xsbm.sfzh sfzh,wq_xsbm.xsxm xsxm,wq_xsbm.xb xb,"
                                         "wq_bmxxb.xx xx,wq_xsbm.zb zb,wq_xsbm.user3 user3") +
                                 joined)
                       .add(registration)
                       .add(" order by wq_bmxxb.xx,wq_xsbm.xb desc,wq_xsbm.user3"));
    if (!participants) return;
    // Every participant's items in one statement; a failure leaves the items
    // lines empty.
    const db::Rows entries = g_db.query(
        db::Statement(db::Sql("select wq_xsbm.sfzh sfzh,wq_xsbm.mxxm mxxm") + joined)
            .add(registration)
            .add(" order by wq_xsbm.sfzh,wq_xsbm.mxxm"));
    // Collects item names by sfzh, each followed by a blank: entries "A" and "B" of one
    // participant become "A B ". A participant without a match gets an empty text.
    QHash<QString, QString> items;
    for (const db::Row& e : entries) items[e.text("sfzh")] += e.text("mxxm") + QChar(' ');

    grid_->setUpdatesEnabled(false);
    // Row 0 is kept for the header, so the first participant, index 0, goes to row 1 and is
    // numbered 1.
    grid_->setRowCount(participants.row_count() + 1);
    for (const db::Row& p : participants) {
        const int r = p.index() + 1;
        const QString texts[kColumns] = {QString::number(r), p.text("sfzh"), p.text("xsxm"), p.text("xb"),
                                         p.text("xx"),       model::group_code::name_or_digits(p.integer("zb")),
                                         items.value(p.text("sfzh"))};
        for (int c = 0; c < kColumns; ++c) grid_->setItem(r, c, new QTableWidgetItem(texts[c]));
    }
    grid_->setUpdatesEnabled(true);
}

// Starts at row 1 to skip the header. A missing cell is added as an empty text rather than left
// out, because the card finds its values by position and a skipped one would shift those after it.
void EntryCards::on_print_entry_cards_button_clicked() {
    std::vector<EntryCardRow> participants;
    for (int r = 1; r < grid_->rowCount(); ++r) {
        EntryCardRow row;
        for (int c = kId; c <= kItems; ++c) {
            const QTableWidgetItem* item = grid_->item(r, c);
            row << (item ? item->text() : QString());
        }
        participants.push_back(row);
    }
    lay_out_entry_cards(print_source, participants, g_user_designated_unit);
    print_source.print_with_preview(page_);
}

}  // namespace printing
