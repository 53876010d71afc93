#pragma once

#include "platform/print/print_table.h"
#include "registration/registration_form_print.h"

#include <QString>
#include <QStringList>

// The printed check-in review form of one school in one category: the form
// as the review page shows it, the participants of the shown grid page, and
// on the last page the items of the school's group with the check-in
// procedure. A4 landscape.
namespace review {

// Lays the form out in the table through its page set-up and cell
// operations; the caller prints it. The form record is the registration
// form's: both prints take the same fields from their pages.
void lay_out_checkin_review_form(print::PrintTable& table, const registration::RegistrationFormPrint& form);

}  // namespace review
