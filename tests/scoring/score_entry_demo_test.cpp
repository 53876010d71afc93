// The demo data set on the score-entry page: the demo unit's account sees
// its schools' progress and exports the demo item's grid.

#include "score_entry_fixture.h"

#include "export/excel_export.h"
#include "scoring/score_entry_progress_window.h"
#include "xlrd_json.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using namespace app_testing;

// Follows one school's account through the loaded demo data, from the progress window to the
// exported spreadsheet. The data is loaded once for the suite, and SetUp calls restart() in place
// of the base SetUp so that it survives. The test picks a category first, since the progress
// window and the item list both depend on it, then picks an item, exports it and reads the file
// back to compare it with the grid.
class ScoreEntryDemoTest : public AppFixture {
protected:
    static void SetUpTestSuite() {
        make_database("score_entry_demo");
        testing_support::load_demo_data(*settings_);
    }
    static void TearDownTestSuite() { drop_database(); }
    // The demo's rows stay: the fixture would empty every table.
    void SetUp() override { restart(); }
};

TEST_F(ScoreEntryDemoTest, DemoUnitSeesItsSchoolsProgressAndExportsItsItem) {
    ASSERT_TRUE(g_db.connect(*settings_));
    g_user_name = "xuexiao1";
    g_user_designated_unit = score_entry_testing::kUnit;
    ScoreEntryPage page;
    page.enter_page();
    ASSERT_GT(page.category_list->topLevelItemCount(), 0);
    page.category_list->setCurrentItem(page.category_list->topLevelItem(0));

    QStringList schools;
    int missing = 0;
    // Registered before the click, because the window is modal and has to be read while it is
    // open. Row 0 holds the headers and column 4 the count still missing.
    when_modal_opens<ScoreEntryProgressWindow>([&](ScoreEntryProgressWindow& w) {
        for (int r = 1; r < w.grid->rowCount(); ++r) {
            schools << cell_text(w.grid, r, 0);
            missing += cell_text(w.grid, r, 4).toInt();
        }
    });
    click(page.progress_button);
    EXPECT_TRUE(schools.contains(u("第一实验小学")));
    EXPECT_GT(missing, 0);  // the demo leaves entries to score

    testing_support::pick(page.item_list, "A1");
    const int n = page.grid->rowCount() - 1;
    ASSERT_GT(n, 0);
    QTemporaryDir dir;
    seams.file_names.push_back(dir.filePath("demo.xls"));
    click(page.export_button);
    ASSERT_TRUE(page.scores_export().wait_until_finished());
    EXPECT_EQ(seams.last_message(), u("恭喜您，导出成功！"));
    QJsonArray cells = read_with_xlrd(dir.filePath("demo.xls"), false)["sheets"].toArray()[0].toObject()["cells"].toArray();
    // One header row plus the n entries of the grid.
    ASSERT_EQ(cells.size(), n + 1);
    EXPECT_EQ(cells[1].toArray()[8].toArray()[1].toString(), u("橡筋动力飞机"));
}

}  // namespace
