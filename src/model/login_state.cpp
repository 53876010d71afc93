#include "model/login_state.h"

db::Session g_db;
model::ConnectionSettings g_connection_settings;

QDateTime g_server_now = db::null_date_time();
QString g_program_version;
QString g_server_version;
QString g_download_url;

QString g_title_prefix;
QDateTime g_reg_open_time = db::null_date_time();
QDateTime g_reg_close_time = db::null_date_time();
QString g_signup_open;
QString g_login_open;
qint64 g_max_participants = 0;
QString g_publication_url;

QString g_user_type;
QString g_user_name;
QString g_user_password;
QString g_user_work_unit;
QString g_user_designated_unit;

namespace model {

void reset_login_state() {
    g_db.close();
    g_connection_settings = {};
    g_server_now = db::null_date_time();
    g_program_version.clear();
    g_server_version.clear();
    g_download_url.clear();
    g_title_prefix.clear();
    g_reg_open_time = db::null_date_time();
    g_reg_close_time = db::null_date_time();
    g_signup_open.clear();
    g_login_open.clear();
    g_max_participants = 0;
    g_publication_url.clear();
    g_user_type.clear();
    g_user_name.clear();
    g_user_password.clear();
    g_user_work_unit.clear();
    g_user_designated_unit.clear();
}

}  // namespace model
