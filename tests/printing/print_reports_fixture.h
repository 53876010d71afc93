/*
 * Prepares the rows and the page that the print-page tests start from. SetUp connects g_db for the
 * program and inserts categories and items through admin; a test then adds its forms and entries
 * and opens the page afterwards, because the lists are loaded when the page or an inner page is
 * entered. Since setup writes go through admin, the statement count of g_db can be used to measure
 * the page's own work.
 */
#pragma once

#include "app/app_fixture.h"
#include "model/code_tables.h"
#include "model/login_state.h"
#include "platform/ui/grid_cells.h"
#include "printing/print_reports_page.h"

#include <QComboBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <memory>

namespace print_reports_testing {

using namespace app_testing;

inline const QString kUnit = QString::fromUtf8("第一实验小学");

// Category A (enabled) with items I1 and I2 (I2 unscored), category B
// (enabled, no items) and the disabled category D. Forms and entries are
// added per test. The page is built for an account that runs `unit`.
class PrintReportsFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(g_db.connect(*settings_));
        insert_row(admin, "wq_mxlb", {{"lbdm", "A"}, {"lbmc", u("甲类")}, {"sfqy", "Y"}});
        insert_row(admin, "wq_mxlb", {{"lbdm", "B"}, {"lbmc", u("乙类")}, {"sfqy", "Y"}});
        insert_row(admin, "wq_mxlb", {{"lbdm", "D"}, {"lbmc", u("停用")}, {"sfqy", "N"}});
        item("A", "I1", u("跳绳"));
        item("A", "I2", u("纸飞机留空时间竞赛项目"), "N");
        item("D", "I1", u("停用项目"));
    }
    // The page goes first, while the things the base class tears down still exist.
    void TearDown() override {
        page.reset();
        AppFixture::TearDown();
    }

    // `scored` "N" keeps an item off the score record page, while the check-in page still lists
    // it.
    void item(const QString& lbdm, const QString& mxxm, const QString& name, const QString& scored = "Y") {
        insert_row(admin, "wq_mxxm", {{"lbdm", lbdm}, {"mxxm", mxxm}, {"xmmc", name}, {"cjtjf", scored},
                                      {"cjs", 2}, {"lc", 1}, {"lrfs", 1}, {"cjbt", u("一,二|总")}});
    }
    // Account and category together tie a form to its entries, and `unit` decides which accounts
    // see it.
    void form(const QString& yhm, const QString& school, const QString& unit = kUnit, int zb = 1,
              const QString& lbdm = "A", int csrs = 0) {
        insert_row(admin, "wq_bmxxb", {{"yhm", yhm}, {"xx", school}, {"mxlb", lbdm}, {"zb", zb}, {"dddw", unit},
                                       {"ldxm", u("王领队")}, {"jlxm", u("李教练")}, {"byyxm", u("张阿姨")},
                                       {"csrs", csrs}});
    }
    // One row is one athlete in one item, so a second item means a second call with the same sfzh.
    // The default plate is null, and user4 0 means no custom position: its grid cell stays empty.
    void entry(const QString& yhm, const QString& sfzh, const QString& name, const QString& sex, int zb = 1,
               const QString& mxxm = "I1", int user4 = 0, const QString& lbdm = "A", const db::Value& plate = {},
               int age = 10) {
        insert_row(admin, "wq_xsbm", {{"yhm", yhm}, {"sfzh", sfzh}, {"xsxm", name}, {"xb", sex}, {"zb", zb},
                                      {"lbdm", lbdm}, {"mxxm", mxxm}, {"user4", user4}, {"user1", plate},
                                      {"nl", age}});
    }

    // The unit must be set before the page loads its lists. On a second call the new page is built
    // before the old one is destroyed, and the static filters and state are shared by both.
    PrintReportsPage& open_page(const QString& unit = kUnit) {
        g_user_designated_unit = unit;
        g_user_name = "admin";
        page = std::make_unique<PrintReportsPage>();
        page->enter_page();
        return *page;
    }
    // Setting the index that is already current signals no change, so a reload needs a visit to
    // another inner page first.
    void go_to(int inner) { page->inner_tab->setCurrentIndex(inner); }

    // One column of the check-in grid, data rows only.
    QStringList column(int c) const { return grid_column_texts(page->checkin_grid, c); }
    printing::EntrySheetList& sheet() { return *page->checkin_sheet; }
    // Category A, then the item, on the check-in sheet page.
    void open_checkin_item(const QString& mxxm = "I1", const QString& unit = kUnit) {
        // A failed ASSERT below leaves only this helper; the calling test goes on.
        open_page(unit);
        go_to(2);
        ASSERT_TRUE(pick(sheet().category_list, "A"));
        ASSERT_TRUE(pick(sheet().item_list, mxxm));
    }

    std::unique_ptr<PrintReportsPage> page;
};

}  // namespace print_reports_testing
