#pragma once

#include "model/program_settings.h"
#include "platform/db/session.h"

#include <QDateTime>
#include <QString>

// The program-wide login state, held from start to exit: the one connection,
// what is read before anyone logs in (server time, version record, settings
// row) and the logged-in account. Start-up fills the first part, the login
// the user values, the main window the designated unit. Settings values are
// read once per run. Dates start as the null date, texts empty, numbers 0.

extern db::Session g_db;                            // the one connection to the server
extern model::ConnectionSettings g_connection_settings;  // read from the settings file at start

extern QDateTime g_server_now;      // server time last read ("select now()")
extern QString g_program_version;   // model::kProgramVersion once start-up set it
extern QString g_server_version;    // wq_bbb.bbh
extern QString g_download_url;      // wq_bbb.xzdz

// The settings row of wq_qxsz.
extern QString g_title_prefix;      // ckbt
extern QDateTime g_reg_open_time;   // bmkqsj
extern QDateTime g_reg_close_time;  // bmgbsj
extern QString g_signup_open;       // yhsq: "N" switches sign-up off
extern QString g_login_open;        // yhdl: "N" refuses school users' logins
extern qint64 g_max_participants;   // mxbmrs
extern QString g_publication_url;   // bz: the results web address

// The logged-in account.
extern QString g_user_type;              // UserType "1", "2", "3"
extern QString g_user_name;              // yhm as stored
extern QString g_user_password;          // mm as stored (a hash), never shown
extern QString g_user_work_unit;         // gzdw
extern QString g_user_designated_unit;   // dwmc of the unit the account runs; empty if none

namespace model {

// The version built into the program; clients whose wq_bbb.bbh differs must update.
inline const QString kProgramVersion = QStringLiteral("1.0");

// Back to the values at program start (empty texts, 0, the null date); the
// connection is closed. For tests that run the start-up more than once.
void reset_login_state();

}  // namespace model
