#pragma once

#include "export/excel_export.h"

#include <QString>

class QWidget;

namespace registration {

// The school's entries of a category, one sheet row per participant and item,
// in the entry-list template without its "号码牌" column: 序号 a number,
// every other value text (an 18-digit number and the age stay text).
// The rows are read here, on the GUI thread, before the save dialog; a read
// that fails shows "导出数据失败！" and writes no file. A click while any
// workbook run is going is refused. False when nothing was started.
bool export_entered_students_to_excel(exports::ExcelExport& excel, const QString& school, const QString& category,
                                      QWidget* parent = nullptr);

// The rows of that export; nullopt when the query fails.
std::optional<std::vector<exports::ExportRow>> entered_students_rows(const QString& school, const QString& category);

}  // namespace registration
