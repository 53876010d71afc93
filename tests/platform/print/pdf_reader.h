#pragma once

// Reads PDF files back with poppler's tools (pdftotext, pdfinfo, pdffonts,
// pdftoppm), so that a print counts as written only when a program that no
// one here wrote reads it. Texts come back in NFKC, since CJK fonts map some
// characters to their radicals.

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

namespace testing_support {

struct PdfWord {
    int page = 0;  // from 1
    QString text;
    QRectF box;    // in points, from the page's top left corner
};

// The text of the whole file, or of one page (from 1); pages end in a form feed.
QString pdf_text(const QString& path, int page = 0);
// The words with their boxes, in reading order.
std::vector<PdfWord> pdf_words(const QString& path);
// The words of one page whose text is exactly `text`.
std::vector<PdfWord> find_words(const std::vector<PdfWord>& words, const QString& text, int page = 0);
int pdf_page_count(const QString& path);
// Size of a page in points.
QSizeF pdf_page_size(const QString& path, int page = 1);
// Names of the fonts the file uses, as pdffonts lists them.
QStringList pdf_fonts(const QString& path);
// One page rendered in grey at `dpi`.
QImage pdf_page_image(const QString& path, int page, int dpi);

// Points to millimetres and back.
inline double pt_to_mm(double pt) { return pt * 25.4 / 72.0; }
inline double mm_to_pt(double mm) { return mm * 72.0 / 25.4; }

}  // namespace testing_support
