#include "platform/print/preview.h"

#include "platform/print/paint.h"

#include <QAction>
#include <QDir>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QTimer>

namespace print {

namespace {

DialogPreviewer dialog_previewer;
Previewer* current = nullptr;
// Share of the screen's width and height the preview opens at, in percent.
constexpr int kScreenShare = 85;

// Qt opens the preview at its small size hint, where a page is too small to
// read: like desktop previews it opens over most of the screen instead, the
// page as wide as the view.
void open_large(QPrintPreviewDialog& dialog) {
    const QScreen* screen = dialog.screen();
    if (screen) {
        const QRect available = screen->availableGeometry();
        QRect frame(0, 0, available.width() * kScreenShare / 100, available.height() * kScreenShare / 100);
        frame.moveCenter(available.center());
        dialog.setGeometry(frame);
    }
    // The dialog's own zoom action, so that its tool bar shows the mode.
    for (QAction* action : dialog.findChildren<QAction*>()) {
        if (action->objectName() == QLatin1String("fitWidthAction")) {
            action->trigger();
            return;
        }
    }
    if (auto* view = dialog.findChild<QPrintPreviewWidget*>()) view->fitToWidth();
}

}  // namespace

Previewer* install_previewer(Previewer* previewer) {
    Previewer* before = current;
    current = previewer;
    return before;
}

Previewer& previewer() { return current ? *current : dialog_previewer; }

void DialogPreviewer::preview(const TableLayout& table, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    if (!pdf_output.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf_output);
    }
    configure_printer(printer, table.page_setup());
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("打印预览"));
    open_large(dialog);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                     [&table](QPrinter* target) { paint_table(table, *target); });
    if (on_shown) QTimer::singleShot(0, &dialog, [this, &dialog] { on_shown(dialog); });
    dialog.exec();
}

int write_pdf(const TableLayout& table, const QString& path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    configure_printer(printer, table.page_setup());
    return paint_table(table, printer);
}

PdfPreviewer::PdfPreviewer(QString folder) : folder_(std::move(folder)), previous_(install_previewer(this)) {
    QDir().mkpath(folder_);
}

PdfPreviewer::~PdfPreviewer() { install_previewer(previous_); }

void PdfPreviewer::preview(const TableLayout& table, QWidget* /*parent*/) {
    Shown record;
    record.pdf = QDir(folder_).filePath(QStringLiteral("print-%1.pdf").arg(shown.size() + 1));
    record.pages = write_pdf(table, record.pdf);
    record.layout = table;
    shown.push_back(std::move(record));
}

}  // namespace print
