#pragma once

// What every print page shares: the schools, groups and entries it lists are
// those of the user's own designated unit; categories come from one query;
// groups outside the code table show their digits; printed texts are cut by
// GBK bytes at a whole character.

#include "platform/db/statement.h"

#include <QString>

namespace printing {

// wq_bmxxb.dddw equal to the unit the account runs, as text and bound, also
// when it runs none (then only forms naming no unit match). Super users are
// bound the same way. Category and item lists never take it.
db::Condition own_unit_condition();

// The enabled categories by code: lbdm, lbmc.
db::Statement enabled_categories();

}  // namespace printing
