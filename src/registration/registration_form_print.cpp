/*
 * Turns the registration form on the screen into a printed A4 landscape table. read_form_to_print
 * copies the boxes and the grid into plain text, and lay_out_registration_form works from that
 * copy alone, without reading the widgets again. The table stacks the title in row 1, the date and
 * page line in row 2, six form rows in rows 3 to 8 and the grid from row 9; the helpers have these
 * positions built in, so moving one block means moving the others. The page texts decide whether
 * one more row follows the grid. Row and column counts are set before any cell is written.
 */
#include "registration/registration_form_print.h"

#include "model/code_tables.h"
#include "model/date_text.h"
#include "model/login_state.h"
#include "platform/db/rows.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace registration {

namespace {

// Page texts are compared as real numbers, so two pages count as equal when they differ by no more
// than this.
constexpr double kTolerance = 0.0000001;
constexpr int kPersonColumns = 7;
// The form block needs two label and two value blocks: at least 9 columns.
constexpr int kFormColumns = 9;
// The person columns add up to 1340 (120 + 420 + 180 + 120 + 260 + 120 + 120). With these 1320 the
// table is 2660 wide in tenths of a millimetre, the 266 mm of the sheet.
constexpr int kItemColumnsWidth = 1320;
constexpr int kRowHeight = 50;

enum Alignment { kLeft = 4, kCentred = 5, kRight = 6 };

double number(const QString& text) { return db::Rows::to_real(text); }

}  // namespace

int form_table_columns(int grid_columns) {
    // With fewer than two item columns the table still has the columns the
    // form rows need.
    return std::max(grid_columns, kFormColumns);
}

void set_form_column_widths(print::PrintTable& t, int columns) {
    const int person_widths[kPersonColumns] = {120, 420, 180, 120, 260, 120, 120};
    for (int c = 0; c < kPersonColumns; ++c) t.set_column_width(c + 1, 1, person_widths[c]);
    // Column 8 and those after it share the width in whole units: 9 columns in all give two of
    // 660, 16 give nine of 146 with the remainder dropped. A count of 7 would divide by zero, so
    // callers pass the result of form_table_columns.
    t.set_column_width(kPersonColumns + 1, columns - kPersonColumns, kItemColumnsWidth / (columns - kPersonColumns));
}

// Reads four neighbouring entries without a bounds check, so `first` may be at most 4: 0 takes the
// leaders and coaches, 4 the participants.
QString lodging_text(const std::array<QString, 8>& l, int first) {
    return QStringLiteral("男（") + l[size_t(first)] + QStringLiteral("）人（") + l[size_t(first + 1)] +
           QStringLiteral("）天  女（") + l[size_t(first + 2)] + QStringLiteral("）人（") + l[size_t(first + 3)] +
           QStringLiteral("）天");
}

void lay_out_form_heading(print::PrintTable& t, const QString& title, const RegistrationFormPrint& f, int last) {
    t.merge_cells(1, 1, 1, last);
    t.set_cell_text(1, 1, title);
    t.set_row_height(1, 1, 100);
    t.set_font_name(1, 1, 1, last, QStringLiteral("黑体"));
    t.set_font_size(1, 1, 1, last, 60);
    t.set_alignment(1, 1, 1, last, kCentred);

    t.merge_cells(2, 1, 1, 3);
    t.set_cell_text(2, 1, QStringLiteral("打印日期：") + model::format_date_cn(f.print_date));
    t.set_alignment(2, 1, 1, 3, kLeft);
    t.merge_cells(2, 4, 1, last);
    t.set_cell_text(2, 4, QStringLiteral("页 数：") + f.page_text + QStringLiteral(" / ") + f.page_count_text);
    t.set_alignment(2, 4, 1, last, kRight);
}

void lay_out_form_rows(print::PrintTable& t, const FormRows& rows, int label_span, int last) {
    for (int i = 0; i < 6; ++i) {
        const int r = 3 + i;
        // The fourth block starts right after the second label. With label_span 4 the label covers
        // columns 8 to 11 and the value starts at 12.
        const int value_column = 8 + label_span;
        t.merge_cells(r, 1, 1, 2);
        t.merge_cells(r, 3, 1, 5);
        t.merge_cells(r, 8, 1, label_span);
        t.merge_cells(r, value_column, 1, last);
        t.set_cell_text(r, 1, rows[size_t(i)][0]);
        t.set_cell_text(r, 3, rows[size_t(i)][1]);
        t.set_cell_text(r, 8, rows[size_t(i)][2]);
        t.set_cell_text(r, value_column, rows[size_t(i)][3]);
        // The pairs are the start column and span of the two label blocks; they must match the
        // merges above.
        for (auto [column, span] : {std::pair{1, 2}, std::pair{8, label_span}}) {
            t.set_bold(r, column, 1, span, 1);
            t.set_alignment(r, column, 1, span, kCentred);
        }
    }
}

void lay_out_grid_rows(print::PrintTable& t, const RegistrationFormPrint& f, int last) {
    const int R = int(f.grid.size());
    // Grid indices count from 0 and table cells from 1, so the header, grid row 0, lands in row 9.
    // The second bound covers a row that holds fewer cells than grid_columns; its remaining table
    // cells get no text.
    for (int j = 0; j < R; ++j)
        for (int i = 0; i < f.grid_columns && i < f.grid[size_t(j)].size(); ++i)
            t.set_cell_text(j + 9, i + 1, f.grid[size_t(j)][i]);
    if (R > 0) {
        t.set_bold(9, 1, 1, last, 1);
        t.set_alignment(9, 1, 1, last, kCentred);
    }
    // With the header alone there are no data rows, and R - 1 would be an empty span.
    if (R > 1) {
        t.set_alignment(10, 1, R - 1, 2, kLeft);
        t.set_alignment(10, 3, R - 1, 2, kCentred);
        t.set_alignment(10, 5, R - 1, 1, kLeft);
        t.set_alignment(10, 6, R - 1, last, kCentred);
    }
}

bool is_last_page(const QString& page_text, const QString& page_count_text) {
    return std::fabs(number(page_text) - number(page_count_text)) <= kTolerance;
}

// The same tolerance as in is_last_page keeps the two answers exclusive: page 3 of 3 is last, 4 of
// 3 is past, 2 of 3 is neither.
bool is_past_last_page(const QString& page_text, const QString& page_count_text) {
    return number(page_text) > number(page_count_text) + kTolerance;
}

void lay_out_registration_form(print::PrintTable& t, const RegistrationFormPrint& f) {
    const int R = int(f.grid.size());
    const int n = f.grid_columns;
    const int k = n - kPersonColumns;
    // A third of the item columns widens the second label block. 16 grid columns give k = 9 and m
    // = 3, so the label spans 4 columns; 7 or fewer give m = 0 and a span of 1.
    const int m = std::max(0, k) / 3;
    const bool last = is_last_page(f.page_text, f.page_count_text);
    const bool past = is_past_last_page(f.page_text, f.page_count_text);
    // Eight rows stand above the grid. The ninth extra row is either the item list on the last
    // page or the empty bordered row past it.
    const int rows = R + ((last || past) ? 9 : 8);
    const int columns = form_table_columns(n);

    // The set-up is read, changed and written back, so entries not named here keep their values.
    print::PrintPageSetup setup = t.get_page_setup();
    setup[print::PrintPageSetup::kPaper] = print::PrintPageSetup::kPaperA4;
    setup[print::PrintPageSetup::kOrientation] = print::PrintPageSetup::kLandscape;
    setup[print::PrintPageSetup::kMarginLeft] = 100;
    setup[print::PrintPageSetup::kMarginTop] = 80;
    setup[print::PrintPageSetup::kMarginRight] = 100;
    setup[print::PrintPageSetup::kMarginBottom] = 80;
    setup[print::PrintPageSetup::kRowsPerPage] = 0;
    t.set_page_setup(setup);
    t.clear_table(0, 0);
    t.set_row_count(rows);
    t.set_column_count(columns);

    set_form_column_widths(t, columns);

    // Rows a little lower than the table's default, so that a full page of
    // 20 participants and its item list fit one landscape sheet.
    t.set_row_height(2, R + 7, kRowHeight);

    lay_out_form_heading(t, f.category_name + QStringLiteral("——报名表"), f, columns);

    // The form.
    const QString caretaker = f.caretakers + (f.caretaker_phones.isEmpty()
                                                  ? QString()
                                                  : QStringLiteral("（") + f.caretaker_phones + QStringLiteral("）"));
    // The order of these six rows is the printed order, row 3 to row 8. Each holds label, value,
    // label, value, as lay_out_form_rows expects.
    const FormRows form_rows{{
        {QStringLiteral("参赛单位"), f.school + QStringLiteral("(盖章有效)"), QStringLiteral("通讯地址"), f.address},
        {QStringLiteral("邮政编码"), f.postcode, QStringLiteral("联系电话"), f.phone},
        {QStringLiteral("参赛组别"), model::group_code::name_of(f.group_code), QStringLiteral("预计参赛人数"),
         f.expected_count + QStringLiteral("       |实际人数|") + f.entry_count},
        {QStringLiteral("领队姓名（电话）"), f.leaders + "(" + f.leader_phones + ")", QStringLiteral("教练姓名（电话）"),
         f.coaches + "(" + f.coach_phones + ")"},
        {QStringLiteral("保育员姓名（电话）"), caretaker, QStringLiteral("领队教练住宿"), lodging_text(f.lodging, 0)},
        {QStringLiteral("运动员住宿"), lodging_text(f.lodging, 4), QStringLiteral("定点单位"), f.unit},
    }};
    lay_out_form_rows(t, form_rows, m + 1, columns);

    // The participants of the shown page, header first.
    lay_out_grid_rows(t, f, columns);

    // The item list and the stamps, on the last page only.
    if (last) {
        // The runs of spaces push the two stamp captions to the right within one merged cell;
        // changing a caption's length shifts those after it.
        QString text = QStringLiteral("项目说明：") + QString(47, ' ') + QStringLiteral("单位盖章处") + QString(41, ' ') +
                       QStringLiteral("上级部门盖章处") + "\r\n";
        for (const QString& item : f.items) text += item + "\r\n";
        t.merge_cells(R + 9, 1, 1, columns);
        t.set_cell_text(R + 9, 1, text);
        // The height grows with the list: 10 items give 42 * 10 + 80 = 500.
        t.set_row_height(R + 9, 1, 42 * int(f.items.size()) + 80);
    }

    // R + 6 rows from row 3 end at row R + 8, the last grid row, so the item list on the last page
    // stays without a border.
    t.set_borders(3, 1, R + 6, columns, 63);
    if (past) t.set_borders(R + 9, 1, 1, columns, 63);
}

RegistrationFormPrint read_form_to_print(const FormBoxes& b, const QString& category_code,
                                         const QString& category_name, qint64 group_code) {
    RegistrationFormPrint form;
    form.category_name = category_name;
    form.print_date = g_server_now;
    form.page_text = b.page->text();
    form.page_count_text = b.page_count->text();
    form.school = b.school->text();
    form.address = b.address->text();
    form.postcode = b.postcode->text();
    form.phone = b.phone->text();
    // The group comes from the caller, as FormBoxes has no group buttons.
    form.group_code = group_code;
    form.expected_count = b.expected_count->text();
    form.entry_count = b.entry_count->text();
    form.leaders = b.leaders->text();
    form.leader_phones = b.leader_phones->text();
    form.coaches = b.coaches->text();
    form.coach_phones = b.coach_phones->text();
    form.caretakers = b.caretakers->text();
    form.caretaker_phones = b.caretaker_phones->text();
    for (size_t i = 0; i < b.lodging.size(); ++i) form.lodging[i] = b.lodging[i]->text();
    form.unit = b.unit->currentIndex() >= 0 ? b.unit->currentText() : QString();
    form.grid_columns = b.grid->columnCount();
    for (int r = 0; r < b.grid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < b.grid->columnCount(); ++c) {
            const QTableWidgetItem* cell = b.grid->item(r, c);
            // A cell without an item becomes an empty string; skipping it would shift the later
            // cells of the row one column to the left.
            cells << (cell ? cell->text() : QString());
        }
        form.grid.push_back(cells);
    }
    // The items are queried for the last page alone, by the same test the layout uses to decide
    // whether to print them.
    if (is_last_page(form.page_text, form.page_count_text)) {
        db::Rows items = g_db.query(db::Statement(
            "select wq_mxxm.mxxm,wq_mxxm.xmmc from wq_mxxm,wq_zbb where wq_mxxm.xmdyzb=wq_zbb.syzb "
            "and wq_zbb.zbdm=? and wq_mxxm.lbdm=? order by wq_mxxm.mxxm",
            {group_code, category_code}));
        for (const db::Row& item : items) form.items << item.text("mxxm") + QStringLiteral("：") + item.text("xmmc");
    }
    return form;
}

}  // namespace registration
