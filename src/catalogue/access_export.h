#pragma once

// The export of the competition data to a local Access file: the accounts
// (all but "admin"), the enabled categories with their items, registration
// forms and entries, each copied from one query into the file made from the
// local database template. It runs on the GUI thread and blocks it.

#include "platform/db/session.h"

#include <QString>

#include <array>

class QWidget;

namespace catalogue {

// The five tables the export fills, in the order it fills them.
enum class AccessTable { Accounts, Categories, Items, Registrations, Entries };
inline constexpr int kAccessTableCount = 5;

struct AccessExportResult {
    enum class Stop {
        None,            // every table was attempted
        CopyFailed,      // the template could not be written to the path
        ConnectFailed,   // the written file did not open with the password
        AccountsFailed,  // the accounts query failed: no table was copied
    };
    Stop stop = Stop::None;
    std::array<int, kAccessTableCount> written{};   // rows inserted, per table
    std::array<int, kAccessTableCount> failed{};    // inserts refused, per table
    std::array<bool, kAccessTableCount> read{};     // the table's query succeeded

    int total_written() const;
    // Every table read, got at least one row, and no insert failed.
    bool succeeded() const;
    // "导出" + the rows written + "记录成功！", or "导出记录失败！".
    QString message() const;
};

// Writes the template file over path, opens it with password and copies the
// five tables from the session. The file is closed on every path; rows
// already inserted stay in it. Shows nothing.
AccessExportResult export_to_local_database(db::Session& session, const QString& path, const QString& template_file,
                                            const QString& password);

// The click handler of "导出到本地数据库": the save dialog ("*.mdb"; cancel
// does nothing), the export from g_db with the shipped template and the
// local database password setting, and its message.
void on_export_to_access_clicked(QWidget* parent = nullptr);

}  // namespace catalogue
