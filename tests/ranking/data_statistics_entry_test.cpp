// The page as the main window reaches it: 打印报表, then its sub-page
// "数据统计". A school user who runs a designated unit is bound to it at
// entry, before any category is chosen.

#include "app/app_fixture.h"
#include "ranking/data_statistics_page.h"

#include <QComboBox>
#include <QTabWidget>
#include <QTreeWidget>

using namespace app_testing;

namespace {

class DataStatisticsEntryTest : public AppFixture {
protected:
    static void SetUpTestSuite() { make_database("data_statistics_entry"); }
    static void TearDownTestSuite() { drop_database(); }
};

TEST_F(DataStatisticsEntryTest, TheSubPageLoadsThePageAndBindsTheOwnUnit) {
    settings_row();
    account("xiao", "pw", "1", u("实验小学"));
    insert_row(admin, "wq_dddw", {{"dwmc", u("实验小学")}, {"user2", u("实验小学|xiao")}});
    insert_row(admin, "wq_mxlb", {{"lbdm", "A"}, {"lbmc", u("模型")}, {"sfqy", "Y"}});
    insert_row(admin, "wq_mxlb", {{"lbdm", "B"}, {"lbmc", u("停用")}, {"sfqy", "N"}});
    auto w = log_in("xiao", "pw", 0);
    ASSERT_TRUE(w->ready());
    w->main_tab->setCurrentWidget(w->print_reports_page);
    auto* inner = find<QTabWidget>(w.get(), u("高级选择夹2"));
    ASSERT_EQ(inner->tabText(5), u("数据统计"));
    inner->setCurrentIndex(5);

    auto* categories = find<QTreeWidget>(w.get(), "DataStatsCategoryList");
    ASSERT_EQ(categories->topLevelItemCount(), 2);  // 全部 and the enabled category
    EXPECT_EQ(categories->topLevelItem(1)->text(0), "A");
    auto* units = find<QComboBox>(w.get(), "DataStatsUnitCombo");
    EXPECT_FALSE(units->isEnabled());
    EXPECT_EQ(units->currentText(), u("实验小学"));
    EXPECT_EQ(DataStatisticsPage::state.g_data_stats_filter_unit, db::Condition::equals("wq_bmxxb.dddw", u("实验小学")));
}

}  // namespace
