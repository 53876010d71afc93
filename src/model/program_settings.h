#pragma once

#include "platform/db/session.h"

#include <QString>

namespace model {

// The user's settings file: an INI file under the XDG config directory
// ($XDG_CONFIG_HOME/qelvant/qelvant.ini). It holds the connection settings and
// the association's website address; the program only reads it.
//
//   [database] host, port, socket, user, password, name
//   [web]      website_url
//   [local_database] password   (the local database template's password)
QString settings_file_path();

struct ConnectionSettings {
    db::ConnectionSettings database;
    QString website_url;
};

ConnectionSettings read_connection_settings();

// The database password of the local database template; the default matches
// the shipped template.
QString local_database_password();

// A file of the program's data (workbook templates, the local database
// template): next to the program, in its share directory, or in the build tree.
QString program_data_path(const QString& name);

}  // namespace model
