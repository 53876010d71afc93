#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Reading Access files back with Debian's mdbtools, a reader written by no
// one here.
namespace mdbtools {

struct Output {
    int exit_code = -1;
    QString out;
    QString err;
};

Output run(const QString& program, const QStringList& arguments);

QString version(const QString& file);                          // mdb-ver
QStringList tables(const QString& file, bool system = false);  // mdb-tables
QString schema(const QString& file, const QString& table);     // mdb-schema -T
int count(const QString& file, const QString& table);          // mdb-count; -1 on failure

// mdb-export as rows of fields, the header row first; a NULL field is
// nullopt. Date-times come as "yyyy-MM-dd HH:mm:ss".
using Row = std::vector<std::optional<QString>>;
std::vector<Row> export_rows(const QString& file, const QString& table);

// The column types that mdb-schema shows, by column name.
std::vector<std::pair<QString, QString>> column_types(const QString& file, const QString& table);

}  // namespace mdbtools
