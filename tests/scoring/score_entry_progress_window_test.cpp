// The score-entry progress window: one row per school of the chosen
// category, its stored counts, its score records and what is still missing.

#include "score_entry_fixture.h"

#include "scoring/score_entry_progress_window.h"

#include <QPushButton>

namespace {

using namespace score_entry_testing;

// Opens the progress window from the score-entry page and compares each school's row with the
// forms and records inserted before. school() stores a form with its two counts, records() adds
// score records, and open_window() clicks the button and copies the grid while the modal window is
// open. The figure that matters most is the last column, user6 minus the number of records. A
// category must be picked before the click, or a message appears instead of the window.
class ScoreEntryProgressWindowTest : public ScoreEntryFixture {
protected:
    static void SetUpTestSuite() { make_database("score_entry_progress"); }
    static void TearDownTestSuite() { drop_database(); }

    void school(const QString& yhm, const QString& name, const QString& unit, int csrs, int user6,
                const QString& lbdm = "A") {
        insert_row(admin, "wq_bmxxb", {{"yhm", yhm}, {"xx", name}, {"mxlb", lbdm}, {"zb", 1}, {"dddw", unit},
                                       {"csrs", csrs}, {"user6", user6}});
    }
    // n score records of the school in the category, of any item.
    void records(const QString& yhm, int n, const QString& sfyx = "Y", const QString& lbdm = "A") {
        // The items alternate, I5 for even i and I2 for odd, so with n above 1 a count limited to
        // one item would come out too low.
        for (int i = 0; i < n; ++i)
            insert_row(admin, "wq_cjb", {{"yhm", yhm}, {"sfzh", QString("P%1").arg(i)}, {"lbdm", lbdm},
                                         {"mxxm", i % 2 ? "I2" : "I5"}, {"sfyx", sfyx}});
    }

    struct Row {
        QStringList texts;
        QColor missing_colour;
    };
    // Opens the window from the page's button and reads it.
    std::map<QString, Row> open_window(QString* caption = nullptr) {
        std::map<QString, Row> rows;
        when_modal_opens<ScoreEntryProgressWindow>([&](ScoreEntryProgressWindow& w) {
            if (caption) *caption = w.windowTitle();
            QTableWidget* g = find<QTableWidget>(&w, "ScoreEntryProgressGrid");
            EXPECT_EQ(g->columnCount(), 5);
            for (int c = 0; c < 5; ++c) header << cell_text(g, 0, c);
            for (int r = 1; r < g->rowCount(); ++r) {
                Row row;
                for (int c = 0; c < 5; ++c) row.texts << cell_text(g, r, c);
                row.missing_colour = g->item(r, 4)->foreground().color();
                // Keyed by school name, so a later row of the same name replaces an earlier one.
                rows[row.texts[0]] = row;
            }
        });
        click(page->progress_button);
        return rows;
    }
    QStringList header;
};

TEST_F(ScoreEntryProgressWindowTest, CountsEverySchoolsRecordsAgainstItsStoredEntries) {
    school("none", u("无报名小学"), kUnit, 0, 0);
    school("all", u("全录小学"), kUnit, 2, 3);
    records("all", 3);
    // The missing figure comes from user6, not csrs: 4 - 2 leaves 2, where csrs would give 1.
    school("some", u("未录完小学"), kUnit, 3, 4);
    records("some", 2);
    school("more", u("多录小学"), kUnit, 1, 1);
    // Three records against one entry give -2, which is shown as it is and stays black; red marks
    // a figure above zero.
    records("more", 3);
    school("unsaved", u("未保存小学"), kUnit, 2, 2);
    // Records with sfyx N count as well, so 2 - 2 leaves 0.
    records("unsaved", 2, "N");
    school("other", u("别处小学"), u("育才中学"), 5, 5);
    school("elsewhere", u("别类小学"), kUnit, 1, 1, "D");
    records("all", 4, "Y", "D");  // another category's records do not count

    const QColor red(255, 0, 0), black(0, 0, 0);
    const std::map<QString, Row> expected{
        {u("无报名小学"), {{u("无报名小学"), "0", "0", "0", "0"}, black}},
        {u("全录小学"), {{u("全录小学"), "2", "3", "3", "0"}, black}},
        {u("未录完小学"), {{u("未录完小学"), "3", "4", "2", "2"}, red}},
        {u("多录小学"), {{u("多录小学"), "1", "1", "3", "-2"}, black}},
        {u("未保存小学"), {{u("未保存小学"), "2", "2", "2", "0"}, black}},
    };
    // An account without a unit sees the schools of other units here, unlike the page's grid,
    // which then lists only forms without a unit.
    struct Case {
        const char* what;
        QString unit;
        std::set<QString> extra;
    } cases[] = {{"own unit", kUnit, {}}, {"no unit", "", {u("别处小学")}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open_page(c.unit);
        ASSERT_TRUE(pick(page->category_list, "A"));
        // open_window appends to header, so without this the second case would find ten texts
        // instead of five.
        header.clear();
        QString caption;
        std::map<QString, Row> rows = open_window(&caption);
        EXPECT_EQ(caption, u("甲类——成绩录入情况！"));
        EXPECT_EQ(header, (QStringList{u("单位"), u("参赛人数"), u("参赛人项"), u("已录成绩数"), u("未录入数")}));
        EXPECT_EQ(rows.size(), expected.size() + c.extra.size());
        for (const auto& [name, row] : expected) {
            SCOPED_TRACE(name.toStdString());
            ASSERT_TRUE(rows.count(name));
            EXPECT_EQ(rows[name].texts, row.texts);
            EXPECT_EQ(rows[name].missing_colour, row.missing_colour);
        }
        for (const QString& name : c.extra) EXPECT_EQ(rows[name].texts, (QStringList{name, "5", "5", "0", "5"}));
    }
    EXPECT_TRUE(seams.messages.empty());
}

TEST_F(ScoreEntryProgressWindowTest, SchoolsOfOneNameAndCountsShowAsOneRow) {
    school("twin1", u("同名小学"), kUnit, 2, 2);
    school("twin2", u("同名小学"), kUnit, 2, 2);
    records("twin1", 1);
    records("twin2", 2);
    open_page();
    ASSERT_TRUE(pick(page->category_list, "A"));
    std::map<QString, Row> rows = open_window();
    ASSERT_EQ(rows.size(), 1u);
    // The records of both forms are added up, 1 + 2 = 3, but the equal stored counts are not, so
    // the last column is 2 - 3 = -1.
    EXPECT_EQ(rows[u("同名小学")].texts, (QStringList{u("同名小学"), "2", "2", "3", "-1"}));
}

TEST_F(ScoreEntryProgressWindowTest, NoCategoryChosenOpensNothing) {
    open_page();
    bool opened = false;
    when_modal_opens<ScoreEntryProgressWindow>([&](ScoreEntryProgressWindow&) { opened = true; }, 5);
    click(page->progress_button);
    // Lets a window that opens late still set `opened` before it is checked.
    process_events();
    EXPECT_FALSE(opened);
    EXPECT_EQ(seams.message_texts(), QStringList{u("请选择竞赛类别！")});
}

}  // namespace
