#pragma once

#include "model/program_settings.h"
#include "platform/db/session.h"

#include <QDateTime>
#include <QString>

extern db::Session g_db;  // the one connection to the server

namespace model {

// The version built into the program; clients whose wq_bbb.bbh differs must update.
inline const QString kProgramVersion = QStringLiteral("1.0");

// The program-wide login state, held from start to exit: what is read before
// anyone logs in (connection settings, server time, version record, settings
// row) and the logged-in account. Start-up fills the first part, the login
// the user values, the main window the designated unit. Settings values are
// read once per run. Dates start as the null date, texts empty, numbers 0:
// `login_state = {}` brings back the values at program start.
struct LoginState {
    ConnectionSettings g_connection_settings;  // read from the settings file at start

    QDateTime g_server_now = db::null_date_time();  // server time last read ("select now()")
    QString g_program_version;                      // kProgramVersion once start-up set it
    QString g_server_version;                       // wq_bbb.bbh
    QString g_download_url;                         // wq_bbb.xzdz

    // The settings row of wq_qxsz.
    QString g_title_prefix;                            // ckbt
    QDateTime g_reg_open_time = db::null_date_time();   // bmkqsj
    QDateTime g_reg_close_time = db::null_date_time();  // bmgbsj
    QString g_signup_open;                              // yhsq: "N" switches sign-up off
    QString g_login_open;                               // yhdl: "N" refuses school users' logins
    qint64 g_max_participants = 0;                      // mxbmrs
    QString g_publication_url;                          // bz: the results web address
    // Whether the server time, the version and the settings row have been
    // read: at start, or, when the server could not be reached then, at a
    // later login.
    bool g_startup_read = false;

    // The logged-in account.
    QString g_user_type;             // UserType "1", "2", "3"
    QString g_user_name;             // yhm as stored
    QString g_user_password;         // mm as stored (a hash), never shown
    QString g_user_work_unit;        // gzdw
    QString g_user_designated_unit;  // dwmc of the unit the account runs; empty if none
};

inline LoginState login_state;

}  // namespace model

// The values under the names the rest of the program reads them by.
inline model::ConnectionSettings& g_connection_settings = model::login_state.g_connection_settings;
inline QDateTime& g_server_now = model::login_state.g_server_now;
inline QString& g_program_version = model::login_state.g_program_version;
inline QString& g_server_version = model::login_state.g_server_version;
inline QString& g_download_url = model::login_state.g_download_url;
inline QString& g_title_prefix = model::login_state.g_title_prefix;
inline QDateTime& g_reg_open_time = model::login_state.g_reg_open_time;
inline QDateTime& g_reg_close_time = model::login_state.g_reg_close_time;
inline QString& g_signup_open = model::login_state.g_signup_open;
inline QString& g_login_open = model::login_state.g_login_open;
inline qint64& g_max_participants = model::login_state.g_max_participants;
inline QString& g_publication_url = model::login_state.g_publication_url;
inline bool& g_startup_read = model::login_state.g_startup_read;
inline QString& g_user_type = model::login_state.g_user_type;
inline QString& g_user_name = model::login_state.g_user_name;
inline QString& g_user_password = model::login_state.g_user_password;
inline QString& g_user_work_unit = model::login_state.g_user_work_unit;
inline QString& g_user_designated_unit = model::login_state.g_user_designated_unit;
