#include "export/excel_export.h"

#include "model/program_settings.h"
#include "platform/ui/seams.h"

#include <QEventLoop>
#include <QFile>
#include <QSaveFile>
#include <QMetaObject>
#include <QTimer>

#include <cmath>
#include <limits>

namespace exports {

namespace {

const QString kOpenFailed = QStringLiteral("数据库连接失败！");
const QString kRowFailed = QStringLiteral("导出数据失败！");
const QString kSucceeded = QStringLiteral("恭喜您，导出成功！");

// Held from the save dialog to the end of the worker's run.
std::atomic<bool> workbook_run{false};

// Sets a label's text on the label's own (GUI) thread.
std::function<void(const QString&)> label_sink(QLabel* label) {
    if (!label) return {};
    QPointer<QLabel> target(label);
    return [target](const QString& text) {
        QMetaObject::invokeMethod(
            target.data(),
            [target, text] {
                if (target) target->setText(text);
            },
            Qt::QueuedConnection);
    };
}

bool fails_its_row(const ExportRow& row) {
    for (const workbook::Value& v : row)
        if (const double* d = std::get_if<double>(&v); d && !std::isfinite(*d)) return true;
    return false;
}

}  // namespace

workbook::Value running_number(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : std::numeric_limits<double>::quiet_NaN();
}

QString template_path(WorkbookTemplate t) { return model::program_data_path(template_file_name(t)); }

bool refuse_more_rows_than_a_sheet_holds(size_t rows, QWidget* parent) {
    if (rows <= kMaxExportRows) return false;
    ui::show_message(QStringLiteral("导出失败：一个工作表最多容纳%1行数据，本次共有%2行，未写入任何文件。")
                         .arg(kMaxExportRows)
                         .arg(rows),
                     ui::Icon::Error, parent);
    return true;
}

ExportOutcome write_rows_to_workbook(const QString& path, const QString& template_file, const QStringList& columns,
                                     const std::vector<ExportRow>& rows,
                                     const std::function<void(const QString&)>& progress,
                                     const std::function<void(const QString&)>& final_text) {
    // The workbook is made in memory from the template and put at the path in
    // one step once every row is in: an export that fails leaves no file
    // there, or the file that was there as it was, never a workbook that
    // looks whole but is not.
    QFile source(template_file);
    const QByteArray template_bytes = source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
    QSaveFile out(path);
    if (template_bytes.isEmpty() || !out.open(QIODevice::WriteOnly)) {
        ui::show_message(kOpenFailed, ui::Icon::Error);
        return ExportOutcome::WriteFailed;
    }
    workbook::Workbook book;
    if (!book.open_bytes(template_bytes)) {
        ui::show_message(kOpenFailed, ui::Icon::Error);
        return ExportOutcome::OpenFailed;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        if (progress) progress(QStringLiteral("正在导入,请等待,已导出%1条!").arg(i + 1));
        if (fails_its_row(rows[i]) || !book.append_row(columns, rows[i])) {
            ui::show_message(kRowFailed, ui::Icon::Error);
            return ExportOutcome::RowFailed;
        }
    }
    const std::optional<QByteArray> file = book.finish();
    if (!file || out.write(*file) != file->size() || !out.commit()) {
        ui::show_message(kRowFailed, ui::Icon::Error);
        return ExportOutcome::RowFailed;
    }
    if (final_text) final_text(QStringLiteral("导出成功，已导出%1条!").arg(rows.size()));
    ui::show_message(kSucceeded, ui::Icon::Information);
    return ExportOutcome::Succeeded;
}

ExcelExport::ExcelExport(QObject* parent) : QObject(parent) {}

ExcelExport::~ExcelExport() {
    wait_until_finished(-1);
    join();
}

void ExcelExport::join() {
    if (worker_.joinable()) worker_.join();
}

bool ExcelExport::workbook_run_going() { return workbook_run.load(); }

bool ExcelExport::export_rows_to_excel_template(ExportRequest request) {
    // Claimed before the dialog, whose event loop would let a second click in.
    bool idle = false;
    if (running_ || !workbook_run.compare_exchange_strong(idle, true)) return false;
    // Known before a file is chosen: the rows would not fit the sheet.
    if (refuse_more_rows_than_a_sheet_holds(request.rows.size(), request.dialog_parent)) {
        workbook_run = false;
        outcome_ = ExportOutcome::TooManyRows;
        return false;
    }
    QString path = ui::choose_save_file(QStringLiteral("导出"), QStringLiteral("*.xls"), {}, request.dialog_parent);
    if (path.isEmpty()) {
        workbook_run = false;
        return false;
    }
    join();
    running_ = true;
    // Everything that touches the GUI's objects is prepared here, on its thread.
    auto progress = label_sink(request.progress_label);
    auto final_text = label_sink(request.final_label);
    QString template_file = template_path(request.workbook_template);
    worker_ = std::thread([this, path, template_file, progress, final_text, columns = std::move(request.columns),
                           rows = std::move(request.rows)] {
        ExportOutcome outcome = write_rows_to_workbook(path, template_file, columns, rows, progress, final_text);
        QMetaObject::invokeMethod(
            this,
            [this, outcome] {
                outcome_ = outcome;
                running_ = false;
                workbook_run = false;
                emit finished(outcome);
            },
            Qt::QueuedConnection);
    });
    return true;
}

bool ExcelExport::wait_until_finished(int timeout_ms) {
    if (!running_) return true;
    QEventLoop loop;
    connect(this, &ExcelExport::finished, &loop, &QEventLoop::quit);
    if (timeout_ms >= 0) QTimer::singleShot(timeout_ms, &loop, &QEventLoop::quit);
    loop.exec();
    return !running_;
}

WorkbookRunClaim::WorkbookRunClaim() {
    bool idle = false;
    claimed_ = workbook_run.compare_exchange_strong(idle, true);
}

WorkbookRunClaim::~WorkbookRunClaim() {
    if (claimed_) workbook_run = false;
}

}  // namespace exports
