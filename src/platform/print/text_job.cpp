#include "platform/print/text_job.h"

#include "platform/print/paint.h"

#include <QDir>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

namespace print {

namespace {

DefaultPrinterTextJobs default_printer;
TextJobSink* current = nullptr;

}  // namespace

QFont text_job_font(const TextJobFont& font) {
    // The family as the system resolves it ("Arial" is often a substitute),
    // then the Chinese font: Qt takes the families in order for each
    // character, so Chinese text prints in Simplified Chinese forms rather
    // than in whatever CJK font a fallback would happen to pick.
    QFont f;
    f.setFamilies({QFontInfo(QFont(font.family)).family(), installed_font_family(QStringLiteral("黑体"))});
    f.setPointSize(std::max(font.size, 1));
    f.setBold(font.bold);
    return f;
}

QStringList text_job_lines(const QString& text) {
    static const QRegularExpression line_break(QStringLiteral("\r\n|\n"));
    return text.split(line_break);
}

int paint_text_job(const QString& text, const TextJobFont& font, QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer)) return 0;
    painter.setFont(text_job_font(font));
    // The painter's font scaled to the printer's resolution.
    QFontMetricsF metrics(painter.font(), &printer);
    const double pitch = metrics.lineSpacing();
    const double bottom = printer.pageLayout().paintRectPixels(printer.resolution()).height();
    int pages = 1;
    double y = 0;
    for (const QString& line : text_job_lines(text)) {
        if (y > 0 && y + pitch > bottom) {
            printer.newPage();
            ++pages;
            y = 0;
        }
        painter.drawText(QPointF(0, y + metrics.ascent()), line);
        y += pitch;
    }
    painter.end();
    return pages;
}

TextJobSink* install_text_job_sink(TextJobSink* sink) {
    TextJobSink* before = current;
    current = sink;
    return before;
}

bool print_text_job(const QString& text, const TextJobFont& font) {
    return (current ? current : &default_printer)->print(text, font);
}

bool DefaultPrinterTextJobs::print(const QString& text, const TextJobFont& font) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return false;
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Qelvant"));
    return paint_text_job(text, font, printer) > 0;
}

PdfTextJobs::PdfTextJobs(QString folder) : folder_(std::move(folder)), previous_(install_text_job_sink(this)) {
    QDir().mkpath(folder_);
}

PdfTextJobs::~PdfTextJobs() { install_text_job_sink(previous_); }

bool PdfTextJobs::print(const QString& text, const TextJobFont& font) {
    if (refuse) return false;
    Job job{QDir(folder_).filePath(QStringLiteral("job-%1.pdf").arg(jobs.size() + 1)), 0, text, font};
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(job.pdf);
    job.pages = paint_text_job(text, font, printer);
    jobs.push_back(job);
    return job.pages > 0;
}

}  // namespace print
