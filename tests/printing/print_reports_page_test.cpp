// The print-reports page against the real server: the inner page switch and
// its loaders, the order-booklet text and its worker, the check-in sheet list
// with its filters, sort orders and custom order.
#include "print_reports_fixture.h"

#include "printing/checkin_sheet_print.h"
#include "printing/order_booklet.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace print_reports_testing;

namespace {

const QString kRefused = QString::fromUtf8("此项目当前未设置自定义序，请选其它排序方式！");
const QString kSaved = QString::fromUtf8("保存成功!");

class PrintReportsPageTest : public PrintReportsFixture {
protected:
    static void SetUpTestSuite() { make_database("print_reports_page"); }
    static void TearDownTestSuite() { drop_database(); }

    // Two schools at the unit (groups 1 and 2), one at another unit, one
    // whose form names no unit.
    void schools() {
        form("s1", u("甲校"), kUnit, 1);
        form("s2", u("乙校"), kUnit, 2);
        form("s9", u("外校"), u("别的单位"), 1);
        form("s0", u("无单位校"), "", 1);
        // On the check-in sheet the unit's I1 list is 1001, 1002, 2001 and 2002. Number 1001 is
        // also entered for I2, so a save that reached the wrong item would show up there.
        entry("s1", "1001", u("张三"), u("男"), 1);
        entry("s1", "1002", u("李四"), u("女"), 1);
        entry("s2", "2001", u("王五"), u("男"), 2);
        entry("s2", "2002", u("赵六"), u("女"), 2);
        entry("s1", "1001", u("张三"), u("男"), 1, "I2");
        entry("s9", "9001", u("外人"), u("男"), 1);
        entry("s0", "0001", u("无主"), u("男"), 1);
    }

    // Processes events until the worker stops, for at most 10 seconds, and then once more for text
    // posted as it ended. Without the event loop the text would not reach the box.
    void wait_for_booklet() {
        QElapsedTimer t;
        t.start();
        while (page->booklet_worker_running() && t.elapsed() < 10000) process_events();
        process_events();
    }

    // Reads the stored position through admin: the answer comes from the table and not from the
    // grid, and the statement count of g_db stays as it was.
    qint64 user4(const QString& yhm, const QString& sfzh, const QString& mxxm = "I1", const QString& lbdm = "A") {
        return admin
            .query(db::Statement("select user4 from wq_xsbm where yhm=? and sfzh=? and mxxm=? and lbdm=?",
                                 {yhm, sfzh, mxxm, lbdm}))
            .integer("user4");
    }
};

TEST_F(PrintReportsPageTest, FirstEntryFillsTheBookletPageAndEveryInnerPageStartsAfreshWhenReentered) {
    // Notice 2 is inserted before notice 1, so the expected 0, 1, 2 shows that the list is sorted
    // by number. Row 0 is the added 全部 row.
    notice(2, u("第二号"));
    notice(1, u("第一号"));
    schools();
    open_page();
    // Page 0 on the first entry of the page.
    EXPECT_EQ(page->inner_tab->currentIndex(), 0);
    EXPECT_EQ(column_texts(page->booklet_notice_list, 0), QStringList({"0", "1", "2"}));
    EXPECT_EQ(column_texts(page->booklet_notice_list, 1), QStringList({u("全部"), u("第一号"), u("第二号")}));
    // Category D is disabled and must not be offered.
    EXPECT_EQ(column_texts(page->booklet_category_list, 0), QStringList({"A", "B"}));

    // `use` leaves choices or contents on an inner page; `check` runs after leaving and coming
    // back, and states what the new entry clears and what it keeps.
    struct Case {
        const char* what;
        int index;
        std::function<void()> use;
        std::function<void()> check;
    };
    const QStringList categories{"A", "B"};
    const Case cases[] = {
        {"order booklet", 0,
         [&] {
             ASSERT_TRUE(pick(page->booklet_category_list, "A"));
             ASSERT_TRUE(pick(page->booklet_notice_list, "0"));
             click(page->booklet_add_notices_button);
             EXPECT_FALSE(page->booklet_text->text().isEmpty());
         },
         [&] {
             EXPECT_EQ(column_texts(page->booklet_notice_list, 0), QStringList({"0", "1", "2"}));
             EXPECT_EQ(column_texts(page->booklet_category_list, 0), categories);
             EXPECT_TRUE(page->booklet_category_list->selectedItems().isEmpty());
             EXPECT_EQ(page->booklet_school_list->topLevelItemCount(), 0);
             EXPECT_EQ(page->booklet_text->text(), "");
         }},
        {"entry cards", 1, [&] { page->entry_card_grid->setRowCount(4); },
         [&] {
             EXPECT_EQ(column_texts(page->entry_card_category_list, 0), categories);
             EXPECT_EQ(page->entry_card_school_list->topLevelItemCount(), 0);
             // The four rows set in `use` are gone and the heading row alone is left.
             EXPECT_EQ(page->entry_card_grid->rowCount(), 1);
             EXPECT_EQ(page->entry_card_grid->columnCount(), 7);
             const int widths[] = {40, 80, 60, 40, 250, 50, 300};
             for (int c = 0; c < 7; ++c) EXPECT_EQ(page->entry_card_grid->columnWidth(c), widths[c]);
             EXPECT_EQ(cell_text(page->entry_card_grid, 0, 6), u("参赛项目"));
         }},
        {"check-in sheet", 2,
         [&] {
             ASSERT_TRUE(pick(sheet().category_list, "A"));
             ASSERT_TRUE(pick(sheet().item_list, "I1"));
             // Sort, group and sex have to follow the item, since choosing an item resets all
             // three. With group 2 and 女 only 2002 is left, which together with the heading row
             // makes two rows.
             choose(sheet().sort_combo, 4);
             ASSERT_TRUE(pick(sheet().group_list, "2"));
             click(sheet().female_radio);
             EXPECT_EQ(page->checkin_grid->rowCount(), 2);
         },
         [&] {
             // The filters are static and would outlive the page, so a new entry has to empty them
             // itself. A leftover condition would narrow the next list although no choice is
             // shown.
             const CheckInSheetFilters& f = PrintReportsPage::checkin_sheet_filters;
             EXPECT_TRUE(f.g_checkin_sheet_filter_category.is_empty());
             EXPECT_TRUE(f.g_checkin_sheet_filter_item.is_empty());
             EXPECT_TRUE(f.g_checkin_sheet_filter_group_or_school.is_empty());
             EXPECT_TRUE(f.g_checkin_sheet_filter_sex.is_empty());
             // Sort order, sex name and radios survive the entry.
             EXPECT_EQ(PrintReportsPage::checkin_sheet_state.g_checkin_sheet_order_by,
                       model::entry_sort_order::order_by_at(4));
             EXPECT_EQ(PrintReportsPage::checkin_sheet_state.g_checkin_sheet_sex_name, u("女"));
             EXPECT_TRUE(sheet().female_radio->isChecked());
             EXPECT_EQ(column_texts(sheet().category_list, 0), categories);
             EXPECT_EQ(sheet().item_list->topLevelItemCount(), 0);
             EXPECT_EQ(sheet().group_list->topLevelItemCount(), 0);
             EXPECT_EQ(sheet().school_combo->count(), 0);
             EXPECT_EQ(sheet().sort_combo->count(), 0);
             EXPECT_EQ(page->checkin_grid->rowCount(), 1);
             EXPECT_EQ(cell_text(page->checkin_grid, 0, 1), "");
         }},
        {"score record sheet", 3,
         [&] {
             printing::EntrySheetList& s = *page->score_record_sheet;
             ASSERT_TRUE(pick(s.category_list, "A"));
             // Only scored items are offered here.
             EXPECT_EQ(column_texts(s.item_list, 0), QStringList({"I1"}));
             ASSERT_TRUE(pick(s.item_list, "I1"));
             EXPECT_EQ(combo_texts(s.school_combo), QStringList({u("全部"), u("甲校"), u("乙校")}));
         },
         [&] {
             printing::EntrySheetList& s = *page->score_record_sheet;
             const ScoreRecordSheetFilters& f = PrintReportsPage::score_record_sheet_filters;
             EXPECT_TRUE(f.g_score_record_sheet_filter_category.is_empty());
             EXPECT_TRUE(f.g_score_record_sheet_filter_item.is_empty());
             EXPECT_EQ(column_texts(s.category_list, 0), categories);
             EXPECT_EQ(s.item_list->topLevelItemCount(), 0);
             EXPECT_EQ(s.group_list->topLevelItemCount(), 0);
             EXPECT_EQ(s.school_combo->count(), 0);
             EXPECT_EQ(s.sort_combo->count(), 0);
             EXPECT_EQ(page->score_record_grid->rowCount(), 1);
         }},
        {"credentials", 4,
         [&] {
             page->referee_box->setText(u("裁判甲、裁判乙"));
             // Index 1 is category B; finding -1 after the return shows that the choice was really
             // dropped. The referees' names typed above it are expected to stay.
             page->credentials_category_combo->setCurrentIndex(1);
         },
         [&] {
             EXPECT_EQ(combo_texts(page->credentials_category_combo), QStringList({u("A、甲类"), u("B、乙类")}));
             EXPECT_EQ(page->credentials_category_combo->currentIndex(), -1);
             EXPECT_EQ(page->leader_coach_list->topLevelItemCount(), 0);
             EXPECT_EQ(page->leader_coach_list->columnCount(), 7);
             EXPECT_EQ(page->leader_coach_list->columnWidth(1), 300);
             EXPECT_EQ(page->referee_box->text(), u("裁判甲、裁判乙"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        go_to(c.index);
        c.use();
        // The way back has to pass through a different page, because setting the current index
        // again would load nothing: page 0 goes 0, 1, 0 and page 3 goes 3, 0, 3.
        go_to(c.index == 0 ? 1 : 0);
        go_to(c.index);
        c.check();
    }
    // Entering 打印报表 again makes page 0 current and loads it.
    go_to(2);
    page->enter_page();
    EXPECT_EQ(page->inner_tab->currentIndex(), 0);
    ASSERT_TRUE(pick(page->booklet_category_list, "A"));
    // Page 0 is already current this time, so no index change happens; the cleared selection shows
    // that entering loads the page even then.
    page->enter_page();
    EXPECT_TRUE(page->booklet_category_list->selectedItems().isEmpty());
}

TEST_F(PrintReportsPageTest, WithTheServerGoneTheListsStayEmpty) {
    schools();
    open_page();
    g_db.close();
    // Page 0 is current after open_page, so starting with 1 and ending with 0 makes each step a
    // real change and loads all five pages without a connection.
    for (int index : {1, 2, 3, 4, 0}) {
        go_to(index);
    }
    // The 全部 row is added by the page and does not come from a query, so it is there even without
    // the server.
    EXPECT_EQ(page->booklet_notice_list->topLevelItemCount(), 1);  // the "全部" row alone
    EXPECT_EQ(page->booklet_category_list->topLevelItemCount(), 0);
    EXPECT_EQ(sheet().category_list->topLevelItemCount(), 0);
    EXPECT_EQ(page->credentials_category_combo->count(), 0);
    // A failed load is not announced with a message box.
    EXPECT_TRUE(seams.messages.empty());
}

// ---- Order booklet ----

TEST_F(PrintReportsPageTest, BookletTextIsExactCharacterByCharacter) {
    notice(1, u("开幕通知"), u("第一行\r\n第二行"), u("组委会"));
    notice(3, u("闭幕"), u("内容"), u("协会"));
    // 甲校: four athletes (two with two items, one of them without a plate;
    // one of another group left out).
    form("s1", u("甲校"), kUnit, 1, "A", 4);
    // An athlete with two items is two rows but must appear once in the booklet. The null plate
    // sorts ahead of "0001" and prints as nothing, so the entry starts with the two separating
    // spaces.
    entry("s1", "p1", u("司马相如"), u("男"), 1, "I1", 0, "A", db::Value(), 11);
    entry("s1", "p1", u("司马相如"), u("男"), 1, "I2", 0, "A", db::Value(), 11);
    entry("s1", "p2", u("李"), u("女"), 1, "I1", 0, "A", QString("0001"), 9);
    entry("s1", "p3", u("王芳"), u("女"), 1, "I1", 0, "A", QString("0002"), 10);
    entry("s1", "p3", u("王芳"), u("女"), 1, "I2", 0, "A", QString("0002"), 10);
    entry("s1", "p4", u("欧阳峰"), u("男"), 1, "I1", 0, "A", QString("0003"), 12);
    // The entry's group 2 differs from group 1 on the form, and this alone keeps the athlete out.
    entry("s1", "p5", u("别组"), u("男"), 2, "I1", 0, "A", QString("0009"), 12);
    // 乙校: three athletes, ASCII names and a 4-byte name without a 2-byte boundary.
    form("s2", u("乙校"), kUnit, 1, "A", 3);
    entry("s2", "q1", "Tom", u("男"), 1, "I1", 0, "A", QString("0005"), 10);
    entry("s2", "q2", u("A李B"), u("女"), 1, "I1", 0, "A", QString("0006"), 10);
    entry("s2", "q3", "Ann", u("女"), 1, "I2", 0, "A", QString("0007"), 9);
    // 丙校: none; 外校 at another unit.
    form("s3", u("丙校"), kUnit, 2, "A", 0);
    form("s9", u("外校"), u("别的单位"), 1, "A", 1);
    entry("s9", "x1", u("外人"), u("男"), 1);

    open_page();
    ASSERT_TRUE(pick(page->booklet_notice_list, "0"));
    click(page->booklet_add_notices_button);
    ASSERT_TRUE(pick(page->booklet_category_list, "A"));
    // The list puts 丙校 first, but the booklet text goes by group before school: 甲校 and 乙校 of group
    // 1 become numbers 1 and 2, and 丙校 of group 2 becomes number 3.
    EXPECT_EQ(column_texts(page->booklet_school_list, 0), QStringList({u("全部"), u("丙校"), u("甲校"), u("乙校")}));
    ASSERT_TRUE(pick(page->booklet_school_list, "0", 1));
    click(page->booklet_add_athletes_button);
    wait_for_booklet();

    const QString e = "\r\n";
    // Three athletes go on a line, and later lines are indented by 8 spaces, the GBK width of "队
    // 员：". A line end follows each third athlete and another closes the school. So 乙校 with three
    // athletes and 丙校 with none are followed by an empty line, while 甲校 with four is not. The last
    // line end closes the whole list.
    const QString expected =
        u("开幕通知") + e + u("第一行") + e + u("第二行") + e + u("组委会") + e + e +  //
        u("闭幕") + e + u("内容") + e + u("协会") + e + e +                            //
        QString(38, ' ') + u("运动员名单") + e +                                          //
        u("1.甲校(4)") + e + u("领  队：王领队") + e + u("教  练：李教练") + e + u("保育员：张阿姨") + e +
        u("队  员：") + u("  司马相如(男)  11   ") + u("0001  李(女)        9   ") + u("0002  王  芳(女)    10   ") + e +
        u("        0003  欧阳峰(男)    12   ") + e +                                        //
        u("2.乙校(3)") + e + u("领  队：王领队") + e + u("教  练：李教练") + e + u("保育员：张阿姨") + e +
        u("队  员：") + u("0005  Tom(男)        10   ") + u("0006  A李B  (女)    10   ") + u("0007  Ann(女)        9   ") +
        e + e +                                                                          //
        u("3.丙校(0)") + e + u("领  队：王领队") + e + u("教  练：李教练") + e + u("保育员：张阿姨") + e + e +  //
        e;
    const QString got = page->booklet_text->text();
    EXPECT_EQ(got, expected);
    // The comparison above prints two long texts, so this loop reports the first differing
    // position with 20 characters from it and stops. If one text is only a longer form of the
    // other, it finds nothing and the comparison alone reports.
    for (qsizetype i = 0; i < std::min(got.size(), expected.size()); ++i)
        if (got[i] != expected[i]) {
            ADD_FAILURE() << "first difference at " << i << ": " << got.mid(i, 20).toStdString();
            break;
        }

    // A chosen school alone is number 1; no registration gives the heading and an empty line.
    click(page->booklet_clear_button);
    // Column 1 holds the account, so the school is picked by "s2" and not by its name.
    ASSERT_TRUE(pick(page->booklet_school_list, "s2", 1));
    click(page->booklet_add_athletes_button);
    wait_for_booklet();
    EXPECT_TRUE(page->booklet_text->text().startsWith(QString(38, ' ') + u("运动员名单") + e + u("1.乙校(3)")));
    click(page->booklet_clear_button);
    // Category B has no forms, yet its school list still offers 全部. What is left is the heading
    // with its line end and the line end that closes the list.
    ASSERT_TRUE(pick(page->booklet_category_list, "B"));
    ASSERT_TRUE(pick(page->booklet_school_list, "0", 1));
    click(page->booklet_add_athletes_button);
    wait_for_booklet();
    EXPECT_EQ(page->booklet_text->text(), QString(38, ' ') + u("运动员名单") + e + e);
}

TEST_F(PrintReportsPageTest, BookletButtonRefusesWithoutChoicesAndRunsOneWorkerWhoseTextSurvivesAReentry) {
    form("s1", u("甲校"), kUnit, 1, "A", 1);
    entry("s1", "p1", u("王芳"), u("女"), 1, "I1", 0, "A", QString("0001"), 10);
    open_page();
    // Neither a category nor a school is chosen yet, so the click must end in the message and
    // leave the button enabled; a disabled button would block the later valid attempt.
    click(page->booklet_add_athletes_button);
    EXPECT_EQ(seams.last_message(), u("请选择生成条件！"));
    EXPECT_TRUE(page->booklet_add_athletes_button->isEnabled());
    // Clicking a notice "添加" without a row does nothing.
    click(page->booklet_add_notices_button);
    EXPECT_EQ(page->booklet_text->text(), "");

    ASSERT_TRUE(pick(page->booklet_category_list, "A"));
    ASSERT_TRUE(pick(page->booklet_school_list, "0", 1));
    click(page->booklet_add_athletes_button);
    // The button is disabled within the click itself, before any event is processed, and is
    // enabled again when the worker is done.
    EXPECT_FALSE(page->booklet_add_athletes_button->isEnabled());
    click(page->booklet_add_athletes_button);     // disabled: nothing
    // A direct call gets past the disabled button, so the slot itself has to notice the running
    // worker.
    page->on_booklet_add_athletes_button_clicked();  // even called directly: one worker
    // Entering the page again empties the box; the worker's text still arrives.
    go_to(1);
    go_to(0);
    wait_for_booklet();
    EXPECT_TRUE(page->booklet_add_athletes_button->isEnabled());
    const QString text = page->booklet_text->text();
    // One heading proves that neither the second click nor the direct call started another worker,
    // and that the text was added once although the page was entered again meanwhile.
    EXPECT_EQ(text.count(u("运动员名单")), 1);
    EXPECT_TRUE(text.startsWith(QString(38, ' ') + u("运动员名单"))) << text.toStdString();
    EXPECT_TRUE(text.contains(u("0001  王  芳(女)    10   ")));
}

// The name's length in GBK bytes selects the spacing. Four bytes get two more spaces, in the
// middle (王  芳, An  na) or at the end where the middle would cut a character (A李B), and then 4
// spaces before the age. Six bytes also get 4 and eight bytes get 2, so that the ages line up. The
// other lengths tried, 0, 2, 3 and 10, get 8.
TEST(BookletEntry, PaddingFollowsTheGbkLengthOfTheName) {
    struct Case {
        const char* name;
        const char* entry;
    } cases[] = {
        {"李", "0001  李(男)        9   "},
        {"王芳", "0001  王  芳(男)    9   "},
        {"欧阳峰", "0001  欧阳峰(男)    9   "},
        {"司马相如", "0001  司马相如(男)  9   "},
        {"诸葛孔明亮", "0001  诸葛孔明亮(男)        9   "},
        {"Tom", "0001  Tom(男)        9   "},
        {"Anna", "0001  An  na(男)    9   "},
        {"A李B", "0001  A李B  (男)    9   "},
        {"", "0001  (男)        9   "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(printing::booklet_athlete_entry("0001", QString::fromUtf8(c.name), QString::fromUtf8("男"), "9"),
                  QString::fromUtf8(c.entry))
            << c.name;
}

// ---- Check-in sheet list ----

TEST_F(PrintReportsPageTest, ListsFollowTheOwnUnitAndTheItemChoiceResetsGroupSchoolSexAndSort) {
    schools();
    open_checkin_item();
    EXPECT_EQ(column_texts(sheet().item_list, 0), QStringList({"I1", "I2"}));  // every item of the category
    EXPECT_EQ(column_texts(sheet().group_list, 1), QStringList({u("全部"), u("小学"), u("初中")}));
    EXPECT_EQ(combo_texts(sheet().school_combo), QStringList({u("全部"), u("甲校"), u("乙校")}));
    EXPECT_EQ(combo_texts(sheet().sort_combo), model::entry_sort_order::texts());
    // The first sort order applies, which is group, school, sex, number; 9001 and 0001 are missing
    // because their forms do not name this unit.
    EXPECT_EQ(column(1), QStringList({"1001", "1002", "2001", "2002"}));
    // The grid's columns, locks and hidden account.
    EXPECT_EQ(page->checkin_grid->columnCount(), 10);
    const QStringList header{u("序号"), u("参赛编号"), u("姓名"), u("性别"), u("单位"), u("组别"), u("项目"), u("备注"),
                             u("自定义序"), "yh"};
    const int widths[] = {40, 100, 60, 40, 180, 40, 160, 50, 60, 0};
    for (int c = 0; c < 10; ++c) {
        EXPECT_EQ(cell_text(page->checkin_grid, 0, c), header[c]);
        EXPECT_EQ(page->checkin_grid->columnWidth(c), widths[c]) << c;
        // Row 1 is the first data row. Only the remark (7) and the custom order (8) may be edited;
        // the others are locked.
        EXPECT_EQ(controls::is_cell_locked(page->checkin_grid, 1, c), c != 7 && c != 8) << c;
    }
    EXPECT_EQ(column(0), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(column(5), QStringList({u("小学"), u("小学"), u("初中"), u("初中")}));
    EXPECT_EQ(column(6).first(), u("I1、跳绳"));
    // The account sits in a column of width 0. The user cannot see it, but a number alone does not
    // identify an entry: the stored row is keyed by account and number within the item.
    EXPECT_EQ(column(9), QStringList({"s1", "s1", "s2", "s2"}));
    // Typing reaches the remark and the custom order only.
    page->resize(1024, 640);
    page->show();
    // The window has to be on screen before keys can be sent to a cell editor.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    EXPECT_TRUE(type_into_cell(page->checkin_grid, 2, 8, "15"));
    EXPECT_TRUE(type_into_cell(page->checkin_grid, 2, 7, "late"));
    EXPECT_FALSE(type_into_cell(page->checkin_grid, 2, 2, "x"));
    EXPECT_EQ((QStringList{cell_text(page->checkin_grid, 2, 2), cell_text(page->checkin_grid, 2, 7),
                           cell_text(page->checkin_grid, 2, 8)}),
              (QStringList{u("李四"), "late", "15"}));

    // Statements: an item choice 3 (groups, schools, grid), other choices 1.
    struct Count {
        const char* what;
        std::function<void()> choose;
        quint64 statements;
    };
    // The choices build on each other, each measured by the difference in the statement count. A
    // category choice costs one statement because the grid is left alone; one more would mean an
    // unwanted reload.
    const Count counts[] = {
        {"item", [&] { ASSERT_TRUE(pick(sheet().item_list, "I2")); }, 3},
        {"group", [&] { ASSERT_TRUE(pick(sheet().group_list, "1")); }, 1},
        {"school", [&] { choose(sheet().school_combo, 1); }, 1},
        {"sex", [&] { click(sheet().male_radio); }, 1},
        {"sort", [&] { choose(sheet().sort_combo, 3); }, 1},
        {"category", [&] { ASSERT_TRUE(pick(sheet().category_list, "B")); }, 1},
    };
    for (const Count& c : counts) {
        const quint64 before = g_db.statement_count();
        c.choose();
        EXPECT_EQ(g_db.statement_count() - before, c.statements) << c.what;
    }

    // An account without a unit sees only forms naming none.
    open_checkin_item("I1", "");
    EXPECT_EQ(column(1), QStringList({"0001"}));
    EXPECT_EQ(combo_texts(sheet().school_combo), QStringList({u("全部"), u("无单位校")}));
}

TEST_F(PrintReportsPageTest, FilterAndSortSequencesGiveTheirRows) {
    schools();
    entry("s2", "2003", u("钱七"), u("男"), 2);
    // A group code outside the table shows its digits.
    form("s5", u("丁校"), kUnit, 512);
    entry("s5", "5001", u("孙八"), u("女"), 512);
    using Step = std::function<void()>;
    // Each helper returns a step that runs later, so the argument is captured by value; a
    // reference would be dangling by then.
    auto group = [&](const char* code) -> Step { return [=, this] { ASSERT_TRUE(pick(sheet().group_list, code)); }; };
    // The index counts 全部 as 0, then 丁校, 甲校 and 乙校, so school(2) is 甲校 and school(3) is 乙校.
    auto school = [&](int i) -> Step { return [=, this] { choose(sheet().school_combo, i); }; };
    Step male = [&] { click(sheet().male_radio); };
    Step female = [&] { click(sheet().female_radio); };
    Step all = [&] { click(sheet().all_sexes_radio); };
    // The index is one below the number in the case names: sort(1) is "sort 2".
    auto sort = [&](int i) -> Step { return [=, this] { choose(sheet().sort_combo, i); }; };
    // I2 is picked in between so that I1 is a changed choice and its handler runs.
    Step item_again = [&] { ASSERT_TRUE(pick(sheet().item_list, "I2")); ASSERT_TRUE(pick(sheet().item_list, "I1")); };
    Step category_again = [&] { ASSERT_TRUE(pick(sheet().category_list, "B")); };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        QStringList numbers;
    };
    // Group and school share one condition, and the later choice replaces the earlier: group 2
    // followed by 甲校 gives 1001 and 1002, not an empty list. For the same reason 全部 in the school
    // box lifts the group condition although the group list still shows 初中. Sex is a condition of
    // its own and combines with either.
    const Case cases[] = {
        {"item alone: group, school, sex, number", {}, {"1001", "1002", "2001", "2003", "2002", "5001"}},
        {"group 初中", {group("2")}, {"2001", "2003", "2002"}},
        {"group then school: the school alone", {group("2"), school(2)}, {"1001", "1002"}},
        {"school then 全部 while the group shows 初中", {group("2"), school(3), school(0)},
         {"1001", "1002", "2001", "2003", "2002", "5001"}},
        {"school then group", {school(2), group("2")}, {"2001", "2003", "2002"}},
        {"女", {female}, {"1002", "2002", "5001"}},
        {"男 then 全部", {male, all}, {"1001", "1002", "2001", "2003", "2002", "5001"}},
        {"男 in 初中", {group("2"), male}, {"2001", "2003"}},
        {"sort 2: school, sex, number", {sort(1)}, {"5001", "1001", "1002", "2001", "2003", "2002"}},
        {"sort 3: sex, school, number", {sort(2)}, {"1001", "2001", "2003", "5001", "1002", "2002"}},
        {"sort 5: number", {sort(4)}, {"1001", "1002", "2001", "2002", "2003", "5001"}},
        {"item again resets group, sex and sort", {group("2"), female, sort(4), item_again},
         {"1001", "1002", "2001", "2003", "2002", "5001"}},
        {"a category choice keeps the grid", {female, category_again}, {"1002", "2002", "5001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a new page with the item freshly chosen, so no step carries over
        // into the next case.
        open_checkin_item();
        for (const Step& s : c.steps) s();
        EXPECT_EQ(column(1), c.numbers);
    }
    open_checkin_item();
    EXPECT_EQ(column(5).last(), "512");
    EXPECT_EQ(combo_texts(sheet().school_combo), QStringList({u("全部"), u("丁校"), u("甲校"), u("乙校")}));
    // After an item choice the radios and sort show their first entries.
    click(sheet().female_radio);
    choose(sheet().sort_combo, 3);
    // Choosing an item puts both controls back along with the state behind them; a control showing
    // 女 over an unfiltered list would mislead the user.
    ASSERT_TRUE(pick(sheet().item_list, "I2"));
    EXPECT_TRUE(sheet().all_sexes_radio->isChecked());
    EXPECT_EQ(sheet().sort_combo->currentIndex(), 0);
    EXPECT_EQ(PrintReportsPage::checkin_sheet_state.g_checkin_sheet_sex_name, u("全部"));
    EXPECT_EQ(PrintReportsPage::checkin_sheet_state.g_checkin_sheet_item_title, u("I2、纸飞机留空时间竞赛项目"));
    // A category choice checks 全部 but keeps the sex condition.
    click(sheet().female_radio);
    ASSERT_TRUE(pick(sheet().category_list, "B"));
    EXPECT_TRUE(sheet().all_sexes_radio->isChecked());
    EXPECT_FALSE(PrintReportsPage::checkin_sheet_filters.g_checkin_sheet_filter_sex.is_empty());
    // The sort box keeps its six entries after a category choice; entering the page is what
    // empties it.
    EXPECT_EQ(sheet().sort_combo->count(), 6);
}

TEST_F(PrintReportsPageTest, CustomOrderIsRefusedWhileAListedEntryHasNoPositionAndAcceptedOnceAllHave) {
    schools();
    open_checkin_item();
    const quint64 before = g_db.statement_count();
    // Index 5 is the custom order. None of the four listed entries has a position, so the count
    // alone decides and the grid is not loaded again.
    choose(sheet().sort_combo, 5);
    EXPECT_EQ(g_db.statement_count() - before, 1u);  // the count only
    EXPECT_EQ(seams.last_message(), kRefused);
    EXPECT_EQ(sheet().sort_combo->currentText(), u("6、自定义"));
    // The box goes on showing the refused choice while the order in force is the first one, so the
    // two differ until another sort is chosen.
    EXPECT_EQ(PrintReportsPage::checkin_sheet_state.g_checkin_sheet_order_by, model::entry_sort_order::order_by_at(0));
    EXPECT_EQ(sheet().loaded().sort_text, u("6、自定义"));  // what the print's footer names

    // The boys get positions; with the list narrowed to them the order is taken.
    admin.execute(db::Statement("update wq_xsbm set user4=? where sfzh=? and mxxm='I1'", {30, "1001"}));
    admin.execute(db::Statement("update wq_xsbm set user4=? where sfzh=? and mxxm='I1'", {20, "2001"}));
    // The girls still have no position, but the check counts only entries that pass the current
    // filter, so 男 is enough for the order to be accepted.
    click(sheet().male_radio);
    seams.messages.clear();
    const quint64 at = g_db.statement_count();
    choose(sheet().sort_combo, 5);
    // One statement counts the entries without a position and one loads the grid.
    EXPECT_EQ(g_db.statement_count() - at, 2u);
    EXPECT_TRUE(seams.messages.empty());
    EXPECT_EQ(column(1), QStringList({"2001", "1001"}));
    EXPECT_EQ(column(8), QStringList({"20", "30"}));

    // Every row generated and saved: accepted on the whole list, ascending.
    click(sheet().all_sexes_radio);
    // Sorting by number first fixes the sequence that receives 10, 20, 30, 40. It also moves the
    // box off the custom order, so that choosing it again below is a change.
    choose(sheet().sort_combo, 4);
    click(page->generate_custom_order_button);
    EXPECT_EQ(column(8), QStringList({"10", "20", "30", "40"}));
    click(page->save_custom_order_button);
    EXPECT_EQ(seams.last_message(), kSaved);
    choose(sheet().sort_combo, 5);
    // The last message is still the one from the save, so no refusal followed it.
    EXPECT_EQ(seams.last_message(), kSaved);
    EXPECT_EQ(column(1), QStringList({"1001", "1002", "2001", "2002"}));
}

TEST_F(PrintReportsPageTest, GenerateAndSaveStoreExactlyTheListedRowsOfTheLoadedItem) {
    schools();
    // Accounts and numbers that would change SQL if pasted.
    form("x\\'y", u("怪校' or 1=1 #"), kUnit, 1);
    entry("x\\'y", "' or 1=1 #", u("運\"引号"), u("男"), 1);
    // The same account and number in I2 with position 7 shows whether a save keeps to its own
    // item.
    entry("x\\'y", "' or 1=1 #", u("運\"引号"), u("男"), 1, "I2", 7);
    admin.execute(db::Statement("update wq_xsbm set user4=? where sfzh=? and mxxm='I1'", {5, "1002"}));
    open_checkin_item();
    click(sheet().male_radio);
    EXPECT_EQ(column(1), QStringList({"' or 1=1 #", "1001", "2001"}));
    // One answer is queued, so the first click is declined and leaves the cells empty; the second
    // click finds the queue empty and goes through.
    seams.answers = {false};
    click(page->generate_custom_order_button);
    EXPECT_EQ(column(8), QStringList({"", "", ""}));
    click(page->generate_custom_order_button);
    EXPECT_EQ(column(8), QStringList({"10", "20", "30"}));
    // A later category choice must not move the save to another item.
    ASSERT_TRUE(pick(sheet().category_list, "B"));
    // This is the row of 2001. Text that is not a whole number makes the save pass over that row
    // while the others are still stored.
    controls::cell_at(page->checkin_grid, 3, 8)->setText("5 where 1=1 -- ");
    seams.answers = {false};
    click(page->save_custom_order_button);
    // The declined save must leave the table as it was, although the grid already shows 10.
    EXPECT_EQ(user4("x\\'y", "' or 1=1 #"), 0);
    seams.messages.clear();
    click(page->save_custom_order_button);
    // The save works on the rows in the grid with the item they were loaded for. Category B is
    // selected by now, and reading the lists instead would write to the wrong entries or to none.
    EXPECT_EQ(seams.message_texts(), QStringList({kSaved}));
    EXPECT_EQ(user4("x\\'y", "' or 1=1 #"), 10);
    EXPECT_EQ(user4("x\\'y", "' or 1=1 #", "I2"), 7);  // other item untouched
    EXPECT_EQ(user4("s1", "1001"), 20);
    EXPECT_EQ(user4("s1", "1001", "I2"), 0);
    EXPECT_EQ(user4("s2", "2001"), 0);  // its cell held no whole number
    EXPECT_EQ(user4("s1", "1002"), 5);  // a girl, not listed
    EXPECT_EQ(user4("s9", "9001"), 0);
    EXPECT_EQ(column(8), QStringList({"10", "20", "5 where 1=1 -- "}));  // no reload

    // Rows deleted meanwhile match nothing: no success when none is left.
    admin.execute("delete from wq_xsbm where mxxm='I1' and xb='男'");
    seams.messages.clear();
    click(page->save_custom_order_button);
    EXPECT_TRUE(seams.messages.empty());
    // Empty cells only: no statement at all.
    admin.execute("update wq_xsbm set user4=0");
    open_checkin_item();
    const quint64 before = g_db.statement_count();
    click(page->save_custom_order_button);
    EXPECT_EQ(g_db.statement_count(), before);
    EXPECT_TRUE(seams.messages.empty());
}

TEST_F(PrintReportsPageTest, ASaveThatTheServerRefusesStoresNothingAndSaysSo) {
    schools();
    open_checkin_item();
    click(page->generate_custom_order_button);
    // Too large for the column in strict mode: the statement fails.
    controls::cell_at(page->checkin_grid, 4, 8)->setText("999999999");
    admin.execute("alter table wq_xsbm modify user4 smallint not null default 0");
    seams.messages.clear();
    click(page->save_custom_order_button);
    // The column type is put back before the checks, so that a failed expectation does not leave
    // the table altered.
    admin.execute("alter table wq_xsbm modify user4 int not null default 0");
    EXPECT_EQ(seams.message_texts(), QStringList{u("保存自定义序列失败，自定义序未作任何修改。")});
    // Rows 1 to 3 held the valid positions 10, 20 and 30. The 0 found for 1001 shows that the save
    // is one unit: the failure in row 4 undoes the rows before it.
    EXPECT_EQ(user4("s1", "1001"), 0);
    EXPECT_EQ(user4("s2", "2002"), 0);
}

TEST_F(PrintReportsPageTest, APositionOutsideTheColumnIsRefusedNamingItsRowBeforeAnyStatement) {
    schools();
    open_checkin_item();
    click(page->generate_custom_order_button);
    // The first value lies above the int range, the second is one below its lower end, and the
    // third does not fit into 64 bits either, so a conversion that overflows must also count as
    // out of range.
    for (const char* typed : {"99999999999", "-2147483649", "123456789012345678901234567890"}) {
        SCOPED_TRACE(typed);
        controls::cell_at(page->checkin_grid, 3, 8)->setText(typed);
        seams.messages.clear();
        const quint64 before = g_db.statement_count();
        click(page->save_custom_order_button);
        // The range is checked for the whole list before anything is sent. Unlike text that is no
        // number, which is passed over, one position out of range stops the entire save, including
        // the valid rows.
        EXPECT_EQ(g_db.statement_count(), before);
        EXPECT_EQ(seams.message_texts(),
                  QStringList{u("“第3行的自定义序”须为-2147483648至2147483647之间的整数！")});
        EXPECT_EQ(user4("s1", "1001"), 0);
        EXPECT_EQ(user4("s2", "2002"), 0);
    }
}

}  // namespace

// Choosing the category again empties the item list while the item's
// condition stays: a reload by sort or sex still lists that item, and its
// save and print take the keys the grid was loaded with.
TEST_F(PrintReportsPageTest, AfterTheCategoryIsChosenAgainReloadsKeepTheLoadedItemsKeys) {
    schools();
    open_checkin_item();
    // The sex condition outlasts the category choices below even though the radio goes back to 全部,
    // which is why the reload by sort still lists only the boys.
    click(sheet().male_radio);
    ASSERT_TRUE(pick(sheet().category_list, "B"));
    ASSERT_TRUE(pick(sheet().category_list, "A"));
    EXPECT_TRUE(sheet().item_list->selectedItems().isEmpty());
    const struct {
        const char* how;
        std::function<void()> reload;
    } reloads[] = {{"sort", [&] { choose(sheet().sort_combo, 1); }},
                   {"sex", [&] {
                        // Going through 全部 first makes 男 a new choice, whatever the radio showed
                        // before, and ends with the same two rows as the reload by sort.
                        click(sheet().all_sexes_radio);
                        click(sheet().male_radio);
                    }}};
    // Each round saves a different value, 100 and then 200, so the result of the first round
    // cannot pass for that of the second.
    int position = 100;
    for (const auto& r : reloads) {
        SCOPED_TRACE(r.how);
        r.reload();
        // Asserted, because the cell in row 1 is written below and must belong to 1001.
        ASSERT_EQ(column(1), QStringList({"1001", "2001"}));  // A/I1's boys
        EXPECT_EQ(sheet().loaded().category_code, "A");
        EXPECT_EQ(sheet().loaded().item_code, "I1");
        // The footer is built from the loaded keys, so it names I1 although no item is selected in
        // the list.
        EXPECT_TRUE(printing::checkin_sheet_footer(sheet().loaded()).contains(u("2、项目码（I1）")));
        controls::cell_at(page->checkin_grid, 1, 8)->setText(QString::number(position));
        seams.messages.clear();
        click(page->save_custom_order_button);
        EXPECT_EQ(seams.message_texts(), QStringList({kSaved}));
        // The item list has no selection to fall back on, so the new position can reach 1001 only
        // through the keys remembered at loading.
        EXPECT_EQ(user4("s1", "1001"), position);
        position += 100;
    }
}
