/*
 * Puts score rows straight into the server's tables and then opens the statistics page on them, so
 * that a test works with real queries and real widgets. A test inserts the category, the item and
 * the schools' forms, then the results with scored(), and calls open_item() last, because the grid
 * shows what the server held when it was filled. The codes tie the rows together: lbdm, mxxm and
 * yhm have to agree across the tables. Rows go in over the admin session while the page reads over
 * g_db, so a test can close one and keep the other.
 */
#pragma once

// The score-statistics page with its output buttons attached, on the real
// server, fed with score rows (ranks, awards and team values) inserted
// directly.

#include "app/app_fixture.h"
#include "awards/score_statistics_outputs.h"
#include "ranking/score_statistics_page.h"

#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

namespace awards_testing {

using namespace app_testing;

// One score record and its entry.
struct Scored {
    QString yhm = "s1";
    QString sfzh;
    QString sex = QString::fromUtf8("男");
    int zb = 1;
    // scored() stores at most ten raw and six composite values; a shorter list is filled up with
    // 0, not NULL.
    std::vector<double> raw;        // cj1..
    std::vector<double> composite;  // cj11..
    int pm = 0;
    QString jjm;
    int ttpm = 0;
    double ttcj1 = 0, ttcj2 = 0;
    int ttmch = 0, ttmc = 0;
    QString ttjj;
};

class AwardsFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(g_db.connect(*settings_));
        page = std::make_unique<ScoreStatisticsPage>();
        outputs = new awards::ScoreStatisticsOutputs(page.get());
        page->resize(1024, 630);
        page->show();
    }
    void TearDown() override {
        // The page goes before the base fixture takes down what it was built on; outputs dies with
        // it.
        page.reset();
        AppFixture::TearDown();
    }

    void category(const QString& code, const QString& name) {
        insert_row(admin, "wq_mxlb", {{"lbdm", code}, {"lbmc", name}, {"sfqy", "Y"},
                                      {"scrq", QDateTime(QDate(2026, 1, 1), QTime(8, 0))}});
    }
    void item(const QString& lbdm, const QString& code, const QString& name, int cjs, const QString& cjbt) {
        insert_row(admin, "wq_mxxm", {{"lbdm", lbdm}, {"mxxm", code}, {"xmmc", name}, {"cjtjf", "Y"}, {"cjs", cjs},
                                      {"cjbt", cjbt}});
    }
    void form(const QString& yhm, const QString& lbdm, const QString& school, int zb = 1) {
        insert_row(admin, "wq_bmxxb", {{"yhm", yhm}, {"mxlb", lbdm}, {"xx", school}, {"zb", zb}, {"dddw", ""}});
    }
    // Entries and saved records of one item, in one statement each.
    void scored(const QString& lbdm, const QString& mxxm, const std::vector<Scored>& rows) {
        // Without rows the statements would end after "values", which is not valid SQL.
        if (rows.empty()) return;
        db::Statement entries("insert into wq_xsbm (yhm,lbdm,mxxm,sfzh,xsxm,xb,zb) values ");
        db::Statement records(
            "insert into wq_cjb (yhm,lbdm,mxxm,sfzh,xsxm,xb,zb,sfyx,cj1,cj2,cj3,cj4,cj5,cj6,cj7,cj8,cj9,cj10,"
            "cj11,cj12,cj13,cj14,cj15,cj16,pm,jjm,jjh,ttpm,ttcj1,ttcj2,ttmch,ttmc,ttjj) values ");
        for (size_t i = 0; i < rows.size(); ++i) {
            const Scored& s = rows[i];
            const QString name = u("学生") + s.sfzh;
            if (i) entries.add(",");
            entries.add("(?,?,?,?,?,?,?)", {s.yhm, lbdm, mxxm, s.sfzh, name, s.sex, s.zb});
            db::Values v{s.yhm, lbdm, mxxm, s.sfzh, name, s.sex, s.zb, "Y"};
            for (size_t k = 0; k < 10; ++k) v.emplace_back(k < s.raw.size() ? s.raw[k] : 0.0);
            for (size_t k = 0; k < 6; ++k) v.emplace_back(k < s.composite.size() ? s.composite[k] : 0.0);
            // jjh follows the award name: 0 when jjm is empty, otherwise 1.
            for (const db::Value& x : db::Values{s.pm, s.jjm, s.jjm.isEmpty() ? 0 : 1, s.ttpm, s.ttcj1, s.ttcj2,
                                                 s.ttmch, s.ttmc, s.ttjj})
                v.push_back(x);
            // One mark per value: 8 + 10 + 6 + 9 = 33, as many as the columns named above. A new
            // column has to be added in both places.
            QStringList marks(int(v.size()), "?");
            records.add(db::Sql::trusted((i ? ",(" : "(") + marks.join(',') + ")"), v);
        }
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(admin.execute(entries).ok);
        ASSERT_TRUE(admin.execute(records).ok);
    }

    void choose_row(QTreeWidget* list, const QString& code) {
        // Selects the first row whose first column is the code; a missing one is reported without
        // ending the test.
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == code) return list->setCurrentItem(list->topLevelItem(i));
        ADD_FAILURE() << "no row " << code.toStdString();
    }
    // Enters the page and chooses a category and an item: the individual
    // grid is filled.
    void open_item(const QString& lbdm, const QString& mxxm) {
        page->enter_page();
        choose_row(page->category_list, lbdm);
        choose_row(page->item_list, mxxm);
    }
    void open_team_page() { page->results_tab->setCurrentIndex(1); }

    std::unique_ptr<ScoreStatisticsPage> page;
    awards::ScoreStatisticsOutputs* outputs = nullptr;  // owned by the page
};

}  // namespace awards_testing
