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
        ReadFailed,      // a query of the server failed: nothing was written at the path
    };
    Stop stop = Stop::None;
    std::array<int, kAccessTableCount> written{};   // rows inserted, per table
    std::array<int, kAccessTableCount> failed{};    // inserts refused, per table
    std::array<bool, kAccessTableCount> read{};     // the table's query succeeded

    int total_written() const;
    // Every table read, got at least one row, and no insert failed.
    bool succeeded() const;
    // "导出" + the rows written + "记录成功！", "导出记录失败！", or, when
    // the server could not be read, the unreachable-server message.
    QString message() const;
};

// Copies the template, opens the copy with password and fills it with the
// five tables from the session. The copy is made beside path, readable by its
// owner only (it holds every account's password hash), and replaces what is
// at path in one step at the end; when a query of the server fails, nothing
// at path changes. Shows nothing.
AccessExportResult export_to_local_database(db::Session& session, const QString& path, const QString& template_file,
                                            const QString& password);

// The click handler of "导出到本地数据库": the save dialog ("*.mdb"; cancel
// does nothing), the export from g_db with the shipped template and the
// local database password setting, and its message.
void on_export_to_access_clicked(QWidget* parent = nullptr);

}  // namespace catalogue
