// libFuzzer entry: the input is taken both as a whole workbook file and as a
// bare workbook stream. Whatever it holds, reading must end in a table or an
// error, never in a crash or a sanitizer report.

#include "platform/workbook/biff.h"
#include "platform/workbook/workbook.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    workbook::read_sheet_from_bytes(bytes);
    try {
        workbook::biff::Stream s = workbook::biff::parse_stream(bytes);
        for (const auto& sheet : s.sheets) workbook::biff::read_cells(sheet, s.strings);
        workbook::biff::serialize(s);
    } catch (const std::exception&) {
    }
    return 0;
}
