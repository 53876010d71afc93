#pragma once

// The compound document (OLE2) around a workbook stream, through libgsf.

#include <QByteArray>
#include <QString>

#include <optional>

namespace workbook::ole {

// The "Workbook" stream of a compound file. Fails on anything that is not a
// compound file or holds no such stream (an Excel 5 "Book" stream included).
std::optional<QByteArray> read_workbook_stream(const QByteArray& file, QString* error);

// A compound file holding the stream as "Workbook". The other streams and
// storages of `original` (a compound file, or empty) are carried over as they
// are; without an original the file gets empty document property sets.
std::optional<QByteArray> build_file(const QByteArray& workbook_stream, const QByteArray& original, QString* error);

}  // namespace workbook::ole
