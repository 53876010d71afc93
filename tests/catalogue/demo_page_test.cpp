// The demo data set shows on the page: category A with its venue and five
// items, an item fills the form, and every stored formula and order parses.

#include "catalogue_fixture.h"
#include "model/score_expressions.h"

#include <QCheckBox>

using namespace catalogue_testing;

namespace {

class DemoPage : public CatalogueFixture {
protected:
    static void SetUpTestSuite() { make_database("item_demo"); }
    void SetUp() override {
        CatalogueFixture::SetUp();
        testing_support::load_demo_data(*settings_);
    }
};

TEST_F(DemoPage, CategoryAShowsItsVenueAndItemsAndAnItemFillsTheForm) {
    open_page();
    ASSERT_EQ(column_texts(page->category_list, 0), QStringList({"A"}));
    choose_category("A");
    EXPECT_EQ(column_texts(page->venue_list, 0), QStringList({u("第一实验小学")}));
    EXPECT_EQ(column_texts(page->item_list, 2), QStringList({"A1", "A2", "A3", "A4", "A5", "A6"}));
    choose_item("A3");
    EXPECT_EQ(page->item_name_box->text(), u("电动船模竞速"));
    EXPECT_TRUE(page->scored_box->isChecked());
    EXPECT_EQ(page->score_formula_box->text(), "cj1+cj2+cj3|(cj1+cj2+cj3)/3");
    EXPECT_EQ(page->birth_from_box->value(), QDateTime(QDate(2012, 9, 1), QTime(0, 0)));
    EXPECT_EQ(page->ranking_scope_combo->currentIndex(), 1);

    for (const db::Row& r : query(db::Statement("select mxxm,cjgs,pmfs from wq_mxxm where cjtjf='Y'"))) {
        EXPECT_TRUE(model::parse_score_formula(r.text("cjgs"))) << r.text("mxxm").toStdString();
        EXPECT_TRUE(model::parse_ranking_order(r.text("pmfs"))) << r.text("mxxm").toStdString();
    }
}

}  // namespace
