#pragma once

#include "platform/jet/jet_database.h"

#include <QString>

#include <vector>

namespace catalogue {

// The empty local database that the export to a local Access file starts
// from: the accounts, categories, items, registration forms, entries, score
// and designated-unit tables, built into the program's data at build time.
// Its database password is the local database password setting
// (model::local_database_password()), which must match the built file.
struct LocalDatabaseTemplate {
    // The file name under the program's data directory
    // (model::program_data_path(file_name)).
    static constexpr const char* file_name = "local_database_template.mdb";

    // The seven tables with their columns, in the order of the file.
    static std::vector<jet::TableDefinition> tables();

    // Writes the empty template to path with this database password.
    static bool write(const QString& path, const QString& password, QString* error = nullptr);
};

}  // namespace catalogue
