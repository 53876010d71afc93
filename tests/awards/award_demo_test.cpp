// The demo data set: its ranked item A2, with awards and two teams, prints
// all three lists and exports both workbooks.

#include "awards_fixture.h"

#include "export/excel_export.h"
#include "platform/print/preview.h"
#include "xlrd_json.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QPushButton>
#include <QTemporaryDir>

using namespace awards_testing;

namespace {

class AwardDemoTest : public AwardsFixture {
protected:
    static void SetUpTestSuite() { make_database("award_demo"); }
    static void TearDownTestSuite() { drop_database(); }

    void SetUp() override {
        AwardsFixture::SetUp();
        empty_all_tables(admin);
        testing_support::load_demo_data(*settings_);
    }
};

TEST_F(AwardDemoTest, RankedItemPrintsItsListsAndExportsItsWorkbooks) {
    QTemporaryDir dir;
    print::PdfPreviewer previewer(dir.path());
    open_item("A", "A2");
    ASSERT_EQ(page->individual_grid->rowCount(), 11);

    click(page->print_award_list_button);
    const print::TableLayout award = previewer.last().layout;
    EXPECT_EQ(award.row_count(), 8 + 5);  // the eight winners; the last of each group has no award
    EXPECT_EQ(award.text(1, 1), u("少儿科技模型竞赛"));
    click(page->print_ranking_list_button);
    EXPECT_EQ(previewer.last().layout.row_count(), 10 + 5);

    open_team_page();
    ASSERT_EQ(page->team_grid->rowCount(), 7);
    click(page->print_team_award_list_button);
    const print::TableLayout& team = previewer.last().layout;
    EXPECT_EQ(team.row_count(), 6 + 5);
    // 第一实验小学's team of three and 实验中学's team of three, merged per team.
    EXPECT_EQ(team.block_at(6, 7), (print::Block{5, 7, 3, 1}));
    EXPECT_EQ(team.block_at(9, 9), (print::Block{8, 9, 3, 1}));
    EXPECT_EQ(team.text(8, 9), u("一等奖"));
    EXPECT_EQ(previewer.shown.size(), 3u);

    for (QPushButton* b : {page->export_scores_button, page->export_team_scores_button}) {
        const QString path = dir.filePath(b->objectName() + ".xls");
        seams.file_names = {path};
        click(b);
        QElapsedTimer t;
        t.start();
        while (exports::ExcelExport::workbook_run_going() && t.elapsed() < 60000) QApplication::processEvents();
        process_events();
        EXPECT_EQ(seams.last_message(), u("恭喜您，导出成功！"));
        const QJsonObject book = testing_support::read_with_xlrd(path, false);
        EXPECT_EQ(book["sheets"].toArray()[0].toObject()["cells"].toArray().size(), 11);
    }
}

}  // namespace
