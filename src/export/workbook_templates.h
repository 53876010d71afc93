#pragma once

// The five workbook templates of the Excel exports: their files in the
// program's data and the layout they are generated from.

#include "platform/workbook/workbook.h"

#include <QString>
#include <QStringList>

#include <array>

namespace exports {

enum class WorkbookTemplate {
    EntryList,           // entered participants, data-statistics entries
    ScoreEntrySheet,     // raw scores of the score-entry page (and their import)
    SchoolRegistration,  // school registrations
    CheckinSheet,        // check-in sheet
    ScoreSheet,          // score record sheet, individual and team results
};

constexpr std::array<WorkbookTemplate, 5> kWorkbookTemplates{
    WorkbookTemplate::EntryList, WorkbookTemplate::ScoreEntrySheet, WorkbookTemplate::SchoolRegistration,
    WorkbookTemplate::CheckinSheet, WorkbookTemplate::ScoreSheet};

// File name in the program's data directory, e.g. "entry_list_template.xls".
QString template_file_name(WorkbookTemplate t);

// Sheets "Sheet1" to "Sheet3", the header row on "Sheet1" in 宋体 12 pt
// (GB2312), centred both ways, the column widths and the 14.25 pt rows.
workbook::WorkbookLayout template_layout(WorkbookTemplate t);

// The header texts of "Sheet1", in column order.
QStringList template_header(WorkbookTemplate t);

}  // namespace exports
