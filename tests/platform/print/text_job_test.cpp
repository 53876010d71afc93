/*
 * Prints text through print_text_job while a PdfTextJobs object in a temporary folder collects the
 * jobs, then reads the resulting PDFs back. The checks cover line order, fonts, page breaks and a
 * refused printer.
 */
#include "platform/print/text_job.h"

#include "pdf_reader.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace print;
using namespace testing_support;

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

TEST(TextJob, EachCrLfLinePrintsOnItsOwnLineWithChineseInTheCjkFont) {
    QTemporaryDir folder;
    PdfTextJobs jobs(folder.path());
    // The blank line tests spacing only and drops out of the comparison through SkipEmptyParts. In
    // the text read back, the three spaces before 性别 are expected as one and the full-width colon
    // after 分数 as an ASCII one.
    const QString text = u("=====\r\n少儿科技模型竞赛\r\n姓名:李\"四'運   性别:男\r\n\r\n分数： 12.5\r\n=====");
    ASSERT_TRUE(print_text_job(text, {"Arial", true, 12}));
    ASSERT_EQ(jobs.jobs.size(), 1u);
    EXPECT_EQ(jobs.jobs[0].pages, 1);
    QStringList lines = pdf_text(jobs.jobs[0].pdf).split('\n', Qt::SkipEmptyParts);
    // A form feed left as a line of its own would otherwise count as printed text.
    lines.removeAll(QStringLiteral("\f"));
    EXPECT_EQ(lines, (QStringList{"=====", u("少儿科技模型竞赛"), u("姓名:李\"四'運 性别:男"), u("分数: 12.5"), "====="}));
    // the Latin text in the family asked for (or its substitute), the Chinese in the CJK font
    const QStringList fonts = pdf_fonts(jobs.jobs[0].pdf);
    EXPECT_TRUE(fonts.filter("CJKsc-Bold").size() == 1) << fonts.join(' ').toStdString();
    EXPECT_EQ(fonts.filter("CJK").size(), 1);
    EXPECT_EQ(fonts.size(), 2);
}

TEST(TextJob, ALongJobGoesOnToFurtherPagesAndARefusedPrinterReportsIt) {
    QTemporaryDir folder;
    PdfTextJobs jobs(folder.path());
    QStringList many;
    for (int i = 1; i <= 150; ++i) many << QString::number(i);
    ASSERT_TRUE(print_text_job(many.join("\r\n"), {"Arial", false, 12}));
    const int pages = jobs.jobs[0].pages;
    ASSERT_GE(pages, 2);
    EXPECT_EQ(pdf_page_count(jobs.jobs[0].pdf), pages);
    // every line once, in order, over the pages
    QStringList printed;
    // The whitespace split also swallows form feeds, so only the numbers remain.
    for (int p = 1; p <= pages; ++p) printed += pdf_text(jobs.jobs[0].pdf, p).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    EXPECT_EQ(printed, many);
    jobs.refuse = true;
    EXPECT_FALSE(print_text_job("x", {"Arial", false, 12}));
}

}  // namespace
