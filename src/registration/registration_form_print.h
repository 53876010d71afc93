#pragma once

#include "platform/print/print_table.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>

class QComboBox;
class QLineEdit;
class QTableWidget;
#include <vector>

// The printed registration form of one school in one category: the form's
// fields as the page shows them, the participants of the shown grid page, and
// on the last page the items open to the school's group with places for the
// stamps. A4 landscape: the table is up to 266 mm wide.
namespace registration {

struct RegistrationFormPrint {
    QString category_name;
    QDateTime print_date;          // the server time last read
    QString page_text;             // the page boxes as they stand
    QString page_count_text;
    QString school, address, postcode, phone;
    qint64 group_code = 0;
    QString expected_count, entry_count;
    QString leaders, leader_phones, coaches, coach_phones, caretakers, caretaker_phones;
    // Leaders and coaches: men, men's days, women, women's days; then the
    // same for the participants.
    std::array<QString, 8> lodging;
    QString unit;
    std::vector<QStringList> grid;  // the grid's rows, header first
    int grid_columns = 0;
    QStringList items;              // "code：name", for the last page
};

// The boxes of a page's registration form, its entry grid and page boxes:
// the registration page and the check-in review page print the same form.
struct FormBoxes {
    QLineEdit *school, *address, *postcode, *phone, *expected_count, *entry_count;
    QLineEdit *leaders, *leader_phones, *coaches, *coach_phones, *caretakers, *caretaker_phones;
    std::array<QLineEdit*, 8> lodging;
    QComboBox* unit;
    QTableWidget* grid;
    QLineEdit *page, *page_count;
};

// The form to print as the boxes show it, with the category's item list
// ("code：name" of the items open to the group) when the page boxes show the
// last page. The print date is the server time last read.
RegistrationFormPrint read_form_to_print(const FormBoxes& boxes, const QString& category_code,
                                         const QString& category_name, qint64 group_code);

// Whether the page text shows the last page (the item list is printed), and
// whether it lies beyond it (an extra bordered row).
bool is_last_page(const QString& page_text, const QString& page_count_text);
bool is_past_last_page(const QString& page_text, const QString& page_count_text);

// Lays the form out in the table through its page set-up and cell
// operations; the caller prints it.
void lay_out_registration_form(print::PrintTable& table, const RegistrationFormPrint& form);

// The parts of the printed forms of a registration that the registration
// and the check-in review form share; `last` is the table's last column.
// The table's columns for a grid of that many: at least the 9 the form rows
// need; and their widths: the seven person columns, then the rest sharing
// the width of the item columns.
int form_table_columns(int grid_columns);
void set_form_column_widths(print::PrintTable& table, int columns);
// Row 1 the title, row 2 the print date and the page line.
void lay_out_form_heading(print::PrintTable& table, const QString& title, const RegistrationFormPrint& form, int last);
// "男（a）人（b）天  女（c）人（d）天" of the four lodging counts from `first`.
QString lodging_text(const std::array<QString, 8>& lodging, int first);
// Rows 3 to 8: label, value, label, value in blocks of columns 1-2, 3-7,
// 8 to 8 + label_span - 1 and the rest; the labels bold and centred.
using FormRows = std::array<std::array<QString, 4>, 6>;
void lay_out_form_rows(print::PrintTable& table, const FormRows& rows, int label_span, int last);
// From row 9: the grid rows as shown, header bold and centred, data rows
// aligned by column.
void lay_out_grid_rows(print::PrintTable& table, const RegistrationFormPrint& form, int last);

}  // namespace registration
