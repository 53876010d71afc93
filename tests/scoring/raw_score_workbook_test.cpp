// The raw-score workbook of the score-entry page: the export read back by
// xlrd, the import of our own export and of xlwt files into the grid, and
// malformed workbooks that leave the grid as it was.

#include "score_entry_fixture.h"

#include "export/excel_export.h"
#include "platform/ui/grid_cells.h"
#include "scoring/raw_score_workbook.h"
#include "xlrd_json.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using namespace score_entry_testing;

const QString kSucceeded = u("恭喜您，导出成功！");
const QString kImported = u("导入成功");
const QString kImportFailed = u("导入失败");
const QString kOpenFailed = u("数据库连接失败！");

// The 19 titles of an exported sheet in column order. Columns 0 to 8 describe the participant and
// the item, and 成绩n stands at column 8 + n, so 成绩1 is at 9 and 成绩10 at 18. The export test
// compares the header row with this list by index.
const QStringList kHeader{u("序号"), u("参赛编号"), u("姓名"), u("性别"), u("学校"), u("组别"), u("竞赛类别"),
                          u("项目"), u("项目名称"), u("成绩1"), u("成绩2"), u("成绩3"), u("成绩4"), u("成绩5"),
                          u("成绩6"), u("成绩7"), u("成绩8"), u("成绩9"), u("成绩10")};

// Writes a workbook with xlwt: rows of texts, numbers and nulls (no cell).
bool write_sheet(const QString& path, const QJsonArray& rows, const QString& sheet = "Sheet1") {
    QProcess p;
    QJsonObject layout{{"sheet", sheet}, {"rows", rows}};
    // The whole layout travels as one compact JSON argument in UTF-8, so no shell quoting is
    // involved. QELVANT_SOURCE_DIR has to be a string literal, because it is joined to the
    // script's path by literal concatenation.
    p.start("/usr/bin/python3", {QStringLiteral(QELVANT_SOURCE_DIR "/tests/scoring/write_sheet.py"), path,
                                 QString::fromUtf8(QJsonDocument(layout).toJson(QJsonDocument::Compact))});
    // False covers an interpreter that does not start, one still running after 60 seconds, and a
    // script that ends with a non-zero code. Callers assert on it so that a test never goes on to
    // import a file that was not written.
    return p.waitForFinished(60000) && p.exitCode() == 0;
}

// Turns titles into the first row of a sheet. Tests pass their own lists, which lets them reorder
// columns, leave one out or add one the item does not use.
QJsonArray header_with(const QStringList& names) {
    QJsonArray a;
    for (const QString& n : names) a.append(n);
    return a;
}

// Drives the page's real export and import buttons, with the file dialog and the message boxes
// replaced by the queues in seams. A test queues a file name, clicks, then reads the messages, the
// grid and, for exports, the file through xlrd. The suite shares one database; SetUp fills in the
// item, the school and the participants for each test, and each test has a temporary directory of
// its own.
class RawScoreWorkbookTest : public ScoreEntryFixture {
protected:
    static void SetUpTestSuite() { make_database("raw_score_workbook"); }
    static void TearDownTestSuite() { drop_database(); }

    void SetUp() override {
        ScoreEntryFixture::SetUp();
        // Ten scores are the widest case: they fill the sheet up to its last column, 成绩10. The
        // text lists ten raw-score titles, then one composite title after the bar.
        item("A", "IT", u("十次成绩"), 10, 1, u("一,二,三,四,五,六,七,八,九,十|总"));
        form("s1", u("第一实验小学"), kUnit, 1);
        // The numbers have 18 characters on purpose: a double cannot hold 18 arbitrary digits
        // exactly, and the third number ends in X, so they survive a workbook only as text.
        entry("s1", "110101201503150011", u("张三"), u("男"));
        entry("s1", "110101201506200022", u("李四"), u("女"));
        entry("s1", "11010120140910003X", u("王五"), u("男"));
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // Exports the page's grid to the file picked and waits for the worker.
    void export_to(const QString& file) {
        // The name must be queued before the click, since the click opens the replaced file
        // dialog, which takes its answer from this queue.
        seams.file_names.push_back(file);
        click(page->export_button);
        // The file is written by a worker, so nothing may read it before this returns. A failed
        // ASSERT here leaves only this helper, not the test that called it.
        ASSERT_TRUE(page->scores_export().wait_until_finished());
    }
    // Imports the file picked into the grid.
    void import_from(const QString& file) {
        // Afterwards the list holds the messages of this import alone, so tests can compare it
        // whole. export_to does not clear it; a test that exports repeatedly has to do so itself.
        seams.messages.clear();
        seams.file_names.push_back(file);
        click(page->import_button);
    }
    // The texts of every cell of the grid's data rows.
    QList<QStringList> grid_texts() const {
        QList<QStringList> out;
        // Row 0 of the grid is its header row, so data starts at 1.
        for (int r = 1; r < page->grid->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < page->grid->columnCount(); ++c) row << cell_text(page->grid, r, c);
            out << row;
        }
        return out;
    }
    // The two score cells of the participant's row.
    QStringList scores_of(const QString& number) const {
        // numbers() begins with the first data row, hence the + 1: index 2 is grid row 3. A number
        // that is not in the grid gives -1 + 1 = 0, the header row, so its titles would be
        // returned and the comparison would fail.
        const int r = int(numbers().indexOf(number)) + 1;
        return {cell_text(page->grid, r, 6), cell_text(page->grid, r, 7)};
    }
    // Sets the cell texts directly, from the first score column on. A list shorter than the item's
    // scores leaves the remaining cells untouched.
    void type_scores(int row, const QStringList& scores) {
        for (int i = 0; i < scores.size(); ++i)
            controls::cell_at(page->grid, row, ScoreEntryPage::kFirstScoreColumn + i)->setText(scores[i]);
    }

    // Returns the cells of the first sheet as rows of [kind, value] pairs. It uses EXPECT because
    // an ASSERT needs a function that returns void.
    static QJsonArray sheet_cells(const QString& file) {
        QJsonObject book = read_with_xlrd(file, false);
        EXPECT_FALSE(book.contains("error")) << qPrintable(book["error"].toString());
        return book["sheets"].toArray()[0].toObject()["cells"].toArray();
    }
    // xlrd's cell: [kind, value]; kind 1 text, 2 number, 0 empty.
    static QJsonArray at(const QJsonArray& cells, int r, int c) { return cells[r].toArray()[c].toArray(); }
    // Comparing a cell with this checks the kind as well as the value, so a number with the same
    // digits does not pass for a text.
    static QJsonArray text(const QString& t) { return QJsonArray{1, t}; }

    QTemporaryDir dir;
};

TEST_F(RawScoreWorkbookTest, ExportWritesEveryGridRowWithTheItemAndNoAccount) {
    entry("s1", "110101201503150011", u("张三"), u("男"), 1, "IT");
    entry("s1", "110101201506200022", u("李四"), u("女"), 1, "IT");
    entry("s1", "110101201503150011", u("张三"), u("男"), 1, "I9");
    entry("s1", "110101201506200022", u("李四"), u("女"), 1, "I9");
    struct Case {
        QString mxxm, name;
        int k;
    } cases[] = {{"I9", u("竞赛"), 1}, {"I2", u("二次成绩"), 2}, {"IT", u("十次成绩"), 10}};
    // Items with one, two and ten scores show both halves of the score columns: the ones the item
    // uses and the ones it leaves without cells.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mxxm.toStdString());
        open_item(c.mxxm);
        const int n = page->grid->rowCount() - 1;
        // Scores are typed into row 1 alone, so a second row is needed to see how empty score
        // cells are exported.
        ASSERT_GE(n, 2);
        QStringList scores;
        // Each column gets a value of its own, 1.5, 2.5 and so on, so swapped columns would be
        // noticed.
        for (int i = 1; i <= c.k; ++i) scores << QString::number(i) + ".5";
        type_scores(1, scores);  // the other rows' cells stay empty
        // The messages of the previous item would otherwise still be in the list.
        seams.messages.clear();
        const QString file = path(c.mxxm + ".xls");
        export_to(file);
        EXPECT_EQ(seams.message_texts(), QStringList{kSucceeded});
        EXPECT_EQ(seams.messages[0].icon, ui::Icon::Information);
        EXPECT_EQ(page->status_label->text(), u("导出成功，已导出%1条!").arg(n));

        QJsonArray cells = sheet_cells(file);
        ASSERT_EQ(cells.size(), n + 1);
        ASSERT_EQ(cells[0].toArray().size(), 19);  // nothing beyond 成绩10: no account column
        for (int col = 0; col < 19; ++col) EXPECT_EQ(at(cells, 0, col), text(kHeader[col]));
        for (int r = 1; r <= n; ++r) {
            EXPECT_EQ(at(cells, r, 0), (QJsonArray{2, r}));  // a number
            // Columns 1 to 5 stand at the same place in grid and sheet. The sheet then inserts
            // category, item and item name at 6 to 8, so the score at grid column 6 + i moves to
            // sheet column 9 + i.
            for (int col = 1; col <= 5; ++col) EXPECT_EQ(at(cells, r, col), text(cell_text(page->grid, r, col)));
            EXPECT_EQ(at(cells, r, 6), text("A"));
            EXPECT_EQ(at(cells, r, 7), text(c.mxxm));
            EXPECT_EQ(at(cells, r, 8), text(c.name));
            // An empty score cell is exported as a text cell holding an empty string, kind 1, and
            // not as a missing cell.
            for (int i = 0; i < c.k; ++i) EXPECT_EQ(at(cells, r, 9 + i), text(r == 1 ? scores[i] : QString()));
            const QJsonArray row = cells[r].toArray();
            // Columns past the item's scores have no cell: with two scores these are 11 to 18. The
            // loop ends at row.size() because a row may be read back shorter than the header.
            for (int col = 9 + c.k; col < row.size(); ++col) EXPECT_EQ(at(cells, r, col)[0].toInt(), 0) << col;
            // s1 is the school's account. toString() gives an empty string for numbers, so the row
            // number in column 0 passes this check too.
            for (const QJsonValue& v : row) EXPECT_NE(v.toArray()[1].toString(), "s1");
        }
        // 18 digits intact, as a text
        EXPECT_EQ(cells[1].toArray()[1].toArray()[1].toString().size(), 18);
    }
}

TEST_F(RawScoreWorkbookTest, ExportOfAnEmptyGridHoldsTheHeaderAndCancelWritesNothing) {
    open_page();  // no item chosen: the header row alone
    ASSERT_TRUE(pick(page->category_list, "A"));
    export_to(path("empty.xls"));
    EXPECT_EQ(seams.message_texts(), QStringList{kSucceeded});
    EXPECT_EQ(page->status_label->text(), u("导出成功，已导出0条!"));
    QJsonArray cells = sheet_cells(path("empty.xls"));
    ASSERT_EQ(cells.size(), 1);
    EXPECT_EQ(at(cells, 0, 18), text(u("成绩10")));

    seams.messages.clear();
    // A marker text: if it is still there after the click, the cancelled export did not touch the
    // status line.
    page->status_label->setText("kept");
    click(page->export_button);  // no file name queued: the dialog is cancelled
    // Returns true even though no run was started, so waiting after a cancelled export does not
    // hang.
    EXPECT_TRUE(page->scores_export().wait_until_finished());
    EXPECT_TRUE(seams.messages.empty());
    EXPECT_EQ(page->status_label->text(), "kept");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"empty.xls"});
}

TEST_F(RawScoreWorkbookTest, ExportWithTheServerGoneWritesNoFile) {
    open_item();
    // The page has already loaded its grid, so the lost connection is first met by the export.
    g_db.close();
    seams.file_names.push_back(path("gone.xls"));
    click(page->export_button);
    EXPECT_EQ(seams.message_texts(), QStringList{u("导出数据失败！")});
    // The failure is reported before the file dialog would open, so the queued name is never used
    // and no worker has to be waited for.
    EXPECT_TRUE(seams.file_filters.isEmpty());
    EXPECT_FALSE(QFile::exists(path("gone.xls")));
}

TEST_F(RawScoreWorkbookTest, WhileAWorkbookRunGoesNeitherExportNorImportStarts) {
    open_item();
    {
        // The claim is held for as long as this object lives. While it is held both buttons do
        // nothing, without a message, and a further claim in the same process is refused.
        exports::WorkbookRunClaim other;
        ASSERT_TRUE(other.claimed());
        // Names are queued so that a dialog opened by mistake would get an answer and leave its
        // trace in file_filters.
        seams.file_names = {path("a.xls"), path("b.xls")};
        click(page->export_button);
        click(page->import_button);
        EXPECT_TRUE(seams.file_filters.isEmpty());  // no dialog was shown
        EXPECT_TRUE(seams.messages.empty());
        exports::WorkbookRunClaim second;
        EXPECT_FALSE(second.claimed());
    }
    // Leaving the block destroyed both objects, which frees the claim for the next run.
    exports::WorkbookRunClaim after;
    EXPECT_TRUE(after.claimed());
}

TEST_F(RawScoreWorkbookTest, OwnExportComesBackIntoTheGrid) {
    open_item();
    type_scores(1, {"9.1", "-3.25"});
    // The empty second score checks that an empty text cell comes back as an empty grid cell and
    // is not rejected as a non-number.
    type_scores(2, {"12", ""});
    const QString file = path("round.xls");
    export_to(file);
    const QList<QStringList> exported = grid_texts();
    // Typed scores are gone after a reload; the import brings them back.
    page->load_score_entry_grid();
    EXPECT_EQ(cell_text(page->grid, 1, 6), "");
    // The reload above is what gives this check its value: without it the typed scores would still
    // be in the grid and an import that did nothing would pass.
    import_from(file);
    EXPECT_EQ(seams.message_texts(), QStringList{kImported});
    EXPECT_EQ(grid_texts(), exported);
    EXPECT_EQ(admin.query("select count(*) as n from wq_cjb").integer("n"), 0);  // nothing stored
}

TEST_F(RawScoreWorkbookTest, LockedRowsKeepTheirStoredScoresAndAreNamed) {
    // A record stored with Y makes the row locked when the grid is loaded, so it has to exist
    // before open_item().
    score("s1", "11010120140910003X", "Y", {7.0, 8.0});
    open_item();
    const int locked = int(numbers().indexOf("11010120140910003X")) + 1;
    ASSERT_TRUE(page->score_cells_locked(locked));
    const QString file = path("locked.xls");
    // The file offers 1 and 2 for the locked row, which holds 7 and 8, so an overwrite would show.
    // These five columns are enough for an item with two scores; the name and the other columns
    // may be missing.
    ASSERT_TRUE(write_sheet(file, {header_with({u("参赛编号"), u("竞赛类别"), u("项目"), u("成绩1"), u("成绩2")}),
                                   QJsonArray{"11010120140910003X", "A", "I2", 1, 2},
                                   QJsonArray{"110101201503150011", "A", "I2", 3, 4}}));
    import_from(file);
    // A locked row does not fail the import: the success text is extended by a line naming the
    // participant, and the other record is still filled in.
    EXPECT_EQ(seams.message_texts(),
              QStringList{kImported + u("\n以下参赛编号的成绩已保存，未导入：11010120140910003X")});
    EXPECT_EQ(cell_text(page->grid, locked, 6), "7");
    EXPECT_EQ(cell_text(page->grid, locked, 7), "8");
    EXPECT_TRUE(page->score_cells_locked(locked));
    const int open = int(numbers().indexOf("110101201503150011")) + 1;
    EXPECT_EQ(cell_text(page->grid, open, 6), "3");
    EXPECT_EQ(cell_text(page->grid, open, 7), "4");
}

TEST_F(RawScoreWorkbookTest, XlwtFileWithNumberAndTextScoresFillsEveryMatchingRow) {
    open_item();
    const QString file = path("xlwt.xls");
    // Columns in another order, numbers and texts of numbers, an id typed as
    // a number (its digits), a blank record, an unknown participant, two
    // records for one participant (the later one last).
    QJsonArray rows{
        header_with({u("成绩2"), u("项目"), u("姓名"), u("参赛编号"), u("竞赛类别"), u("成绩1"), u("成绩3")}),
        QJsonArray{"4.5", "I2", u("张三"), "110101201503150011", "A", 12.5, 99},
        QJsonArray{0.00000005, "I2", u("李四"), "110101201506200022", "A", -0.5, QJsonValue()},
        QJsonArray{},
        QJsonArray{1, "I2", "", "999", "A", 2, 3},
        QJsonArray{QJsonValue(), "I2", u("李四"), "110101201506200022", "A", 1e20, QJsonValue()},
        QJsonArray{1.0f / 3, "I2", "", "11010120140910003X", "A", " 7 ", QJsonValue()},
    };
    ASSERT_TRUE(write_sheet(file, rows));
    import_from(file);
    // Neither the blank record nor the participant 999, who is not in the grid, causes a message;
    // both are passed over.
    EXPECT_EQ(seams.message_texts(), QStringList{kImported});
    // 成绩1 is the number 12.5 and 成绩2 the text 4.5, found by title although the columns are
    // reordered. The 99 under 成绩3 is ignored, because the item has two scores.
    EXPECT_EQ(scores_of("110101201503150011"), (QStringList{"12.5", "4.5"}));
    // The later record wins, so -0.5 gives way to 1e20, which a 4-byte real can hold. The second
    // score is empty in both records: 0.00000005 counts as zero and reads as empty, and the later
    // record has no cell there.
    EXPECT_EQ(scores_of("110101201506200022"), (QStringList{"1e+20", ""}));
    // The text " 7 " is read without its blanks. 1.0f / 3 shows as 0.33333334, the shortest text
    // that identifies the 4-byte real, not as the longer digits of a double.
    EXPECT_EQ(scores_of("11010120140910003X"), (QStringList{"7", "0.33333334"}));
}

TEST_F(RawScoreWorkbookTest, ParticipantNumbersAndCodesTypedAsNumbersReadAsDigits) {
    form("s2", u("数字学校"), kUnit, 1);
    // Fifteen digits are the longest number that a double keeps for certain, as it is exact up to
    // 2^53, about 9.007e15. The cell must be turned into plain digits, not exponent form, to match
    // this participant.
    entry("s2", "123456789012345", u("数"), u("男"));
    open_item();
    const QString file = path("digits.xls");
    ASSERT_TRUE(write_sheet(file, {header_with({u("参赛编号"), u("竞赛类别"), u("项目"), u("成绩1"), u("成绩2")}),
                                   QJsonArray{123456789012345.0, "A", "I2", 5, 6}}));
    import_from(file);
    EXPECT_EQ(seams.message_texts(), QStringList{kImported});
    int row = int(numbers().indexOf("123456789012345")) + 1;
    EXPECT_EQ(cell_text(page->grid, row, 6), "5");
    EXPECT_EQ(cell_text(page->grid, row, 7), "6");
}

TEST_F(RawScoreWorkbookTest, MalformedWorkbooksLeaveTheGridAsItWas) {
    open_item();
    // Typed but unsaved scores are in the grid, so an import that cleared or reloaded it before
    // failing would be noticed.
    type_scores(1, {"1", "2"});
    const QList<QStringList> before = grid_texts();

    const QString good = path("good.xls");
    ASSERT_TRUE(write_sheet(good, {header_with({u("参赛编号"), u("竞赛类别"), u("项目"), u("成绩1"), u("成绩2")}),
                                   QJsonArray{"110101201503150011", "A", "I2", 5, 6}}));
    QFile g(good);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    // Half of these bytes make the truncated case: a file that starts as a real workbook and then
    // breaks off.
    const QByteArray bytes = g.readAll();
    // Writes raw bytes in place of a workbook. The QFile closes when the lambda returns, so the
    // content is on disk before the import opens it.
    auto raw = [&](const QString& name, const QByteArray& content) {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path(name);
    };
    auto sheet = [&](const QString& name, const QJsonArray& rows, const QString& sheet_name = "Sheet1") {
        EXPECT_TRUE(write_sheet(path(name), rows, sheet_name));
        return path(name);
    };
    const QJsonArray full_header = header_with({u("参赛编号"), u("竞赛类别"), u("项目"), u("成绩1"), u("成绩2")});

    // The files are made while this array is initialised, so their names must differ. Row numbers
    // in the messages count the header as row 1. Scores are checked before the first cell is
    // filled: a bad row 3 leaves the valid row 2 unimported, and in "late" the bad score is
    // reported rather than the other item. The number of 18 digits would be read as
    // 110101201503150016, since doubles of that size are 16 apart; 1e308 and -1e39 exceed the
    // 4-byte limit of about 3.4e38.
    struct Case {
        const char* what;
        QString file;
        QStringList messages;
        ui::Icon icon;
    } cases[] = {
        {"missing", path("none.xls"), {kOpenFailed}, ui::Icon::Error},
        {"garbage", raw("garbage.xls", QByteArray(5000, 'x')), {kOpenFailed}, ui::Icon::Error},
        {"truncated", raw("truncated.xls", bytes.left(bytes.size() / 2)), {kOpenFailed}, ui::Icon::Error},
        {"no Sheet1", sheet("other.xls", {full_header}, "Other"), {u("查询失败!")}, ui::Icon::Error},
        {"no 成绩2 column",
         sheet("column.xls", {header_with({u("参赛编号"), u("竞赛类别"), u("项目"), u("成绩1")}),
                              QJsonArray{"110101201503150011", "A", "I2", 5}}),
         {u("Sheet1第1行没有“成绩2”列"), kImportFailed},
         ui::Icon::None},
        {"text score on the third row",
         sheet("text.xls", {full_header, QJsonArray{"110101201503150011", "A", "I2", 5, 6},
                            QJsonArray{"110101201506200022", "A", "I2", 5, u("五")}}),
         {u("Sheet1第3行“成绩2”列不是数字"), kImportFailed},
         ui::Icon::None},
        {"participant number of 18 digits stored as a number",
         sheet("long.xls", {full_header, QJsonArray{110101201503150011.0, "A", "I2", 5, 6}}),
         {u("Sheet1第2行“参赛编号”列是超过15位的数字，其数字已不完整，请以文本存放"), kImportFailed},
         ui::Icon::None},
        {"text score after a record of another item",
         sheet("late.xls", {full_header, QJsonArray{"110101201503150011", "A", "I5", 5, 6},
                            QJsonArray{"110101201506200022", "A", "I2", "x", 6}}),
         {u("Sheet1第3行“成绩1”列不是数字"), kImportFailed},
         ui::Icon::None},
        {"score a 4-byte real cannot hold",
         sheet("huge.xls", {full_header, QJsonArray{"110101201503150011", "A", "I2", 5, 6},
                            QJsonArray{"110101201506200022", "A", "I2", 5, 1e308}}),
         {u("Sheet1第3行“成绩2”列的数值超出可保存的范围"), kImportFailed},
         ui::Icon::None},
        {"score text a 4-byte real cannot hold",
         sheet("huge_text.xls", {full_header, QJsonArray{"110101201503150011", "A", "I2", "-1e39", 6}}),
         {u("Sheet1第2行“成绩1”列的数值超出可保存的范围"), kImportFailed},
         ui::Icon::None},
        {"first record of another category",
         sheet("codes.xls", {full_header, QJsonArray{"110101201503150011", "B", "I2", 5, 6}}),
         {u("竞赛类别或项目不一致！"), kImportFailed},
         ui::Icon::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        import_from(c.file);
        EXPECT_EQ(seams.message_texts(), c.messages);
        // Keeps a case that gave no message from indexing an empty list; the comparison above has
        // already reported it.
        if (!seams.messages.empty()) {
            EXPECT_EQ(seams.messages[0].icon, c.icon);
        }
        // The cases share one grid that is not reset between them, so each failure must leave it
        // exactly as it was.
        EXPECT_EQ(grid_texts(), before);
    }
    EXPECT_EQ(admin.query("select count(*) as n from wq_cjb").integer("n"), 0);
}

TEST_F(RawScoreWorkbookTest, RecordOfAnotherItemStopsAfterTheRecordsBeforeIt) {
    open_item();
    const QString file = path("third.xls");
    const QJsonArray full_header = header_with({u("参赛编号"), u("竞赛类别"), u("项目"), u("成绩1"), u("成绩2")});
    ASSERT_TRUE(write_sheet(file, {full_header, QJsonArray{"110101201503150011", "A", "I2", 1, 2},
                                   QJsonArray{"110101201506200022", "A", "I2", 3, 4},
                                   QJsonArray{"11010120140910003X", "A", "I5", 5, 6},
                                   QJsonArray{"110101201503150011", "A", "I2", 7, 8}}));
    import_from(file);
    // Unlike a bad score, a differing category or item is found while the records are being filled
    // in, one after another, and what was filled before it stays.
    EXPECT_EQ(seams.message_texts(), (QStringList{u("竞赛类别或项目不一致！"), kImportFailed}));
    // The fourth record gives 7 and 8 for this participant. Still seeing 1 and 2 shows that the
    // import stopped at the third record and did not merely skip it.
    EXPECT_EQ(scores_of("110101201503150011"), (QStringList{"1", "2"}));
    EXPECT_EQ(scores_of("110101201506200022"), (QStringList{"3", "4"}));
    EXPECT_EQ(scores_of("11010120140910003X"), (QStringList{"", ""}));
}

// The value is first narrowed to a 4-byte real. 17.3 stays 17.3, though the real is slightly off,
// while 123456789 becomes 123456792, because reals of that size are 8 apart. Zero and values as
// small as 1e-7 of either sign give an empty text; 2e-7 is kept and written without an exponent.
TEST(ImportedScoreText, ShortestTextOfTheFourByteReal) {
    struct Case {
        double value;
        QString text;
    } cases[] = {{0, ""},          {1e-7, ""},           {-1e-7, ""},        {2e-7, "0.0000002"},
                 {-2.5, "-2.5"},   {9.1, "9.1"},         {17.3, "17.3"},     {1e20, "1e+20"},
                 {123456789, "123456792"}};
    for (const Case& c : cases) EXPECT_EQ(scoring::imported_score_text(c.value), c.text) << c.value;
}

}  // namespace
