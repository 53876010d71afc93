#pragma once

// Runs the independent readers and writers of the tests (Debian's
// python3-xlrd and python3-xlwt) and returns what they report.

#include <QJsonObject>
#include <QString>

namespace testing_support {

// The workbook as xlrd reads it (see xlrd_dump.py); an empty object with
// "error" set when xlrd refuses it. Without formats the cell formats are
// left out, which keeps large workbooks quick.
QJsonObject read_with_xlrd(const QString& path, bool formats = true);

// Writes the xlwt fixture of xlwt_write.py to path; false when it fails.
bool write_with_xlwt(const QString& path);

}  // namespace testing_support
