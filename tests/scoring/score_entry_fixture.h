#pragma once

#include "app/app_fixture.h"
#include "model/login_state.h"
#include "scoring/score_entry_page.h"

#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>

#include <memory>

namespace score_entry_testing {

using namespace app_testing;

inline const QString kUnit = QString::fromUtf8("第一实验小学");

// Category A (enabled) with the scored items I2 (two scores, manual entry),
// I5 (five, both modes) and I9 (competition only), the unscored item IX, and
// the disabled category D. Entries are added per test. The page is built
// for an account that runs `unit` (empty: none).
class ScoreEntryFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(g_db.connect(*settings_));
        insert_row(admin, "wq_mxlb", {{"lbdm", "A"}, {"lbmc", u("甲类")}, {"sfqy", "Y"}});
        insert_row(admin, "wq_mxlb", {{"lbdm", "D"}, {"lbmc", u("停用")}, {"sfqy", "N"}});
        item("A", "I2", u("二次成绩"), 2, 1, u("成绩1,时间1|总分"));
        item("A", "I5", u("五次成绩"), 5, 3, u("一,二,三,四,五|总"));
        item("A", "I9", u("竞赛"), 1, 2, u("用时|成绩"));
        item("A", "IX", u("不计分"), 1, 1, u("x|y"), "N");
        item("D", "I1", u("停用项目"), 1, 1, u("x|y"));
    }
    void TearDown() override {
        page.reset();
        AppFixture::TearDown();
    }

    void item(const QString& lbdm, const QString& mxxm, const QString& name, int cjs, int lrfs, const QString& cjbt,
              const QString& scored = "Y") {
        insert_row(admin, "wq_mxxm", {{"lbdm", lbdm}, {"mxxm", mxxm}, {"xmmc", name}, {"cjtjf", scored},
                                      {"cjs", cjs}, {"lc", 1}, {"lrfs", lrfs}, {"cjbt", cjbt}});
    }
    void form(const QString& yhm, const QString& school, const QString& unit, int zb = 1,
              const QString& lbdm = "A") {
        insert_row(admin, "wq_bmxxb", {{"yhm", yhm}, {"xx", school}, {"mxlb", lbdm}, {"zb", zb}, {"dddw", unit}});
    }
    void entry(const QString& yhm, const QString& sfzh, const QString& name, const QString& sex, int zb = 1,
               const QString& mxxm = "I2", int user4 = 0, const QString& lbdm = "A") {
        insert_row(admin, "wq_xsbm", {{"yhm", yhm}, {"sfzh", sfzh}, {"xsxm", name}, {"xb", sex}, {"zb", zb},
                                      {"lbdm", lbdm}, {"mxxm", mxxm}, {"user4", user4}});
    }
    // A score record with the given raw scores (a null Value leaves one empty).
    void score(const QString& yhm, const QString& sfzh, const QString& sfyx, const db::Values& scores,
               const QString& mxxm = "I2") {
        db::Statement st("insert into wq_cjb (yhm,sfzh,lbdm,mxxm,sfyx,cj1,cj2,cj3,cj4,cj5) values (?,?,'A',?,?,?,?,?,?,?)",
                         {yhm, sfzh, mxxm, sfyx});
        for (int i = 0; i < 5; ++i) st.bind(i < int(scores.size()) ? scores[size_t(i)] : db::Value());
        ASSERT_TRUE(admin.execute(st).ok);
    }

    // A fresh page as an account that runs `unit` sees it on entry.
    ScoreEntryPage& open_page(const QString& unit = kUnit) {
        g_user_designated_unit = unit;
        g_user_name = "caipan1";
        g_server_now = QDateTime(QDate(2026, 5, 1), QTime(9, 30));
        page = std::make_unique<ScoreEntryPage>();
        page->enter_page();
        return *page;
    }

    ScoreEntryPage& open_item(const QString& mxxm = "I2", const QString& unit = kUnit) {
        open_page(unit);
        EXPECT_TRUE(pick(page->category_list, "A"));
        EXPECT_TRUE(pick(page->item_list, mxxm));
        return *page;
    }

    // The texts of one grid column, data rows only.
    QStringList column(int c) const { return grid_column_texts(page->grid, c); }
    QStringList numbers() const { return column(ScoreEntryPage::kNumberColumn); }

    std::unique_ptr<ScoreEntryPage> page;
};

}  // namespace score_entry_testing
