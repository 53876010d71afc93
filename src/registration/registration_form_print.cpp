#include "registration/registration_form_print.h"

#include "model/code_tables.h"
#include "model/date_text.h"
#include "platform/db/rows.h"

#include <algorithm>
#include <cmath>

namespace registration {

namespace {

constexpr double kTolerance = 0.0000001;
constexpr int kPersonColumns = 7;
// The form block needs two label and two value blocks: at least 9 columns.
constexpr int kFormColumns = 9;
constexpr int kItemColumnsWidth = 1320;
constexpr int kSpan = 50;  // "to the last column": cut at the table's edge

enum Alignment { kLeft = 4, kCentred = 5, kRight = 6 };

double number(const QString& text) { return db::Rows::to_real(text); }

QString lodging_text(const std::array<QString, 8>& l, int first) {
    return QStringLiteral("男（") + l[size_t(first)] + QStringLiteral("）人（") + l[size_t(first + 1)] +
           QStringLiteral("）天  女（") + l[size_t(first + 2)] + QStringLiteral("）人（") + l[size_t(first + 3)] +
           QStringLiteral("）天");
}

}  // namespace

bool is_last_page(const QString& page_text, const QString& page_count_text) {
    return std::fabs(number(page_text) - number(page_count_text)) <= kTolerance;
}

bool is_past_last_page(const QString& page_text, const QString& page_count_text) {
    return number(page_text) > number(page_count_text) + kTolerance;
}

void lay_out_registration_form(print::PrintTable& t, const RegistrationFormPrint& f) {
    using namespace print;
    const int R = int(f.grid.size());
    const int n = f.grid_columns;
    const int k = n - kPersonColumns;
    const int m = std::max(0, k) / 3;
    const bool last = is_last_page(f.page_text, f.page_count_text);
    const bool past = is_past_last_page(f.page_text, f.page_count_text);
    const int rows = R + ((last || past) ? 9 : 8);
    // With fewer than two item columns the table still has the columns the
    // form rows need, and the columns after the person columns share the
    // width the item columns would have.
    const int columns = std::max(n, kFormColumns);

    PrintPageSetup setup = get_page_setup(t);
    setup[PrintPageSetup::kPaper] = PrintPageSetup::kPaperA4;
    setup[PrintPageSetup::kOrientation] = PrintPageSetup::kLandscape;
    setup[PrintPageSetup::kMarginLeft] = 100;
    setup[PrintPageSetup::kMarginTop] = 80;
    setup[PrintPageSetup::kMarginRight] = 100;
    setup[PrintPageSetup::kMarginBottom] = 80;
    setup[PrintPageSetup::kRowsPerPage] = 0;
    set_page_setup(t, setup);
    clear_table(t, 0, 0);
    set_row_count(t, rows);
    set_column_count(t, 1, columns);

    const int person_widths[kPersonColumns] = {120, 420, 180, 120, 260, 120, 120};
    for (int c = 0; c < kPersonColumns; ++c) set_column_width(t, c + 1, 1, person_widths[c]);
    set_column_width(t, kPersonColumns + 1, columns - kPersonColumns, kItemColumnsWidth / (columns - kPersonColumns));

    // Title.
    merge_cells(t, 1, 1, 1, kSpan);
    set_cell_text(t, 1, 1, f.category_name + QStringLiteral("——报名表"));
    set_row_height(t, 1, 1, 100);
    set_font_name(t, 1, 1, 1, kSpan, QStringLiteral("黑体"));
    set_font_size(t, 1, 1, 1, kSpan, 60);
    set_alignment(t, 1, 1, 1, kSpan, kCentred);

    // Print date and page.
    merge_cells(t, 2, 1, 1, 3);
    set_cell_text(t, 2, 1, QStringLiteral("打印日期：") + model::format_date_cn(f.print_date));
    set_alignment(t, 2, 1, 1, 3, kLeft);
    merge_cells(t, 2, 4, 1, kSpan);
    set_cell_text(t, 2, 4, QStringLiteral("页 数：") + f.page_text + QStringLiteral(" / ") + f.page_count_text);
    set_alignment(t, 2, 4, 1, kSpan, kRight);

    // The form.
    const QString caretaker = f.caretakers + (f.caretaker_phones.isEmpty()
                                                  ? QString()
                                                  : QStringLiteral("（") + f.caretaker_phones + QStringLiteral("）"));
    const QString form_rows[6][4] = {
        {QStringLiteral("参赛单位"), f.school + QStringLiteral("(盖章有效)"), QStringLiteral("通讯地址"), f.address},
        {QStringLiteral("邮政编码"), f.postcode, QStringLiteral("联系电话"), f.phone},
        {QStringLiteral("参赛组别"), model::group_code::name_of(f.group_code), QStringLiteral("预计参赛人数"),
         f.expected_count + QStringLiteral("       |实际人数|") + f.entry_count},
        {QStringLiteral("领队姓名（电话）"), f.leaders + "(" + f.leader_phones + ")", QStringLiteral("教练姓名（电话）"),
         f.coaches + "(" + f.coach_phones + ")"},
        {QStringLiteral("保育员姓名（电话）"), caretaker, QStringLiteral("领队教练住宿"), lodging_text(f.lodging, 0)},
        {QStringLiteral("运动员住宿"), lodging_text(f.lodging, 4), QStringLiteral("定点单位"), f.unit},
    };
    for (int i = 0; i < 6; ++i) {
        const int r = 3 + i;
        merge_cells(t, r, 1, 1, 2);
        merge_cells(t, r, 3, 1, 5);
        merge_cells(t, r, 8, 1, m + 1);
        merge_cells(t, r, 9 + m, 1, kSpan);
        set_cell_text(t, r, 1, form_rows[i][0]);
        set_cell_text(t, r, 3, form_rows[i][1]);
        set_cell_text(t, r, 8, form_rows[i][2]);
        set_cell_text(t, r, 9 + m, form_rows[i][3]);
        for (auto [column, span] : {std::pair{1, 2}, std::pair{8, m + 1}}) {
            set_bold(t, r, column, 1, span, 1);
            set_alignment(t, r, column, 1, span, kCentred);
        }
    }

    // The participants of the shown page, header first.
    for (int j = 0; j < R; ++j)
        for (int i = 0; i < n && i < f.grid[size_t(j)].size(); ++i) set_cell_text(t, j + 9, i + 1, f.grid[size_t(j)][i]);
    if (R > 0) {
        set_bold(t, 9, 1, 1, columns, 1);
        set_alignment(t, 9, 1, 1, columns, kCentred);
    }
    if (R > 1) {
        set_alignment(t, 10, 1, R - 1, 2, kLeft);
        set_alignment(t, 10, 3, R - 1, 2, kCentred);
        set_alignment(t, 10, 5, R - 1, 1, kLeft);
        set_alignment(t, 10, 6, R - 1, columns - 5, kCentred);
    }

    // The item list and the stamps, on the last page only.
    if (last) {
        QString text = QStringLiteral("项目说明：") + QString(47, ' ') + QStringLiteral("单位盖章处") + QString(41, ' ') +
                       QStringLiteral("上级部门盖章处") + "\r\n";
        for (const QString& item : f.items) text += item + "\r\n";
        merge_cells(t, R + 9, 1, 1, kSpan);
        set_cell_text(t, R + 9, 1, text);
        set_row_height(t, R + 9, 1, 42 * int(f.items.size()) + 80);
    }

    set_borders(t, 3, 1, R + 6, columns, 63);
    if (past) set_borders(t, R + 9, 1, 1, columns, 63);
}

}  // namespace registration
