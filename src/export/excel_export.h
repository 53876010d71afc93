#pragma once

// The procedure every Excel export follows: a save dialog for "*.xls", the
// template copied to the chosen file, one sheet row per source row, and one of
// three outcomes shown to the user. An export page keeps one ExcelExport per
// export button, takes a snapshot of its rows on the GUI thread and calls
// export_rows_to_excel_template; the rows are written on a worker thread.

#include "export/workbook_templates.h"
#include "platform/workbook/workbook.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

class QWidget;

namespace exports {

using ExportRow = std::vector<workbook::Value>;

struct ExportRequest {
    WorkbookTemplate workbook_template = WorkbookTemplate::EntryList;
    QStringList columns;          // header names of the sheet columns filled, in value order
    std::vector<ExportRow> rows;  // one value per column: a number or a text
    // Optional: "正在导入,请等待,已导出" + i + "条!" before row i, and
    // "导出成功，已导出" + n + "条!" at the end; the same label may serve both.
    QLabel* progress_label = nullptr;
    QLabel* final_label = nullptr;
    QWidget* dialog_parent = nullptr;
};

// A running number as the sheet's bare number: the cell's number, or, when
// the text holds none, a value that fails its row ("导出数据失败！") as the
// driver refuses a bare word.
workbook::Value running_number(const QString& text);

// The path of a template in the program's data.
QString template_path(WorkbookTemplate t);

enum class ExportOutcome {
    Succeeded,      // "恭喜您，导出成功！"
    WriteFailed,    // the template could not be read or the path not written: "数据库连接失败！"
    OpenFailed,     // the template does not open as a workbook: "数据库连接失败！"
    RowFailed,      // a row (or the final write) failed: "导出数据失败！"
    TooManyRows,    // more rows than a sheet holds: refused before the dialog
};

// The data rows a sheet holds below its header row.
inline constexpr size_t kMaxExportRows = workbook::kSheetRows - 1;

// Shows why an export of this many rows is refused and returns true when
// they are more than a sheet holds.
bool refuse_more_rows_than_a_sheet_holds(size_t rows, QWidget* parent = nullptr);

// Steps after the dialog, on the calling thread: the template's bytes, the
// rows appended, the workbook written to path in one step, the outcome shown.
// Whatever fails, nothing is written at path (a file there stays as it was).
// Progress texts go to the sinks (either may be empty).
ExportOutcome write_rows_to_workbook(const QString& path, const QString& template_file, const QStringList& columns,
                                     const std::vector<ExportRow>& rows,
                                     const std::function<void(const QString&)>& progress,
                                     const std::function<void(const QString&)>& final_text);

// One export of a page. One workbook run at a time in the whole program: a
// start while any export runs is refused.
class ExcelExport : public QObject {
    Q_OBJECT
public:
    explicit ExcelExport(QObject* parent = nullptr);
    ~ExcelExport() override;  // waits for a running export

    // On the GUI thread. Shows the save dialog, then writes the rows on a
    // worker and returns at once. Returns false and does nothing more when a
    // workbook run is still going (this export's or another's), when the rows
    // are more than a sheet holds (with a message, before the dialog), or
    // when the dialog is cancelled.
    bool export_rows_to_excel_template(ExportRequest request);

    bool is_running() const { return running_; }
    // Whether any workbook run of the program is going; an export that reads
    // its rows before starting asks this first, so a refused click reads
    // nothing.
    static bool workbook_run_going();
    ExportOutcome last_outcome() const { return outcome_; }

    // Runs the GUI thread's events until the running export has finished
    // (its message boxes need them). False on timeout.
    bool wait_until_finished(int timeout_ms = 60000);

signals:
    void finished(exports::ExportOutcome outcome);

private:
    void join();

    std::atomic<bool> running_{false};
    ExportOutcome outcome_ = ExportOutcome::Succeeded;
    std::thread worker_;
};

// A workbook run that is not an ExcelExport (the raw-score import, on the
// GUI thread) holds the same program-wide claim while it uses a workbook.
// claimed() is false when another run was going: the caller starts nothing.
class WorkbookRunClaim {
public:
    WorkbookRunClaim();
    ~WorkbookRunClaim();
    WorkbookRunClaim(const WorkbookRunClaim&) = delete;
    WorkbookRunClaim& operator=(const WorkbookRunClaim&) = delete;
    bool claimed() const { return claimed_; }

private:
    bool claimed_ = false;
};

}  // namespace exports
