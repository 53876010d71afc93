#pragma once

// The print seam: every print goes to the installed previewer. The program
// uses the preview dialog; tests install a PdfPreviewer, which writes each
// print to a PDF file instead of showing it.

#include "platform/print/print_table.h"

#include <QString>

#include <functional>
#include <vector>

class QPrintPreviewDialog;
class QWidget;

namespace print {

class Previewer {
public:
    virtual ~Previewer() = default;
    // Shows the laid-out table; returns when the preview is closed.
    virtual void preview(const TableLayout& table, QWidget* parent) = 0;
};

// Installs the previewer (not owned); nullptr restores the preview dialog.
// Returns the one installed before (nullptr: the preview dialog).
Previewer* install_previewer(Previewer* previewer);
Previewer& previewer();

// The print preview dialog: its pages, zoom and print button are Qt's. The
// user prints from it; closing it prints nothing.
class DialogPreviewer : public Previewer {
public:
    void preview(const TableLayout& table, QWidget* parent) override;

    // Called with the dialog once it shows its pages, before the user works
    // it (tests look at it and close it).
    std::function<void(QPrintPreviewDialog&)> on_shown;
    // Where a print from the dialog goes, instead of a printer: a PDF file.
    // Empty: the printer the user picks.
    QString pdf_output;
};

// Writes the table to a PDF file through the painter routine of the preview.
// Returns the number of pages, 0 when the file cannot be written.
int write_pdf(const TableLayout& table, const QString& path);

// Stands in for the preview: writes every print to a new PDF file in a
// folder and records it. Installed on construction, removed on destruction.
class PdfPreviewer : public Previewer {
public:
    struct Shown {
        QString pdf;         // the file written
        int pages = 0;       // pages written
        TableLayout layout;  // the table as it was printed
    };

    explicit PdfPreviewer(QString folder);
    ~PdfPreviewer() override;
    PdfPreviewer(const PdfPreviewer&) = delete;
    PdfPreviewer& operator=(const PdfPreviewer&) = delete;

    void preview(const TableLayout& table, QWidget* parent) override;

    const Shown& last() const { return shown.back(); }

    std::vector<Shown> shown;

private:
    QString folder_;
    Previewer* previous_;
};

}  // namespace print
