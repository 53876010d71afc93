#pragma once

#include "platform/print/print_table.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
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

// Whether the page text shows the last page (the item list is printed), and
// whether it lies beyond it (an extra bordered row).
bool is_last_page(const QString& page_text, const QString& page_count_text);
bool is_past_last_page(const QString& page_text, const QString& page_count_text);

// Lays the form out in the table through its page set-up and cell
// operations; the caller prints it.
void lay_out_registration_form(print::PrintTable& table, const RegistrationFormPrint& form);

}  // namespace registration
