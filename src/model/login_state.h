#pragma once

#include "model/program_settings.h"
#include "platform/db/session.h"

#include <QDateTime>
#include <QString>

// The program-wide session, settings and user values, held from start to
// exit. The settings values are read once per run at start-up, so a change
// saved on the rights page counts from the next start.

extern db::Session g_db;                       // the one connection
extern model::ConnectionSettings g_connection_settings;
extern QDateTime g_server_now;                 // server time last read
extern QString g_program_version;              // the built-in version, "1.0" once set
extern QString g_server_version;               // bbh of the version row
extern QString g_download_url;                 // xzdz of the version row
extern QString g_title_prefix;                 // ckbt of the settings row
extern QDateTime g_reg_open_time;              // bmkqsj
extern QDateTime g_reg_close_time;             // bmgbsj
extern QString g_signup_open;                  // yhsq: "N" switches sign-up off
extern QString g_login_open;                   // yhdl: "N" refuses school users
extern qint64 g_max_participants;              // mxbmrs
extern QString g_publication_url;              // bz of the settings row
extern QString g_user_type;                    // "1", "2" or "3"
extern QString g_user_name;                    // yhm as stored
extern QString g_user_password;                // mm as stored (a hash)
extern QString g_user_work_unit;               // gzdw
extern QString g_user_designated_unit;         // dwmc of the unit the account runs

inline const QString kProgramVersion = QStringLiteral("1.0");

// Back to the values at program start (empty texts, 0, the null date); the
// connection is closed. For tests that run the start-up more than once.
void reset_login_state();
