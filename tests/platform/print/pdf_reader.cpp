/*
 * Runs poppler's command line tools on a PDF and parses their output into words, page counts,
 * sizes, font names and images. Every function starts its tool through run(), which throws on
 * failure, so the parsing below it sees just the output of a run that succeeded. Text is brought
 * to NFKC on the way out, so a caller has to compare it with text in the same form.
 */
#include "pdf_reader.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <stdexcept>

namespace testing_support {

namespace {

// Throws when the tool cannot start, takes more than 60 seconds, crashes or returns a code other
// than 0, with its error output in the message.
QByteArray run(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error(QStringLiteral("%1 failed: %2")
                                     .arg(program, QString::fromLocal8Bit(process.readAllStandardError()))
                                     .toStdString());
    return process.readAllStandardOutput();
}

QString nfkc(const QString& text) { return text.normalized(QString::NormalizationForm_KC); }

}  // namespace

QString pdf_text(const QString& path, int page) {
    QStringList args;
    if (page > 0) args << "-f" << QString::number(page) << "-l" << QString::number(page);
    args << "-layout" << path << "-";
    return nfkc(QString::fromUtf8(run("pdftotext", args)));
}

std::vector<PdfWord> pdf_words(const QString& path) {
    QString xhtml = QString::fromUtf8(run("pdftotext", {"-bbox", path, "-"}));
    std::vector<PdfWord> words;
    QXmlStreamReader xml(xhtml);
    int page = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("page")) {
            // The word elements carry no page number, so it is counted from the page elements that
            // enclose them.
            ++page;
        } else if (xml.name() == QLatin1String("word")) {
            auto at = [&](const char* name) { return xml.attributes().value(QLatin1String(name)).toDouble(); };
            QRectF box(QPointF(at("xMin"), at("yMin")), QPointF(at("xMax"), at("yMax")));
            // The box has to be built before this: readElementText() moves the reader on to the
            // end tag, where the attributes are gone.
            words.push_back({page, nfkc(xml.readElementText()), box});
        }
    }
    return words;
}

std::vector<PdfWord> find_words(const std::vector<PdfWord>& words, const QString& text, int page) {
    std::vector<PdfWord> found;
    // Page 0 matches words of every page.
    for (const PdfWord& w : words)
        if (w.text == text && (page == 0 || w.page == page)) found.push_back(w);
    return found;
}

int pdf_page_count(const QString& path) {
    QString info = QString::fromUtf8(run("pdfinfo", {path}));
    // Multiline mode lets ^ match at the line that holds the count, which is not the first one. No
    // match gives 0.
    QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"),
                                                   QRegularExpression::MultilineOption)
                                    .match(info);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QSizeF pdf_page_size(const QString& path, int page) {
    QString p = QString::number(page);
    // With a page range pdfinfo writes the size with the page number, as in "Page    1 size:
    // 595.28 x 841.89 pts", which the pattern below expects.
    QString info = QString::fromUtf8(run("pdfinfo", {"-f", p, "-l", p, path}));
    QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Page\\s+%1 size:\\s+([\\d.]+) x ([\\d.]+)").arg(page)).match(info);
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

QStringList pdf_fonts(const QString& path) {
    QStringList lines = QString::fromUtf8(run("pdffonts", {path})).split('\n', Qt::SkipEmptyParts);
    QStringList names;
    // The first two lines are the column titles and the rule under them.
    for (qsizetype i = 2; i < lines.size(); ++i) names << lines[i].section(' ', 0, 0, QString::SectionSkipEmpty);
    return names;
}

QImage pdf_page_image(const QString& path, int page, int dpi) {
    QTemporaryDir dir;
    QString prefix = dir.filePath("page");
    QString p = QString::number(page);
    // With -singlefile the image is named page.png, without a page number. It is loaded into
    // memory before the temporary folder goes away at the return.
    run("pdftoppm", {"-gray", "-png", "-singlefile", "-r", QString::number(dpi), "-f", p, "-l", p, path, prefix});
    QImage image(prefix + ".png");
    return image.convertToFormat(QImage::Format_Grayscale8);
}

}  // namespace testing_support
