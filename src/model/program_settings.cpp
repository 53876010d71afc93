/*
 * Reads the connection settings from a per-user INI file and locates the program's data files.
 * Each read opens the file anew, and missing keys fall back to the defaults given here.
 */
#include "model/program_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace model {

QString settings_file_path() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/qelvant/qelvant.ini";
}

ConnectionSettings read_connection_settings() {
    QSettings s(settings_file_path(), QSettings::IniFormat);
    ConnectionSettings c;
    c.database.host = s.value("database/host", "localhost").toString();
    // Text that is no number also gives 0, the same as a missing port.
    c.database.port = s.value("database/port", 0).toUInt();
    c.database.socket = s.value("database/socket").toString();
    c.database.user = s.value("database/user").toString();
    c.database.password = s.value("database/password").toString();
    c.database.database = s.value("database/name", "wq").toString();
    // A zero or unreadable value would mean "wait for ever": keep the default.
    if (uint t = s.value("database/timeout").toUInt(); t > 0) c.database.io_timeout_seconds = t;
    c.website_url = s.value("web/website_url").toString();
    return c;
}

QString local_database_password() {
    QSettings s(settings_file_path(), QSettings::IniFormat);
    return s.value("local_database/password", QStringLiteral(QELVANT_DEFAULT_LOCAL_DB_PASSWORD)).toString();
}

// Returns the first candidate that exists, trying the directories around the executable before the
// build's data directory.
QString program_data_path(const QString& name) {
    QStringList dirs;
    // applicationDirPath() needs an application object, so without one only the build directory is
    // searched.
    if (QCoreApplication::instance()) {
        QString exe = QCoreApplication::applicationDirPath();
        dirs << exe + "/data" << exe + "/../data" << exe + "/../share/qelvant";
    }
    dirs << QStringLiteral(QELVANT_BUILD_DATA_DIR);
    for (const QString& d : dirs) {
        QString p = QDir::cleanPath(d + "/" + name);
        if (QFileInfo::exists(p)) return p;
    }
    // Nothing was found: the path returned does not exist, and callers must be ready for that.
    return QDir::cleanPath(dirs.last() + "/" + name);
}

}  // namespace model
