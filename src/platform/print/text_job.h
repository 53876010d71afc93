#pragma once

// Plain text sent to a printer as one job: one printed line per CR LF line,
// in one font, straight to the default printer without a dialog. Like the
// table previews, every job goes through an installed sink; tests install a
// PdfTextJobs, which writes each job to a PDF file instead.

#include <QFont>
#include <QString>

#include <vector>

class QPrinter;

namespace print {

struct TextJobFont {
    QString family;  // as asked for; characters it lacks fall back to the CJK font
    bool bold = false;
    int size = 12;   // character height in points
    bool operator==(const TextJobFont&) const = default;
};

// The font a job prints in: the family first, then the installed CJK font
// for the characters it has no glyph for (Latin fonts have no Chinese).
QFont text_job_font(const TextJobFont& font);
// The lines of a job: the text split at CR LF; a lone LF also ends a line.
QStringList text_job_lines(const QString& text);
// Paints the job on the printer, which must not be painting yet, from the top
// left of the printable area, a new page when one is full. Returns the number
// of pages, 0 when the printer cannot be painted on.
int paint_text_job(const QString& text, const TextJobFont& font, QPrinter& printer);

class TextJobSink {
public:
    virtual ~TextJobSink() = default;
    // Prints the job; false when it could not be started.
    virtual bool print(const QString& text, const TextJobFont& font) = 0;
};

// Installs the sink (not owned); nullptr restores the default printer.
// Returns the one installed before (nullptr: the default printer).
TextJobSink* install_text_job_sink(TextJobSink* sink);
// Sends one job to the installed sink.
bool print_text_job(const QString& text, const TextJobFont& font);

// The system's default printer, no dialog; false when there is none.
class DefaultPrinterTextJobs : public TextJobSink {
public:
    bool print(const QString& text, const TextJobFont& font) override;
};

// Stands in for the printer: writes every job to a new PDF file in a folder
// and records it. Installed on construction, removed on destruction.
class PdfTextJobs : public TextJobSink {
public:
    struct Job {
        QString pdf;  // the file written
        int pages = 0;
        QString text;
        TextJobFont font;
    };

    explicit PdfTextJobs(QString folder);
    ~PdfTextJobs() override;
    PdfTextJobs(const PdfTextJobs&) = delete;
    PdfTextJobs& operator=(const PdfTextJobs&) = delete;

    bool print(const QString& text, const TextJobFont& font) override;

    // When set, every job fails as on a printer that is not there.
    bool refuse = false;
    std::vector<Job> jobs;

private:
    QString folder_;
    TextJobSink* previous_;
};

}  // namespace print
