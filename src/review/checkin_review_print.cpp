/*
 * Builds the printed check-in form in a print table from a record the caller has filled in, and
 * leaves the printing itself to the caller. The table is sized first, from the record's grid rows
 * and its page position, and then filled from top to bottom: heading, six rows of registration
 * fields, participants, and on the last page a closing row. Helpers of the registration namespace
 * place the heading, field rows and grid rows, so the row numbers computed here have to agree with
 * theirs.
 */
#include "review/checkin_review_print.h"

#include "model/code_tables.h"
#include "model/login_state.h"

#include <algorithm>

namespace review {

namespace {

constexpr int kPersonColumns = 7;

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

void lay_out_checkin_review_form(print::PrintTable& t, const registration::RegistrationFormPrint& f) {
    const int R = int(f.grid.size());
    // Grid columns beyond the first seven are divided by three and the remainder is dropped: 16
    // columns give (16 - 7) / 3 = 3, passed on below as 4. Seven or fewer give 0, so the value
    // passed on is at least 1.
    const int f_span = std::max(0, f.grid_columns - kPersonColumns) / 3;
    // The closing row only on the last page; a page box past the last page
    // still gets its (empty, bordered) row.
    const bool closing = registration::is_last_page(f.page_text, f.page_count_text);
    const bool past = registration::is_past_last_page(f.page_text, f.page_count_text);
    const int rows = R + ((closing || past) ? 9 : 8);
    const int columns = registration::form_table_columns(f.grid_columns);

    print::PrintTable::reset_print_tables();
    // The set-up is edited in a local copy, so the changes reach the table only through
    // set_page_setup.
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
    registration::set_form_column_widths(t, columns);

    registration::lay_out_form_heading(t, f.category_name + QStringLiteral("——报到审核"), f, columns);

    // Without a caretaker phone the brackets are left out too; leaders and coaches keep theirs
    // even when the phone is empty.
    const QString caretaker =
        f.caretaker_phones.isEmpty() ? f.caretakers : with_phone(f.caretakers, f.caretaker_phones);
    const registration::FormRows form_rows{{
        {QStringLiteral("参赛单位"), f.school, QStringLiteral("通讯地址"), f.address},
        {QStringLiteral("邮政编码"), f.postcode, QStringLiteral("联系电话"), f.phone},
        {QStringLiteral("参赛组别"), model::group_code::name_of(f.group_code), QStringLiteral("预计参赛人数"),
         f.expected_count + QStringLiteral("       |实际人数|") + f.entry_count},
        {QStringLiteral("领队姓名（电话）"), with_phone(f.leaders, f.leader_phones), QStringLiteral("教练姓名（电话）"),
         with_phone(f.coaches, f.coach_phones)},
        {QStringLiteral("保育员姓名（电话）"), caretaker, QStringLiteral("领队教练住宿"),
         registration::lodging_text(f.lodging, 0)},
        {QStringLiteral("运动员住宿"), registration::lodging_text(f.lodging, 4), QStringLiteral("定点单位"), f.unit},
    }};
    registration::lay_out_form_rows(t, form_rows, f_span + 1, columns);
    registration::lay_out_grid_rows(t, f, columns);

    // The items of the group and the check-in procedure, on the last page.
    if (closing) {
        QString text = QStringLiteral("项目说明： ") + "\r\n";
        for (const QString& item : f.items) text += item + "\r\n";
        text += procedure_line();
        t.merge_cells(R + 9, 1, 1, columns);
        t.set_cell_text(R + 9, 1, text);
        // The height grows with the item list: three items give 42 * 3 + 140 = 266.
        t.set_row_height(R + 9, 1, 42 * int(f.items.size()) + 140);
    }

    // The row argument is R + 6 on an ordinary page and also with a closing row, which therefore
    // adds nothing to it; past the last page it is R + 7, taking in the extra row.
    t.set_borders(3, 1, rows - (closing ? 3 : 2), columns, 63);
}

}  // namespace review
