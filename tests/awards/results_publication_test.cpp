// The results publication page: the link to the results address or the
// page's own inner pages, and what its two labels open.

#include "app/app_fixture.h"
#include "awards/results_publication_page.h"

#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

using namespace app_testing;

namespace {

class ResultsPublicationTest : public AppFixture {
protected:
    static void SetUpTestSuite() { make_database("results_publication"); }
    static void TearDownTestSuite() { drop_database(); }
};

// Any address that is not empty shows the link in place of the inner pages, but only http and
// https ones are passed on to be opened. The file: and javascript: cases therefore show a link
// whose click does nothing.
TEST_F(ResultsPublicationTest, OnlyAnHttpOrHttpsAddressShowsTheLinkAndOpens) {
    const struct {
        const char* address;
        bool link_shown;
        bool opens;
    } cases[] = {
        {"https://example.org/results", true, true},
        {"http://example.org/r?a=1", true, true},
        {"file:///etc/passwd", true, false},
        {"javascript:alert(1)", true, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        seams.opened_urls.clear();
        // Set before the page is built and entered, so that the page sees this case's address from
        // the start.
        g_publication_url = QString::fromUtf8(c.address);
        ResultsPublicationPage page;
        page.resize(1024, 656);
        // Qt reports a child as visible only when its window is shown, so the checks below need
        // this.
        page.show();
        // Starts on the third inner page, so that index 0 further down proves that entering the
        // page went back to the first.
        page.inner_tab->setCurrentIndex(2);
        page.enter_page();
        EXPECT_EQ(page.publication_link->isVisible(), c.link_shown);
        EXPECT_EQ(page.inner_tab->isVisible(), !c.link_shown);
        // A hidden link cannot be clicked by a user, so without an address the click goes to a
        // label of the inner pages.
        QLabel* pressed = c.link_shown ? page.publication_link : page.award_results_label;
        if (!c.link_shown) { EXPECT_EQ(page.inner_tab->currentIndex(), 0); }
        QTest::mouseClick(pressed, Qt::LeftButton);
        // Compares the whole list: one click opens the address once and unchanged, or nothing at
        // all.
        EXPECT_EQ(seams.opened_urls, c.opens ? QStringList{QString::fromUtf8(c.address)} : QStringList{});
    }
}

// The positions are relative to each control's parent. A label stands just above what it names:
// the first spans y 4 to 20, where the year list begins.
TEST_F(ResultsPublicationTest, ControlsStandAtTheirPlacesWithTheirTexts) {
    ResultsPublicationPage page;
    EXPECT_EQ(find<QLabel>(&page, u("透明标签117"))->geometry(), QRect(422, 248, 200, 48));
    EXPECT_EQ(find<QLabel>(&page, u("透明标签117"))->text(), u("成绩公布"));
    EXPECT_EQ(find<QTabWidget>(&page, u("高级选择夹4"))->geometry(), QRect(8, 33, 1004, 618));
    const struct {
        const char* name;
        QRect place;
        const char* text;
    } labels[] = {{"透明标签115", {8, 4, 128, 16}, "选择年份："},
                  {"透明标签113", {8, 108, 128, 16}, "选择模型类别："},
                  {"透明标签114", {8, 237, 152, 16}, "选择模型类别子项目："},
                  {"透明标签116", {8, 468, 152, 16}, "选择组别："},
                  {"透明标签100", {200, 3, 128, 16}, "获奖成绩："}};
    for (const auto& l : labels) {
        QLabel* label = find<QLabel>(page.individual_page, u(l.name));
        EXPECT_EQ(label->geometry(), l.place) << l.name;
        EXPECT_EQ(label->text(), u(l.text));
    }
    const struct {
        const char* name;
        QRect place;
    } lists[] = {{"成绩公布_年份_超级列表框1", {8, 20, 184, 85}},
                 {"成绩公布_模型类别_超级列表框7", {8, 125, 184, 110}},
                 {"模型类别_超级列表框8", {8, 254, 184, 213}},
                 {"组别_数据统计_超级列表框1", {8, 486, 184, 105}}};
    for (const auto& l : lists) {
        QTreeWidget* list = find<QTreeWidget>(page.individual_page, u(l.name));
        EXPECT_EQ(list->geometry(), l.place) << l.name;
        // A page that was only built, not entered, has empty lists.
        EXPECT_EQ(list->topLevelItemCount(), 0);
    }
    EXPECT_EQ(find<QTableWidget>(page.individual_page, u("高级表格8"))->geometry(), QRect(200, 20, 798, 539));
    // These two inner pages hold no controls at all.
    EXPECT_TRUE(page.team_page->children().isEmpty());
    EXPECT_TRUE(page.merit_award_page->children().isEmpty());
}

}  // namespace
