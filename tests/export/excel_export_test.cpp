/*
 * Exports rows into copies of an .xls template and reads the result back with xlrd. Some tests go
 * through ExcelExport, which asks for a file name and works in the background, so they wait for it
 * before looking at labels, messages or files. Others call write_rows_to_workbook directly and
 * collect the progress and final texts through callbacks. Together they hold the export to leaving
 * either a complete workbook or whatever was at the path before, with one message for each
 * finished run.
 */
#include "export/excel_export.h"
#include "support/recording_seams.h"
#include "xlrd_json.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using exports::ExcelExport;
using exports::ExportOutcome;
using exports::ExportRequest;
using exports::ExportRow;
using exports::WorkbookTemplate;
using testing_support::RecordingSeams;

namespace {

const QString kProgress = QStringLiteral("正在导入,请等待,已导出%1条!");
const QString kFinal = QStringLiteral("导出成功，已导出%1条!");
const QString kSucceeded = QStringLiteral("恭喜您，导出成功！");
const QString kOpenFailed = QStringLiteral("数据库连接失败！");
const QString kRowFailed = QStringLiteral("导出数据失败！");

// Values are placed by column name, not by position: 学校 is fourth here but lands in column E, the
// fifth of the sheet.
const QStringList kColumns{"序号", "参赛编号", "姓名", "学校", "项目名称"};

// A small stand-in for an export page: its rows as an export takes them.
std::vector<ExportRow> source_rows(int n, const QString& school = QStringLiteral("第一'小学")) {
    std::vector<ExportRow> rows;
    // The row number is a double so that it becomes a number cell. The second value is padded to
    // four digits, so row 7 ends in "0007", and the last value is a null string.
    for (int i = 1; i <= n; ++i)
        rows.push_back({double(i), QStringLiteral("11010120000101%1").arg(i, 4, 10, QChar('0')),
                        QStringLiteral("学生%1").arg(i), school, QString()});
    return rows;
}

QJsonArray sheet1_cells(const QString& path) {
    QJsonObject book = testing_support::read_with_xlrd(path, false);
    EXPECT_FALSE(book.contains("error")) << qPrintable(book["error"].toString());
    return book["sheets"].toArray()[0].toObject()["cells"].toArray();
}

// A cell is a pair of xlrd's cell type and the value: type 0 is empty, 1 is text and 2 is a
// number.
QJsonArray cell(const QJsonArray& cells, int r, int c) { return cells[r].toArray()[c].toArray(); }

class ExcelExportTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }

    ExportRequest request(std::vector<ExportRow> rows) {
        ExportRequest r;
        r.workbook_template = WorkbookTemplate::ScoreSheet;
        r.columns = kColumns;
        r.rows = std::move(rows);
        // The request only points to the labels, so they must outlive the run; here they are
        // members of the fixture.
        r.progress_label = &progress;
        r.final_label = &final_text;
        return r;
    }

    // Runs one export to the file picked in the dialog and waits for it.
    bool run(const QString& picked, std::vector<ExportRow> rows) {
        // Queued first, because the dialog takes its answer during the call below.
        seams.file_names.push_back(picked);
        // The result says only that a run was started. It is also true for a run that fails later
        // on a row or on the file, so tests look at the message or last_outcome for the end
        // result.
        bool started = export_.export_rows_to_excel_template(request(std::move(rows)));
        EXPECT_TRUE(export_.wait_until_finished());
        return started;
    }

    QTemporaryDir dir;
    RecordingSeams seams;
    QLabel progress;
    QLabel final_text;
    // Declared last and so destroyed first, while the labels, the seams and the folder that a run
    // uses still exist.
    ExcelExport export_;
};

}  // namespace

TEST_F(ExcelExportTest, SuccessWritesEveryRowAndReportsIt) {
    QString p = path("成绩.xls");
    ASSERT_TRUE(run(p, source_rows(3)));
    EXPECT_EQ(seams.file_filters, QStringList({"*.xls"}));
    ASSERT_EQ(seams.messages.size(), 1u);
    EXPECT_EQ(seams.messages[0].text, kSucceeded);
    EXPECT_EQ(seams.messages[0].icon, ui::Icon::Information);
    EXPECT_EQ(progress.text(), kProgress.arg(3));
    EXPECT_EQ(final_text.text(), kFinal.arg(3));
    EXPECT_EQ(export_.last_outcome(), ExportOutcome::Succeeded);

    QJsonArray cells = sheet1_cells(p);
    // One header row and three data rows.
    ASSERT_EQ(cells.size(), 4);
    EXPECT_EQ(cell(cells, 0, 0), QJsonArray({1, "序号"}));
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(cell(cells, r, 0), QJsonArray({2, r}));  // a number cell
        // Eighteen digits are more than a number cell can hold exactly, so this value has to
        // arrive as text.
        EXPECT_EQ(cell(cells, r, 1), QJsonArray({1, QStringLiteral("11010120000101%1").arg(r, 4, 10, QChar('0'))}));
        EXPECT_EQ(cell(cells, r, 4), QJsonArray({1, "第一'小学"}));  // 学校 is column E
        EXPECT_EQ(cell(cells, r, 7), QJsonArray({0, ""}));           // 项目 was not named
    }
}

TEST_F(ExcelExportTest, ProgressCountsEveryRowBeforeItAndFinalTextCountsAll) {
    struct Case {
        int rows;
        // Counted from 1, like the progress texts.
        int fail_at;  // 0: none
        ExportOutcome outcome;
        QString message;
        int rows_kept;
    };
    const std::vector<Case> cases{
        {0, 0, ExportOutcome::Succeeded, kSucceeded, 0},
        {12, 0, ExportOutcome::Succeeded, kSucceeded, 12},
        {12, 5, ExportOutcome::RowFailed, kRowFailed, 0},
        {3, 1, ExportOutcome::RowFailed, kRowFailed, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, failing at " << c.fail_at);
        std::vector<ExportRow> rows = source_rows(c.rows);
        // An Excel cell holds at most 32767 characters, so 40000 makes exactly this row fail. The
        // index is one less because fail_at counts from 1.
        if (c.fail_at) rows[c.fail_at - 1][2] = QString(40000, QChar('x'));  // longer than a cell holds
        QStringList progress_texts, final_texts;
        seams.messages.clear();
        // A new name for each case, so that the check for a missing file cannot meet the workbook
        // of an earlier case.
        QString p = path(QString("table%1.xls").arg(++n));
        ExportOutcome outcome = exports::write_rows_to_workbook(
            p, exports::template_path(WorkbookTemplate::ScoreSheet), kColumns, rows,
            [&](const QString& t) { progress_texts << t; }, [&](const QString& t) { final_texts << t; });
        EXPECT_EQ(outcome, c.outcome);
        QStringList expected_progress;
        // Progress is told before a row is written, so the failing row is still counted: 12 rows
        // failing at 5 give the texts for 1 to 5.
        for (int i = 1; i <= (c.fail_at ? c.fail_at : c.rows); ++i) expected_progress << kProgress.arg(i);
        EXPECT_EQ(progress_texts, expected_progress);
        // An export without rows still succeeds and reports 0, whereas a failed one gives no final
        // text.
        EXPECT_EQ(final_texts, c.fail_at ? QStringList() : QStringList{kFinal.arg(c.rows)});
        ASSERT_EQ(seams.messages.size(), 1u);
        EXPECT_EQ(seams.messages[0].text, c.message);
        EXPECT_EQ(seams.messages[0].icon, c.fail_at ? ui::Icon::Error : ui::Icon::Information);
        // A failed export leaves no file, never a part of the rows.
        if (c.fail_at) {
            EXPECT_FALSE(QFile::exists(p));
            continue;
        }
        QJsonArray cells = sheet1_cells(p);
        // The header row is always there, so zero rows leave a sheet of one row.
        ASSERT_EQ(cells.size(), 1 + c.rows_kept);
        if (c.rows_kept) {
            EXPECT_EQ(cell(cells, c.rows_kept, 2), QJsonArray({1, QStringLiteral("学生%1").arg(c.rows_kept)}));
        }
    }
}

// A failing row leaves the workbook that was at the path as it was, and
// nothing beside it.
TEST_F(ExcelExportTest, FailingRowOnTheWorkerLeavesTheOlderWorkbookAndNoFinalText) {
    QString p = path("fail.xls");
    // A first, successful run puts the older workbook in place; its bytes are kept for the
    // comparison at the end.
    ASSERT_TRUE(run(p, source_rows(2, "旧学校")));
    QFile older(p);
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    const QByteArray before = older.readAll();
    older.close();
    seams.messages.clear();
    std::vector<ExportRow> rows = source_rows(5);
    // Index 2 is the third row, which is why the progress label stops at 3 although five rows were
    // passed.
    rows[2][1] = QString(40000, QChar('9'));
    // The first run left its own final text in the label. Replacing it makes any write by the
    // failing run visible.
    final_text.setText("unchanged");
    ASSERT_TRUE(run(p, rows));
    ASSERT_EQ(seams.messages.size(), 1u);
    EXPECT_EQ(seams.messages[0].text, kRowFailed);
    EXPECT_EQ(seams.messages[0].icon, ui::Icon::Error);
    EXPECT_EQ(progress.text(), kProgress.arg(3));
    EXPECT_EQ(final_text.text(), "unchanged");
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    EXPECT_EQ(older.readAll(), before);
    // Hidden files are listed too, so a temporary copy left in the folder would be found.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"fail.xls"});
}

// More rows than a sheet holds below its header: refused before the dialog,
// saying how many a sheet holds; a sheet's worth is not refused.
TEST_F(ExcelExportTest, MoreRowsThanASheetHoldsAreRefusedBeforeAnyFileIsChosen) {
    // An .xls sheet has 65536 rows and the header takes one, which leaves 65535 for data. That
    // number passes, and one more is refused.
    EXPECT_FALSE(exports::refuse_more_rows_than_a_sheet_holds(65535));
    EXPECT_TRUE(seams.messages.empty());
    EXPECT_FALSE(export_.export_rows_to_excel_template(request(source_rows(65536))));
    ASSERT_EQ(seams.messages.size(), 1u);
    EXPECT_EQ(seams.messages[0].text,
              QStringLiteral("导出失败：一个工作表最多容纳65535行数据，本次共有65536行，未写入任何文件。"));
    EXPECT_EQ(seams.messages[0].icon, ui::Icon::Error);
    EXPECT_TRUE(seams.file_filters.isEmpty());  // no dialog
    EXPECT_EQ(export_.last_outcome(), ExportOutcome::TooManyRows);
    // A refused export must not leave the program-wide mark of a running export set, or later ones
    // could not start.
    EXPECT_FALSE(ExcelExport::workbook_run_going());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(progress.text().isEmpty());
}

TEST_F(ExcelExportTest, CancelledDialogWritesNothingAndSaysNothing) {
    // No file name is queued, which stands for closing the dialog without a choice.
    EXPECT_FALSE(export_.export_rows_to_excel_template(request(source_rows(2))));
    EXPECT_FALSE(export_.is_running());
    // The dialog did open once, unlike for the export with too many rows.
    EXPECT_EQ(seams.file_filters.size(), 1);
    EXPECT_TRUE(seams.messages.empty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(progress.text().isEmpty());
}

TEST_F(ExcelExportTest, TemplateThatCannotBeWrittenStopsBeforeAnyRow) {
    // The run starts, since a name was picked, and then fails because the folder for the copy does
    // not exist.
    ASSERT_TRUE(run(path("no-such-folder/x.xls"), source_rows(2)));
    ASSERT_EQ(seams.messages.size(), 1u);
    EXPECT_EQ(seams.messages[0].text, kOpenFailed);
    EXPECT_EQ(seams.messages[0].icon, ui::Icon::Error);
    EXPECT_EQ(export_.last_outcome(), ExportOutcome::WriteFailed);
    // The copy of the template comes before the first row, so no progress was told.
    EXPECT_TRUE(progress.text().isEmpty());

    // An older workbook at the path is left alone when the copy fails, rather
    // than receiving the rows.
    QString older = path("older.xls");
    ASSERT_TRUE(QFile::copy(exports::template_path(WorkbookTemplate::ScoreSheet), older));
    QFile f(older);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray before = f.readAll();
    f.close();
    seams.messages.clear();
    // Here the target is fine and the template is missing. Falling back to opening the older file
    // would put the new rows into it, which the comparison of its bytes rules out.
    EXPECT_EQ(exports::write_rows_to_workbook(older, path("missing-template.xls"), kColumns, source_rows(2), {}, {}),
              ExportOutcome::WriteFailed);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    ASSERT_EQ(seams.messages.size(), 1u);
    EXPECT_EQ(seams.messages[0].text, kOpenFailed);
}

// The copy itself succeeds here and opening it fails, so the outcome is OpenFailed and not
// WriteFailed, although the user reads the same message.
TEST_F(ExcelExportTest, CopyThatIsNoWorkbookFailsToOpen) {
    QString bad_template = path("bad-template.xls");
    QFile t(bad_template);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("this is not a workbook");
    t.close();
    seams.messages.clear();
    QStringList progress_texts;
    EXPECT_EQ(exports::write_rows_to_workbook(path("out.xls"), bad_template, kColumns, source_rows(2),
                                              [&](const QString& s) { progress_texts << s; }, {}),
              ExportOutcome::OpenFailed);
    ASSERT_EQ(seams.messages.size(), 1u);
    EXPECT_EQ(seams.messages[0].text, kOpenFailed);
    EXPECT_EQ(seams.messages[0].icon, ui::Icon::Error);
    EXPECT_TRUE(progress_texts.isEmpty());
    // The template stays, but the copy that could not be opened must be gone, so out.xls is not in
    // the list.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"bad-template.xls"});
}

TEST_F(ExcelExportTest, ExportingAgainToTheSameFileLeavesOnlyTheNewRows) {
    QString p = path("again.xls");
    ASSERT_TRUE(run(p, source_rows(5, "旧学校")));
    ASSERT_TRUE(run(p, source_rows(2, "新学校")));
    QJsonArray cells = sheet1_cells(p);
    // The header and the two new rows. If the second run had written over the first one's sheet,
    // three rows of the old school would remain below them.
    ASSERT_EQ(cells.size(), 3);
    EXPECT_EQ(cell(cells, 1, 4), QJsonArray({1, "新学校"}));
    EXPECT_EQ(cell(cells, 2, 4), QJsonArray({1, "新学校"}));
    EXPECT_EQ(final_text.text(), kFinal.arg(2));
}

TEST_F(ExcelExportTest, SecondRunCannotStartWhileOneRuns) {
    // Only the first name is used by the long run. The second must stay in the queue through the
    // refused calls, and the last export of this test takes it.
    seams.file_names = {path("big.xls"), path("second.xls")};
    // A long export, so that the calls below meet it while it is going.
    ASSERT_TRUE(export_.export_rows_to_excel_template(request(source_rows(20000))));
    EXPECT_TRUE(export_.is_running());
    EXPECT_TRUE(ExcelExport::workbook_run_going());
    EXPECT_FALSE(export_.export_rows_to_excel_template(request(source_rows(1))));
    // Another export of the program waits its turn as well.
    ExcelExport other;
    // The refusal comes from a different object, so the mark of a running export is shared by the
    // whole program and not kept in each ExcelExport.
    EXPECT_FALSE(other.export_rows_to_excel_template(request(source_rows(1))));
    EXPECT_EQ(seams.file_filters.size(), 1);  // no second dialog
    ASSERT_TRUE(export_.wait_until_finished());
    // The single message belongs to the long run; the two refused calls say nothing.
    EXPECT_EQ(seams.message_texts(), QStringList({kSucceeded}));
    EXPECT_FALSE(QFile::exists(path("second.xls")));
    EXPECT_EQ(final_text.text(), kFinal.arg(20000));
    QJsonArray big = sheet1_cells(path("big.xls"));
    // The header plus 20000 rows. The last one is checked as well, to show that the refused calls
    // did not disturb the run.
    ASSERT_EQ(big.size(), 20001);
    EXPECT_EQ(cell(big, 20000, 0), QJsonArray({2, 20000}));
    EXPECT_EQ(cell(big, 20000, 2), QJsonArray({1, "学生20000"}));
    // Once it has finished the export runs again.
    ASSERT_TRUE(export_.export_rows_to_excel_template(request(source_rows(1))));
    ASSERT_TRUE(export_.wait_until_finished());
    // The header and one row, in the file whose name was still queued.
    EXPECT_EQ(sheet1_cells(path("second.xls")).size(), 2);
}
