// The individual and team results exports of the statistics grid, read back
// with xlrd.

#include "awards_fixture.h"

#include "export/excel_export.h"
#include "xlrd_json.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

using namespace awards_testing;

namespace {

// The cell type codes that xlrd gives for text and number cells.
constexpr int kText = 1, kNumber = 2;

// The export needs the event loop, so events are processed until the run ends or 60 seconds have
// passed. False means it was still going.
bool wait_for_export() {
    QElapsedTimer t;
    t.start();
    while (exports::ExcelExport::workbook_run_going() && t.elapsed() < 60000) QApplication::processEvents();
    // One more turn, so that anything queued at the end of the run arrives before the test looks.
    process_events();
    return !exports::ExcelExport::workbook_run_going();
}

QJsonArray sheet_cells(const QString& path) {
    QJsonObject book = testing_support::read_with_xlrd(path, false);
    EXPECT_FALSE(book.contains("error")) << qPrintable(book["error"].toString());
    return book["sheets"].toArray()[0].toObject()["cells"].toArray();
}

// The texts of one sheet row (numbers as their digits); "" for an empty cell.
QStringList sheet_row(const QJsonArray& cells, int r) {
    // Each cell is a pair of type code and value. Empty cells at the end are dropped but those in
    // between stay as "", so an index in the list is still the column of the sheet.
    QStringList out;
    for (const QJsonValue& c : cells[r].toArray()) {
        const QJsonArray cell = c.toArray();
        out << (cell[0].toInt() == kNumber ? QString::number(cell[1].toDouble()) : cell[1].toString());
    }
    while (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    return out;
}

class ResultExportsTest : public AwardsFixture {
protected:
    static void SetUpTestSuite() { make_database("result_exports"); }
    static void TearDownTestSuite() { drop_database(); }

    void SetUp() override {
        AwardsFixture::SetUp();
        category("E", u("车模"));
        // The quotes and the # in the account and school name must come out in the sheet
        // unchanged.
        form("acct'1", "E", u("甲'小学 ' or 1=1 #"));
        form("acct2", "E", u("乙運学校"));
    }

    // An item whose grid has `columns` columns: raw scores and composites.
    void item_of_width(int columns) {
        // Nine grid columns hold no scores: six before the score columns and three after. Width 13
        // gives 4 titles, 3 raw and 1 composite. Width 26 gives 17 titles, 10 raw and 7 composite,
        // and only 6 of those have a stored value.
        const int titles = columns - 9;
        const int raw = std::min(titles - 1, 10);
        QStringList r, c;
        for (int i = 1; i <= raw; ++i) r << QString("r%1").arg(i);
        for (int i = raw + 1; i <= titles; ++i) c << QString("c%1").arg(i);
        item("E", "E1", u("遥控'车"), raw, r.join(',') + "|" + c.join(','));
        Scored a;
        a.yhm = "acct'1";
        a.sfzh = "P'1";
        a.raw = std::vector<double>(size_t(raw), 1.5);
        a.composite = std::vector<double>(size_t(std::min(titles - raw, 6)), 12.25);
        a.pm = 1;
        a.jjm = u("一等奖");
        a.ttpm = 2;
        a.ttcj1 = 12.35;
        a.ttcj2 = 36;
        a.ttmch = 7;
        // The second row differs in its rank and team values and has no award, so a value taken
        // from the wrong row shows.
        Scored b = a;
        b.yhm = "acct2";
        b.sfzh = "P2";
        b.sex = u("女");
        b.pm = 2;
        b.jjm = "";
        b.ttpm = 1;
        b.ttcj1 = 0.1;
        b.ttcj2 = 3;
        b.ttmch = 9;
        scored("E", "E1", {a, b});
        open_item("E", "E1");
        ASSERT_EQ(page->individual_grid->columnCount(), columns);
    }

    QString export_with(QPushButton* button, const QString& name) {
        const QString path = dir.filePath(name);
        // Replaces the whole queue, so this path is the next answer to the file dialog.
        seams.file_names = {path};
        click(button);
        EXPECT_TRUE(wait_for_export());
        return path;
    }

    QTemporaryDir dir;
};

// The sheet has 27 named columns and a row needs 9 texts, T scores, rank and award. Width 25 (T =
// 16) fills exactly 27, width 26 would need 28 and is refused. The four team values fit up to
// width 21 (9 + 12 + 2 + 4 = 27); from 22 on the team export writes the same row as the individual
// one.
TEST_F(ResultExportsTest, RowsFillTheNamedColumnsByGridWidthAndTheTeamExportAddsEachRowsOwnValues) {
    const struct {
        int columns;
        bool written;
        int team_from;  // first score column of the team values, 0 for none
    } cases[] = {{11, true, 5}, {13, true, 7}, {21, true, 15}, {22, true, 0}, {25, true, 0}, {26, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns);
        // The cases share one database and one item code, so the item, entries and records of the
        // previous width have to go first. The category and the forms from SetUp stay.
        admin.execute("delete from wq_cjb");
        admin.execute("delete from wq_xsbm");
        admin.execute("delete from wq_mxxm");
        item_of_width(c.columns);
        const int T = c.columns - 9;
        for (bool team : {false, true}) {
            SCOPED_TRACE(team);
            // Cleared for each run, so that the message checked below is not one of an earlier
            // export.
            seams.messages.clear();
            const QString path = export_with(team ? page->export_team_scores_button : page->export_scores_button,
                                             QString("w%1_%2.xls").arg(c.columns).arg(team));
            if (!c.written) {
                EXPECT_FALSE(QFile::exists(path));  // not even the header row
                EXPECT_EQ(seams.last_message(), u("导出数据失败！"));
                EXPECT_EQ(seams.messages.back().icon, ui::Icon::Error);
                continue;
            }
            const QJsonArray cells = sheet_cells(path);
            ASSERT_FALSE(cells.isEmpty());
            EXPECT_EQ(sheet_row(cells, 0).size(), 27);
            ASSERT_EQ(cells.size(), 3);
            EXPECT_EQ(seams.last_message(), u("恭喜您，导出成功！"));
            EXPECT_EQ(page->export_progress_label->text(), u("导出成功，已导出2条!"));
            // The running number is a number cell, the participant number a text cell.
            EXPECT_EQ(cells[1].toArray()[0].toArray()[0].toInt(), kNumber);
            EXPECT_EQ(cells[1].toArray()[1].toArray()[0].toInt(), kText);
            QStringList first = {"1", "P'1", u("学生P'1"), u("男"), u("甲'小学 ' or 1=1 #"), u("小学"), "E", "E1",
                                 u("遥控'车")};
            QStringList second = {"2", "P2", u("学生P2"), u("女"), u("乙運学校"), u("小学"), "E", "E1", u("遥控'车")};
            for (int k = 0; k < T; ++k) {
                // The grid itself tells which score columns are composites. Its records start at
                // row 1, and both records hold the same scores.
                const bool composite = page->individual_grid->item(1, 6 + k)->text() == "12.25";
                first << (composite ? "12.25" : "1.5");
                second << (composite ? "12.25" : "1.5");
            }
            first << "1" << u("一等奖");
            second << "2" << "";
            if (team && c.team_from) {
                // Counted from the first score column as 1, the team values follow T scores, rank
                // and award: for width 11, T is 2 and they start at 5.
                EXPECT_EQ(c.team_from, T + 3);
                first << "2" << "12.35" << "36" << "7";
                second << "1" << "0.1" << "3" << "9";
            }
            while (!second.isEmpty() && second.last().isEmpty()) second.removeLast();
            EXPECT_EQ(sheet_row(cells, 1), first);
            EXPECT_EQ(sheet_row(cells, 2), second);
            // The account column never reaches the sheet.
            for (int r = 0; r < 3; ++r) EXPECT_FALSE(sheet_row(cells, r).contains("acct2"));
        }
    }
}

// Shows where each value comes from: the scores and the rank are still in the grid, while the team
// values are read from the server when the export starts.
TEST_F(ResultExportsTest, ARecordGoneSinceTheGridWasFilledGivesEmptyTeamCells) {
    item_of_width(11);
    admin.execute("delete from wq_cjb where sfzh='P2'");
    // Also while the team page is shown: the individual rows are exported.
    open_team_page();
    const QJsonArray cells = sheet_cells(export_with(page->export_team_scores_button, "gone.xls"));
    ASSERT_EQ(cells.size(), 3);
    EXPECT_EQ(sheet_row(cells, 1).mid(13), (QStringList{"2", "12.35", "36", "7"}));
    // 9 texts, 2 scores and the rank make 12 cells.
    EXPECT_EQ(sheet_row(cells, 2).size(), 12);  // up to the rank; the award and the team cells empty
    // sheet_row() drops empty cells at the end, so the award (12) and the team cells (13 to 16)
    // are looked at directly.
    for (int c = 12; c < 17; ++c) EXPECT_EQ(cells[2].toArray()[c].toArray()[1].toString(), QString()) << c;
}

TEST_F(ResultExportsTest, ARunningNumberThatIsNoNumberStopsTheExportAtItsRow) {
    item_of_width(11);
    // Grid row 2 is the second record. The progress text keeps the count of the row that stopped
    // the run, and no file is left.
    page->individual_grid->item(2, 0)->setText("x");
    EXPECT_FALSE(QFile::exists(export_with(page->export_scores_button, "stop.xls")));
    EXPECT_EQ(seams.last_message(), u("导出数据失败！"));
    EXPECT_EQ(page->export_progress_label->text(), u("正在导入,请等待,已导出2条!"));
}

TEST_F(ResultExportsTest, ServerGoneAndASecondClickWhileAnExportRuns) {
    item_of_width(11);
    // Another click while a run is going starts nothing and asks for no file.
    const QString first = dir.filePath("first.xls"), second = dir.filePath("second.xls");
    seams.file_names = {first, second};
    click(page->export_scores_button);
    click(page->export_team_scores_button);
    ASSERT_TRUE(wait_for_export());
    // The first click took one name from the queue; the second click took none.
    EXPECT_EQ(seams.file_names.size(), 1u);
    EXPECT_FALSE(QFile::exists(second));
    seams.file_names.clear();

    g_db.close();
    // The team values cannot be read: no file.
    seams.messages.clear();
    seams.file_names = {second};
    // No wait is needed: the failure is reported during the click, before the file dialog, so the
    // queued name is still there.
    click(page->export_team_scores_button);
    EXPECT_EQ(seams.last_message(), u("导出数据失败！"));
    EXPECT_EQ(seams.file_names.size(), 1u);
    // Without the item row the individual export writes empty item texts.
    const QJsonArray cells = sheet_cells(export_with(page->export_scores_button, "no_item.xls"));
    ASSERT_EQ(cells.size(), 3);
    // Columns 6 to 8 are the category code, item code and item name, which come from the server;
    // the score in column 9 comes from the grid.
    EXPECT_EQ(sheet_row(cells, 1).mid(6, 3), (QStringList{"", "", ""}));
    EXPECT_EQ(sheet_row(cells, 1).value(9), "1.5");
}

// An item without records is no failure: the file holds its header row alone and the success
// message appears with a count of 0.
TEST_F(ResultExportsTest, AGridWithoutDataRowsWritesTheHeaderAndCountsNone) {
    item("E", "E1", u("遥控'车"), 1, "a|b");
    open_item("E", "E1");
    const QJsonArray cells = sheet_cells(export_with(page->export_team_scores_button, "empty.xls"));
    EXPECT_EQ(cells.size(), 1);
    EXPECT_EQ(seams.last_message(), u("恭喜您，导出成功！"));
    EXPECT_EQ(page->export_progress_label->text(), u("导出成功，已导出0条!"));
}

}  // namespace
