/*
 * Builds shared query pieces: a unit condition taking the user's unit at each call, and a fixed
 * category select.
 */
#include "printing/print_sheets.h"

#include "model/login_state.h"

namespace printing {

db::Condition own_unit_condition() { return db::Condition::equals("wq_bmxxb.dddw", g_user_designated_unit); }

db::Statement enabled_categories() { return db::Statement("select lbdm,lbmc from wq_mxlb where sfqy='Y' order by lbdm"); }

}  // namespace printing
