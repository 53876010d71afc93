#pragma once

#include "registration/registration_form_print.h"

#include <QString>

namespace registration {

// The boxes of a school's registration form against the columns of its row
// (wq_bmxxb): the message naming the first box whose text is longer than
// its column holds or whose whole number lies outside its column; empty when
// everything fits. A number box that holds no whole number is left to the
// page, which says nothing about it.
QString form_column_refusal(const FormBoxes& boxes);

}  // namespace registration
