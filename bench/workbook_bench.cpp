// Times the workbook layer on an export-sized job: 20,000 rows of the entry
// list (16 columns, mostly texts) appended to a copy of its template and
// written on close, then the same file read back by header names.
//
//   bench_workbook [rows]

#include "export/workbook_templates.h"
#include "platform/workbook/workbook.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const int rows = argc > 1 ? std::atoi(argv[1]) : 20000;
    // The directory and the workbook in it are removed when main returns, on the failing paths
    // too.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.xls"));
    QString error;
    // The template copy is written before any timer starts, so making it is in none of the
    // figures.
    if (!workbook::write_workbook(path, exports::template_layout(exports::WorkbookTemplate::EntryList), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QStringList columns = exports::template_header(exports::WorkbookTemplate::EntryList);

    // This timer spans open, append and close, while the next one starts only after the open. The
    // printed total is therefore a little more than the append and close times together.
    QElapsedTimer total;
    total.start();
    workbook::Workbook book;
    if (!book.open(path)) return 1;
    QElapsedTimer appending;
    appending.start();
    for (int i = 1; i <= rows; ++i) {
        // The values stand in the order of the template's columns, 16 in all with the two empty
        // texts at the end. Row 1 gets the number text 110101200000000001, ten fixed digits and i
        // padded to eight; as a double, 18 digits would lose precision. Its date is 2010-2-2:
        // months run from 1 to 12 and days stop at 28, so the date exists in every month.
        std::vector<workbook::Value> v{double(i),
                                       QStringLiteral("1101012000%1").arg(i, 8, 10, QChar('0')),
                                       QStringLiteral("学生%1").arg(i),
                                       i % 2 ? QStringLiteral("男") : QStringLiteral("女"),
                                       QStringLiteral("2010-%1-%2").arg(1 + i % 12).arg(1 + i % 28),
                                       QString::number(8 + i % 6),
                                       QStringLiteral("第%1小学").arg(i % 300),
                                       QStringLiteral("小学"),
                                       QStringLiteral("教师%1").arg(i % 500),
                                       QStringLiteral("%1").arg(i, 4, 10, QChar('0')),
                                       QStringLiteral("定点单位%1").arg(i % 20),
                                       QStringLiteral("A"),
                                       QStringLiteral("%1").arg(i % 40),
                                       QStringLiteral("项目名称%1").arg(i % 40),
                                       QString(),
                                       QString()};
        if (!book.append_row(columns, v)) {
            std::fprintf(stderr, "append %d failed: %s\n", i, qPrintable(book.error()));
            return 1;
        }
    }
    const qint64 append_ms = appending.elapsed();
    QElapsedTimer closing;
    closing.start();
    // The rows reach the file here, so a failed close ends the run before anything is read back.
    if (!book.close()) return 1;
    const qint64 close_ms = closing.elapsed();
    const qint64 write_ms = total.elapsed();

    QElapsedTimer reading;
    reading.start();
    if (!book.open(path)) return 1;
    auto table = book.read_sheet();
    const qint64 read_ms = reading.elapsed();
    // The time is taken before this check. A file that gives back another number of rows ends the
    // run without figures.
    if (!table || table->row_count() != rows) return 1;

    std::printf("workbook: %d rows x %lld columns, file %lld bytes\n", rows, static_cast<long long>(columns.size()),
                static_cast<long long>(QFileInfo(path).size()));
    std::printf("  append %lld ms, close (write) %lld ms, open+append+close %lld ms\n", append_ms, close_ms, write_ms);
    std::printf("  open+read back %lld ms\n", read_ms);
    return 0;
}
