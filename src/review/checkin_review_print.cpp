#include "review/checkin_review_print.h"

#include "model/code_tables.h"
#include "model/date_text.h"
#include "model/login_state.h"

#include <algorithm>

namespace review {

namespace {

constexpr int kPersonColumns = 7;
// The form rows need two label and two value blocks: at least 9 columns.
constexpr int kFormColumns = 9;
constexpr int kItemColumnsWidth = 1320;

enum Alignment { kLeft = 4, kCentred = 5, kRight = 6 };

QString lodging_text(const std::array<QString, 8>& l, int first) {
    return QStringLiteral("男（") + l[size_t(first)] + QStringLiteral("）人（") + l[size_t(first + 1)] +
           QStringLiteral("）天  女（") + l[size_t(first + 2)] + QStringLiteral("）人（") + l[size_t(first + 3)] +
           QStringLiteral("）天");
}

QString with_phone(const QString& name, const QString& phone) {
    return name + QStringLiteral("（") + phone + ")";
}

QString procedure_line() {
    auto blanks = [](int n) { return QString(n, ' '); };
    return QStringLiteral("报到流程：1、人员核准：") + blanks(6) + QStringLiteral("→ 2、收费(会员费/参赛费)：") +
           blanks(7) + QStringLiteral("→3、发放参赛证：") + blanks(6) + QStringLiteral("→4、住宿安排/餐券发放：") +
           blanks(7) + QStringLiteral("→5、完成： ");
}

}  // namespace

QStringList read_group_item_lines(const QString& category, qint64 group) {
    QStringList lines;
    db::Rows items = g_db.query(db::Statement(
        "select wq_mxxm.mxxm,wq_mxxm.xmmc from wq_mxxm,wq_zbb where wq_mxxm.xmdyzb=wq_zbb.syzb "
        "and wq_zbb.zbdm=? and wq_mxxm.lbdm=? order by wq_mxxm.mxxm",
        {group, category}));
    for (const db::Row& item : items) lines << item.text("mxxm") + QStringLiteral("：") + item.text("xmmc");
    return lines;
}

void lay_out_checkin_review_form(print::PrintTable& t, const registration::RegistrationFormPrint& f) {
    const int R = int(f.grid.size());
    const int C = f.grid_columns;
    const int f_span = std::max(0, C - kPersonColumns) / 3;
    const bool closing = registration::is_last_page(f.page_text, f.page_count_text);
    const bool past = registration::is_past_last_page(f.page_text, f.page_count_text);
    const int rows = R + ((closing || past) ? 9 : 8);
    // With fewer than two item columns the table still has the columns the
    // form rows need; the columns after the person columns share the width
    // the item columns would have.
    const int columns = std::max(C, kFormColumns);
    const int last = columns;  // "to the last column"

    print::PrintTable::reset_print_tables();
    print::PrintPageSetup setup = t.get_page_setup();
    setup[print::PrintPageSetup::kPaper] = print::PrintPageSetup::kPaperA4;
    setup[print::PrintPageSetup::kOrientation] = print::PrintPageSetup::kLandscape;
    for (int margin : {print::PrintPageSetup::kMarginLeft, print::PrintPageSetup::kMarginTop,
                       print::PrintPageSetup::kMarginRight, print::PrintPageSetup::kMarginBottom})
        setup[margin] = 100;
    setup[print::PrintPageSetup::kRowsPerPage] = 0;
    setup[print::PrintPageSetup::kQuality] = -2;
    t.set_page_setup(setup);
    t.clear_table(0, 0);
    t.set_row_count(rows);
    t.set_column_count(columns);

    const int person_widths[kPersonColumns] = {120, 420, 180, 120, 260, 120, 120};
    for (int c = 0; c < kPersonColumns; ++c) t.set_column_width(c + 1, 1, person_widths[c]);
    t.set_column_width(kPersonColumns + 1, columns - kPersonColumns, kItemColumnsWidth / (columns - kPersonColumns));

    // Title.
    t.merge_cells(1, 1, 1, last);
    t.set_cell_text(1, 1, f.category_name + QStringLiteral("——报到审核"));
    t.set_font_name(1, 1, 1, last, QStringLiteral("黑体"));
    t.set_font_size(1, 1, 1, last, 60);
    t.set_alignment(1, 1, 1, last, kCentred);
    t.set_row_height(1, 1, 100);

    // Print date and page.
    t.merge_cells(2, 1, 1, 3);
    t.set_cell_text(2, 1, QStringLiteral("打印日期：") + model::format_date_cn(f.print_date));
    t.set_alignment(2, 1, 1, 3, kLeft);
    t.merge_cells(2, 4, 1, last);
    t.set_cell_text(2, 4, QStringLiteral("页 数：") + f.page_text + QStringLiteral(" / ") + f.page_count_text);
    t.set_alignment(2, 4, 1, last, kRight);

    // The form: label, value, label, value.
    const QString caretaker =
        f.caretaker_phones.isEmpty() ? f.caretakers : with_phone(f.caretakers, f.caretaker_phones);
    const QString form_rows[6][4] = {
        {QStringLiteral("参赛单位"), f.school, QStringLiteral("通讯地址"), f.address},
        {QStringLiteral("邮政编码"), f.postcode, QStringLiteral("联系电话"), f.phone},
        {QStringLiteral("参赛组别"), model::group_code::name_of(f.group_code), QStringLiteral("预计参赛人数"),
         f.expected_count + QStringLiteral("       |实际人数|") + f.entry_count},
        {QStringLiteral("领队姓名（电话）"), with_phone(f.leaders, f.leader_phones), QStringLiteral("教练姓名（电话）"),
         with_phone(f.coaches, f.coach_phones)},
        {QStringLiteral("保育员姓名（电话）"), caretaker, QStringLiteral("领队教练住宿"), lodging_text(f.lodging, 0)},
        {QStringLiteral("运动员住宿"), lodging_text(f.lodging, 4), QStringLiteral("定点单位"), f.unit},
    };
    for (int i = 0; i < 6; ++i) {
        const int r = 3 + i;
        t.merge_cells(r, 1, 1, 2);
        t.merge_cells(r, 3, 1, 5);
        t.merge_cells(r, 8, 1, f_span + 1);
        t.merge_cells(r, 9 + f_span, 1, last);
        t.set_cell_text(r, 1, form_rows[i][0]);
        t.set_cell_text(r, 3, form_rows[i][1]);
        t.set_cell_text(r, 8, form_rows[i][2]);
        t.set_cell_text(r, 9 + f_span, form_rows[i][3]);
        for (auto [column, span] : {std::pair{1, 2}, std::pair{8, f_span + 1}}) {
            t.set_bold(r, column, 1, span, 1);
            t.set_alignment(r, column, 1, span, kCentred);
        }
    }

    // The participants of the shown page, header first.
    for (int i = 0; i < R; ++i)
        for (int j = 0; j < C && j < f.grid[size_t(i)].size(); ++j) t.set_cell_text(9 + i, j + 1, f.grid[size_t(i)][j]);
    if (R > 0) {
        t.set_bold(9, 1, 1, last, 1);
        t.set_alignment(9, 1, 1, last, kCentred);
    }
    if (R > 1) {
        t.set_alignment(10, 1, R - 1, 2, kLeft);
        t.set_alignment(10, 3, R - 1, 2, kCentred);
        t.set_alignment(10, 5, R - 1, 1, kLeft);
        t.set_alignment(10, 6, R - 1, last, kCentred);
    }

    // The items of the group and the check-in procedure, on the last page.
    if (closing) {
        QString text = QStringLiteral("项目说明： ") + "\r\n";
        for (const QString& item : f.items) text += item + "\r\n";
        text += procedure_line();
        t.merge_cells(R + 9, 1, 1, last);
        t.set_cell_text(R + 9, 1, text);
        t.set_row_height(R + 9, 1, 42 * int(f.items.size()) + 140);
    }

    t.set_borders(3, 1, rows - (closing ? 3 : 2), columns, 63);
}

}  // namespace review
