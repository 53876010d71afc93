/*
 * Logs accounts of the three user types in through the login dialog and checks the main window
 * behind it: which pages each account has, what entering a page loads or resets, and what is left
 * when the login is abandoned or the server goes away. The link between an account and a
 * designated unit decides some of the pages. Most tests plant data or leftovers, switch main_tab
 * and then read the controls, because loaders run when a page is entered. The page filters are
 * static members, so they outlive a window and can be set before one exists.
 */
#include "app_fixture.h"

#include "app/account_management_page.h"
#include "platform/ui/controls.h"
#include "platform/ui/grid_cells.h"
#include "app/notices.h"
#include "app/notices_page.h"
#include "app/notice_management_page.h"
#include "app/personal_info_page.h"
#include "app/rights_management_page.h"
#include "app/website_page.h"
#include "catalogue/own_unit_settings.h"
#include "awards/results_publication_page.h"
#include "catalogue/designated_units_page.h"
#include "catalogue/item_management_page.h"
#include "printing/print_reports_page.h"
#include "registration/registration_page.h"
#include "ranking/score_statistics_page.h"
#include "review/checkin_review_page.h"
#include "scoring/score_entry_page.h"

#include <QAccessible>
#include <QDateTimeEdit>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <QWheelEvent>

#include <set>

using namespace app_testing;

namespace {

// Indexed by page number, in the order of the page constants of MainWindow: page 6 is 成绩录入 and
// page 13 is 官方网站. A page added or moved there must be moved here too.
const QStringList kCaptions = {u("通知"),     u("个人信息"), u("参赛报名"), u("报到审核"), u("定点单位"),
                               u("打印报表"), u("成绩录入"), u("成绩统计"), u("成绩公布"), u("通知管理"),
                               u("帐户管理"), u("项目管理"), u("权根管理"), u("官方网站")};

// The pages of the tab control that the user can see, in tab order.
std::vector<int> visible_pages(const MainWindow& w) {
    // Holds page numbers, not tab positions. The two differ for accounts with fewer pages: a judge
    // has pages 0, 1, 6, 8 and 13, so tab position 2 is page 6.
    std::vector<int> out;
    for (int i = 0; i < w.main_tab->count(); ++i)
        if (w.main_tab->isTabVisible(i)) out.push_back(w.page_at(i));
    return out;
}

// What a page shows: the content of each of its controls. A loader that runs
// changes it: lists fill, boxes take their values.
QStringList content_of(QWidget* page) {
    // One "name=value" entry for each control, meant only for comparing a page with itself before
    // and after. Lists and trees give their row count and tables their size, so a changed cell in
    // a table of the same size goes unnoticed.
    QStringList out;
    // The search goes through all levels, so controls on hidden inner pages count as well.
    for (QWidget* w : page->findChildren<QWidget*>()) {
        QString v;
        // None of these classes derives from another in the chain, so the order of the casts does
        // not matter. A QTableWidget is caught as a QTableView; a widget of no listed kind is left
        // out. A combo box with 3 entries showing "A" gives "3:A".
        if (auto* e = qobject_cast<QLineEdit*>(w)) v = e->text();
        else if (auto* c = qobject_cast<QComboBox*>(w)) v = QString("%1:%2").arg(c->count()).arg(c->currentText());
        else if (auto* t = qobject_cast<QTreeWidget*>(w)) v = QString::number(t->topLevelItemCount());
        else if (auto* l = qobject_cast<QListWidget*>(w)) v = QString::number(l->count());
        else if (auto* g = qobject_cast<QTableView*>(w))
            v = QString("%1x%2").arg(g->model()->rowCount()).arg(g->model()->columnCount());
        else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) v = p->toPlainText();
        else if (auto* x = qobject_cast<QTextEdit*>(w)) v = x->toPlainText();
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) v = b->isChecked() ? "on" : "off";
        else if (auto* d = qobject_cast<QDateTimeEdit*>(w)) v = d->dateTime().toString(Qt::ISODate);
        else if (auto* tab = qobject_cast<QTabWidget*>(w)) v = QString::number(tab->currentIndex());
        else if (auto* lab = qobject_cast<QLabel*>(w)) v = lab->text();
        else continue;
        out << w->objectName() + "=" + v;
    }
    return out;
}

// Sends one wheel step directly to the bar, so the page has already changed when this returns. An
// angle of 120 is one notch of a common wheel; -120 moves towards the last tab and 120 towards the
// first.
void wheel(QTabBar* bar, int delta) {
    const QPointF at = bar->rect().center();
    QWheelEvent e(at, bar->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &e);
}

// A way a user changes the current page of a tab control, applied from its
// first page until it has had the chance to reach every page there is.
struct SwitchWay {
    const char* name;
    // A plain function pointer, so the lambdas below can capture nothing and must reach everything
    // through the tab control.
    void (*sweep)(QTabWidget* tabs);
};

// The caller selects the first tab before each sweep. The sweeps take kPageCount + 1 steps, 15 for
// 14 pages, which is more than any account has tabs, so a page that should be out of reach would
// be met if the way led there.
const SwitchWay kSwitchWays[] = {
    {"Ctrl+Tab",
     [](QTabWidget* tabs) {
         // The key goes to the current page, where the focus would be, and travels up to the tab
         // control. The receiver is looked up again for each press because the page changes.
         // Ctrl+Tab wraps from the last page to the first.
         for (int i = 0; i <= MainWindow::kPageCount; ++i)
             QTest::keyClick(tabs->currentWidget(), Qt::Key_Tab, Qt::ControlModifier);
     }},
    {"Ctrl+Shift+Tab",
     [](QTabWidget* tabs) {
         // Going backwards from the first page wraps to the last one at once.
         for (int i = 0; i <= MainWindow::kPageCount; ++i)
             QTest::keyClick(tabs->currentWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
     }},
    {"arrow keys on the tab bar",
     [](QTabWidget* tabs) {
         // Arrow keys do not wrap on a tab bar, so the sweep runs to the right end and then back.
         for (int i = 0; i <= MainWindow::kPageCount; ++i) QTest::keyClick(tabs->tabBar(), Qt::Key_Right);
         for (int i = 0; i <= MainWindow::kPageCount; ++i) QTest::keyClick(tabs->tabBar(), Qt::Key_Left);
     }},
    {"wheel over the tab bar",
     [](QTabWidget* tabs) {
         for (int i = 0; i <= MainWindow::kPageCount; ++i) wheel(tabs->tabBar(), -120);
         for (int i = 0; i <= MainWindow::kPageCount; ++i) wheel(tabs->tabBar(), 120);
     }},
    {"the tabs' accessibility press action",
     [](QTabWidget* tabs) {
         QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(tabs->tabBar());
         // ASSERT leaves only this lambda; the caller still compares the pages seen and goes on
         // with the next way.
         ASSERT_NE(bar, nullptr);
         // A tab bar can have accessible children that are not tabs, such as its scroll buttons,
         // so the role is checked before the press.
         for (int i = 0; i < bar->childCount(); ++i) {
             QAccessibleInterface* tab = bar->child(i);
             if (tab && tab->role() == QAccessible::PageTab && tab->actionInterface())
                 tab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
         }
     }},
    {"setCurrentIndex",
     [](QTabWidget* tabs) {
         // Starts at -1 and ends at kPageCount, one step outside the valid positions on both
         // sides. A switch to no page at all would put a null pointer among the pages seen and
         // fail the comparison.
         for (int i = -1; i <= MainWindow::kPageCount; ++i) tabs->setCurrentIndex(i);
     }},
};

// Runs every way of switching on the tab control; each must reach exactly
// the pages the user has, and no other.
void expect_every_way_reaches_exactly(QTabWidget* tabs, const std::set<QWidget*>& pages, const std::string& who) {
    for (const SwitchWay& way : kSwitchWays) {
        tabs->setCurrentIndex(0);
        // The starting page is entered by hand, because currentChanged is not sent for a page that
        // is already current.
        std::set<QWidget*> seen{tabs->currentWidget()};
        // The context object of the connection: its end at the close of each round disconnects the
        // lambda. It must be declared after seen, so that it goes first and the lambda never
        // writes to a set that is gone.
        QObject probe;
        QObject::connect(tabs, &QTabWidget::currentChanged, &probe, [&](int) { seen.insert(tabs->currentWidget()); });
        way.sweep(tabs);
        // Equality checks both directions: an own page that was missed fails just like a foreign
        // page that was reached.
        EXPECT_EQ(seen, pages) << who << ", " << way.name;
    }
}

}  // namespace

// Gives each test four accounts: a school without a unit (xuexiao), a school and a judge that each
// run one (dingdian, caipan), and a super user (chaoji). The helpers insert further rows directly
// into the tables, past the program's own pages.
class MainWindowTest : public AppFixture {
protected:
    static void SetUpTestSuite() { make_database("app_main_window"); }
    static void TearDownTestSuite() { drop_database(); }

    void SetUp() override {
        AppFixture::SetUp();
        settings_row();
        account("xuexiao", "pw", "1", u("实验小学"));
        account("dingdian", "pw", "1", u("第一小学"));
        account("caipan", "pw", "2", u("裁判组"));
        account("chaoji", "pw", "3", u("协会"));
        // A link is written as work unit, a bar and the user name, and must match the account rows
        // above. 无 stands for a unit that no account runs.
        unit(u("一号定点"), u("第一小学|dingdian"));
        unit(u("二号定点"), u("裁判组|caipan"));
        unit(u("三号定点"), u("无"));
        // The numbers 1 and 3 set the order: 3 counts as the newest and comes first on the notices
        // page.
        notice(1, u("旧通知"), u("旧内容"), u("协会"));
        notice(3, u("新通知"), u("新内容"), u("协会"));
    }

    void unit(const QString& name, const QString& linked) {
        insert_row(admin, "wq_dddw", {{"dwmc", name}, {"user2", linked}});
    }
    // The creation time matters to the order on the statistics page, and the enabled flag to which
    // pages list the category at all.
    void category(const QString& code, const QString& name, const QString& enabled, const QDateTime& created) {
        insert_row(admin, "wq_mxlb", {{"lbdm", code}, {"lbmc", name}, {"sfqy", enabled}, {"scrq", created}});
    }
    void venue(const QString& code, const QString& unit_name, const QString& takes_part, const QString& compulsory) {
        insert_row(admin, "wq_mxjsdw", {{"mxlb", code}, {"dddw", unit_name}, {"sfcy", takes_part}, {"qzcs", compulsory}});
    }

    // Has all 14 pages, so for this account a tab position equals the page number and the page
    // constants can be passed to setCurrentIndex directly.
    std::unique_ptr<MainWindow> super_user() {
        auto w = log_in("chaoji", "pw", 2);
        // EXPECT rather than ASSERT, since ASSERT can be used only in functions that return
        // nothing.
        EXPECT_TRUE(w->ready());
        return w;
    }
};

TEST_F(MainWindowTest, EachUserTypeSeesExactlyItsPagesWithCaptionGreetingAndAccountLabel) {
    // The label is compared whole, with its line break and the ten blanks in front of the second
    // line. That line appears only for an account that runs a unit.
    const QString unit_line = "\r\n" + QString(10, ' ') + u("定点单位");
    struct Case {
        const char* name;
        int type;
        std::vector<int> pages;
        QString greeting, account, unit;
    };
    const Case cases[] = {
        {"xuexiao", 0, {0, 1, 2, 8, 13}, u("实验小学 欢迎登录青少年Qelvant！"), u("帐户信息：单位用户"), ""},
        {"dingdian", 0, {0, 1, 2, 3, 5, 6, 8, 13}, u("第一小学 欢迎登录青少年Qelvant！"),
         u("帐户信息：单位用户") + unit_line, u("一号定点")},
        // a judge's pages do not depend on the unit the account runs
        {"caipan", 1, {0, 1, 6, 8, 13}, u("裁判组 欢迎登录青少年Qelvant！"), u("帐户信息：裁判用户") + unit_line,
         u("二号定点")},
        {"chaoji", 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, u("协会 欢迎登录青少年Qelvant！"),
         u("帐户信息：超级用户"), ""},
    };
    for (const Case& c : cases) {
        restart();
        auto w = log_in(c.name, "pw", c.type);
        ASSERT_TRUE(w->ready()) << c.name;
        EXPECT_TRUE(seams.messages.empty()) << c.name;
        EXPECT_EQ(visible_pages(*w), c.pages) << c.name;
        EXPECT_EQ(w->windowTitle(), u("青少年Qelvant1.0"));
        EXPECT_EQ(w->welcome_label->text(), c.greeting);
        EXPECT_EQ(w->account_info_label->text(), c.account) << c.name;
        EXPECT_EQ(g_user_designated_unit, c.unit) << c.name;
        EXPECT_EQ(w->size(), QSize(1024, 752));
        // Equal minimum and maximum sizes mean that the user cannot resize the window.
        EXPECT_EQ(w->minimumSize(), w->maximumSize());
        EXPECT_EQ(w->main_tab->currentIndex(), 0);
        QStringList captions, expected;
        // Goes over all tabs, hidden ones included. Equal lists therefore show that a page the
        // account lacks has no tab at all, not merely a hidden one.
        for (int i = 0; i < w->main_tab->count(); ++i) captions << w->main_tab->tabText(i);
        for (int page : c.pages) expected << kCaptions[page];
        EXPECT_EQ(captions, expected) << c.name;
        // the newest notice is selected and shown
        EXPECT_EQ(find<QListWidget>(w->notices_page, u("通知_列表框1"))->count(), 2);
        EXPECT_EQ(find<QListWidget>(w->notices_page, u("通知_列表框1"))->currentRow(), 0);
        EXPECT_TRUE(find<QPlainTextEdit>(w->notices_page, u("通知_编辑框1"))->toPlainText().contains(u("新内容")));
        EXPECT_EQ(find<QLabel>(w.get(), u("透明标签103"))->text(), u("软件版本：1.0"));
        auto* timer = find<QTimer>(w.get(), u("时钟1"));
        ASSERT_NE(timer, nullptr);
        // In milliseconds: one keep-alive tick every two minutes.
        EXPECT_EQ(timer->interval(), 120000);
        EXPECT_TRUE(timer->isActive());
    }
}

TEST_F(MainWindowTest, UnitUnlinkedBeforeTheNextStartHidesTheUnitPages) {
    // Done before the login, which reads the link. Without it the account loses pages 3, 5 and 6
    // and is left with the same five as a school that never ran a unit.
    admin.execute(db::Statement("update wq_dddw set user2=? where dwmc=?", {u("无"), u("一号定点")}));
    auto w = log_in("dingdian", "pw", 0);
    ASSERT_TRUE(w->ready());
    EXPECT_EQ(visible_pages(*w), (std::vector<int>{0, 1, 2, 8, 13}));
    EXPECT_EQ(w->account_info_label->text(), u("帐户信息：单位用户"));
}

// The hidden main window opens the dialog; the screen, not that window, gives
// its place. It asks for a title only, Esc leaves it open, and the window
// system's close still ends the program.
TEST_F(MainWindowTest, LoginDialogOpensCentredWithATitleOnlyAndTheWindowSystemsCloseEndsTheProgram) {
    // Must be registered before the window is built: the constructor of MainWindow opens the
    // dialog and waits in it, so these checks run inside that constructor.
    when_modal_opens<LoginDialog>([](LoginDialog& d) {
        EXPECT_EQ(d.size(), QSize(460, 314));
        EXPECT_EQ(d.geometry().center(), d.screen()->availableGeometry().center());
        Qt::WindowFlags flags = d.windowFlags();
        // The mask strips the hints and leaves only the kind of window.
        EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
        // CustomizeWindowHint turns the default title bar buttons off, so only the hints asked for
        // remain; the loop below checks that no button came back.
        EXPECT_TRUE(flags.testFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint));
        for (Qt::WindowType box : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                                   Qt::WindowMaximizeButtonHint, Qt::WindowSystemMenuHint})
            EXPECT_FALSE(flags.testFlag(box)) << box;
        // A plain QDialog closes on Esc, so staying visible is behaviour the dialog has to add
        // itself.
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_TRUE(d.isVisible());
        d.close();
    });
    MainWindow w;
    EXPECT_FALSE(w.ready());
    // The exit is recorded instead of ending the process, which lets the test look at the window
    // afterwards.
    EXPECT_EQ(seams.exit_codes, std::vector<int>{0});
    EXPECT_TRUE(ui::program_ending());
    EXPECT_EQ(w.centralWidget(), nullptr);
    // No page is built after an abandoned login, so main_tab is null and ready() has to be asked
    // before any page is used.
    EXPECT_EQ(w.main_tab, nullptr);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(g_user_name.isEmpty());
}

TEST_F(MainWindowTest, ExitButtonAndARefusedLoginShowNoPage) {
    // The exit button must lead to the same end as the window system's close: code 0 and no pages.
    when_modal_opens<LoginDialog>([](LoginDialog& d) { click(find<QPushButton>(&d, u("超级按钮3"))); });
    MainWindow left;
    EXPECT_FALSE(left.ready());
    EXPECT_EQ(seams.exit_codes, std::vector<int>{0});
    EXPECT_EQ(left.centralWidget(), nullptr);

    restart();
    auto refused = log_in("xuexiao", "wrong", 0);
    EXPECT_EQ(seams.message_texts(), QStringList{u("用户名或密码错误!")});
    // log_in() hands back a window even after a refusal; callers tell the two apart by ready().
    EXPECT_FALSE(refused->ready());
    EXPECT_EQ(refused->centralWidget(), nullptr);
}

TEST_F(MainWindowTest, TheCheckInSheetExportReportsItsFinalCountOnTheStatisticsPage) {
    auto w = super_user();
    // Needed before the comparison below, which two null pointers would pass.
    ASSERT_NE(w->print_reports_page->export_progress_label(), nullptr);
    // Compares addresses, not texts: both pages must hold the very same label, or the count would
    // be written where nobody sees it.
    EXPECT_EQ(w->print_reports_page->export_progress_label(), w->score_statistics_page->export_progress_label);
    EXPECT_EQ(w->print_reports_page->export_progress_label()->objectName(), "ExportProgressLabel");
}

TEST_F(MainWindowTest, BuildingTheWindowRunsNoPageLoader) {
    category("A", u("甲类"), "Y", QDateTime(QDate(2026, 1, 1), QTime()));
    // A leftover that the score entry loader would reset, as the next test shows. If it survives
    // and the category list stays empty although category A exists, the loader did not run.
    ScoreEntryPage::filters.g_score_entry_filter_item = db::Condition::equals("mxxm", "X1");
    auto w = super_user();
    EXPECT_EQ(ScoreEntryPage::filters.g_score_entry_filter_item, db::Condition::equals("mxxm", "X1"));
    EXPECT_EQ(w->score_entry_page->category_list->topLevelItemCount(), 0);
}

TEST_F(MainWindowTest, EnteringScoreEntryResetsItsFiltersListsAndGrid) {
    // B is created before A, and C is switched off. Score entry must list A and then B, so it does
    // not go by creation date, and it leaves C out.
    category("B", u("乙类"), "Y", QDateTime(QDate(2026, 2, 1), QTime()));
    category("A", u("甲类"), "Y", QDateTime(QDate(2026, 3, 1), QTime()));
    category("C", u("停用"), "N", QDateTime(QDate(2026, 1, 1), QTime()));
    auto w = super_user();
    ScoreEntryPage& page = *w->score_entry_page;
    w->main_tab->setCurrentIndex(MainWindow::kScoreEntryPage);
    ASSERT_EQ(page.category_list->topLevelItemCount(), 2);
    EXPECT_EQ(page.category_list->topLevelItem(0)->text(0), "A");
    EXPECT_EQ(page.category_list->topLevelItem(0)->text(1), u("甲类"));

    // a user's choices on the page
    controls::add_row(page.item_list, {"X1", u("项目")});
    controls::add_row(page.group_list, {u("小学")});
    page.school_combo->addItem(u("实验小学"));
    page.sort_combo->addItem(u("排序"));
    page.grid->setRowCount(6);
    page.grid->setColumnCount(3);
    controls::cell_at(page.grid, 3, 1)->setText("9.5");
    page.entry_mode_label->setText(u("（录入方式：竞赛录入）"));
    // The filters are static members, so they are set here without any click and would stay set
    // for the next window too.
    ScoreEntryPage::filters.g_score_entry_filter_category = db::Condition::equals("lbdm", "A");
    ScoreEntryPage::filters.g_score_entry_filter_item = db::Condition::equals("mxxm", "X1");
    ScoreEntryPage::filters.g_score_entry_filter_group = db::Condition::equals("zb", 1);
    ScoreEntryPage::filters.g_score_entry_filter_school = db::Condition::equals("yhm", "xuexiao");
    ScoreEntryPage::filters.g_score_entry_filter_sex = db::Condition::equals("xb", u("男"));

    // The detour is needed: selecting the page that is already current sends no change signal, so
    // the loader would not run a second time.
    w->main_tab->setCurrentIndex(MainWindow::kNoticesPage);
    w->main_tab->setCurrentIndex(MainWindow::kScoreEntryPage);
    EXPECT_EQ(page.category_list->topLevelItemCount(), 2);
    EXPECT_EQ(page.item_list->topLevelItemCount(), 0);
    EXPECT_EQ(page.group_list->topLevelItemCount(), 0);
    EXPECT_EQ(page.school_combo->count(), 0);
    EXPECT_EQ(page.sort_combo->count(), 0);
    // One row stays, not none, and the grid must also have lost its old text.
    EXPECT_EQ(page.grid->rowCount(), 1);
    EXPECT_EQ(cell_text(page.grid, 0, 1), "");
    EXPECT_EQ(page.entry_mode_label->text(), "");
    for (const db::Condition* c : {&ScoreEntryPage::filters.g_score_entry_filter_category, &ScoreEntryPage::filters.g_score_entry_filter_item,
                                   &ScoreEntryPage::filters.g_score_entry_filter_group, &ScoreEntryPage::filters.g_score_entry_filter_school, &ScoreEntryPage::filters.g_score_entry_filter_sex})
        EXPECT_EQ(c->sql(), " 1=1 ");
}

TEST_F(MainWindowTest, EnteringScoreStatisticsResetsItsPageButKeepsTheUnitChoice) {
    // The same three categories as in the score entry test, with another result: here C, B, A, by
    // the dates January, February, March, and the disabled C is included.
    category("B", u("乙类"), "Y", QDateTime(QDate(2026, 2, 1), QTime()));
    category("A", u("甲类"), "Y", QDateTime(QDate(2026, 3, 1), QTime()));
    category("C", u("停用"), "N", QDateTime(QDate(2026, 1, 1), QTime()));
    auto w = super_user();
    ScoreStatisticsPage& page = *w->score_statistics_page;
    w->main_tab->setCurrentIndex(MainWindow::kScoreStatisticsPage);
    // every category, by creation date
    ASSERT_EQ(page.category_list->topLevelItemCount(), 3);
    EXPECT_EQ(page.category_list->topLevelItem(0)->text(0), "C");
    EXPECT_EQ(page.category_list->topLevelItem(2)->text(0), "A");

    controls::add_row(page.item_list, {"X1", u("项目")});
    controls::add_row(page.group_list, {u("小学")});
    page.school_combo->addItem(u("实验小学"));
    // The unit box is the one list that must keep its entry on coming back.
    page.unit_combo->addItem(u("一号定点"));
    page.individual_grid->setRowCount(4);
    page.team_grid->setRowCount(7);
    // Left on the second results page, so that the return to the first can be seen.
    page.results_tab->setCurrentIndex(1);
    ScoreStatisticsPage::filters.g_score_stats_filter_category = db::Condition::equals("lbdm", "A");
    // Only the entries of the unit box stay; the filter for the unit is reset with all the others.
    ScoreStatisticsPage::filters.g_score_stats_filter_unit = db::Condition::equals("dddw", u("一号定点"));
    ScoreStatisticsPage::filters.g_score_stats_filter_sex = db::Condition::equals("xb", u("女"));

    w->main_tab->setCurrentIndex(MainWindow::kItemManagementPage);
    w->main_tab->setCurrentIndex(MainWindow::kScoreStatisticsPage);
    EXPECT_EQ(page.category_list->topLevelItemCount(), 3);
    EXPECT_EQ(page.item_list->topLevelItemCount(), 0);
    EXPECT_EQ(page.group_list->topLevelItemCount(), 0);
    EXPECT_EQ(page.school_combo->count(), 0);
    // Still the entry added by hand, while the school box above is empty.
    EXPECT_EQ(page.unit_combo->count(), 1);
    EXPECT_EQ(page.individual_grid->rowCount(), 1);
    EXPECT_EQ(page.team_grid->rowCount(), 1);
    EXPECT_EQ(page.results_tab->currentIndex(), 0);
    for (const db::Condition* c : {&ScoreStatisticsPage::filters.g_score_stats_filter_category, &ScoreStatisticsPage::filters.g_score_stats_filter_item,
                                   &ScoreStatisticsPage::filters.g_score_stats_filter_group, &ScoreStatisticsPage::filters.g_score_stats_filter_unit,
                                   &ScoreStatisticsPage::filters.g_score_stats_filter_school, &ScoreStatisticsPage::filters.g_score_stats_filter_sex})
        EXPECT_EQ(c->sql(), " 1=1 ");
}

TEST_F(MainWindowTest, ComingBackToTheNoticesReloadsTheTitlesAndKeepsTheText) {
    auto w = super_user();
    auto* list = find<QListWidget>(w->notices_page, u("通知_列表框1"));
    auto* box = find<QPlainTextEdit>(w->notices_page, u("通知_编辑框1"));
    const QString shown = box->toPlainText();
    ASSERT_TRUE(shown.contains(u("新内容")));
    // Inserted behind the window's back, so only a fresh read on entry can show it. Number 8 is
    // the highest and therefore goes to the top, shown as number, dot and title.
    notice(8, u("后来的通知"));
    w->main_tab->setCurrentIndex(MainWindow::kPersonalInfoPage);
    w->main_tab->setCurrentIndex(MainWindow::kNoticesPage);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), u("8.后来的通知"));
    // The reload selects nothing. The text box thus keeps the notice read before, number 3,
    // instead of jumping to the new one.
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_EQ(box->toPlainText(), shown);
}

TEST_F(MainWindowTest, PublicationPageShowsItsInnerPagesOrItsLink) {
    {
        auto w = super_user();
        ResultsPublicationPage& page = *w->results_publication_page;
        // Set before the page is entered, so that entry has something to put back to the first
        // inner page.
        page.inner_tab->setCurrentIndex(2);
        w->main_tab->setCurrentIndex(MainWindow::kResultsPublicationPage);
        // The window has not been shown, so isVisible() would be false for everything;
        // isVisibleTo() tells whether the control would appear together with its page.
        EXPECT_TRUE(page.inner_tab->isVisibleTo(&page));
        EXPECT_FALSE(page.publication_link->isVisibleTo(&page));
        EXPECT_EQ(page.inner_tab->currentIndex(), 0);
        EXPECT_EQ(page.inner_tab->tabText(0), u("个人成绩公布"));
        EXPECT_EQ(page.inner_tab->tabText(1), u("团体成绩公布"));
        EXPECT_EQ(page.inner_tab->tabText(2), u("优秀奖公布"));
    }
    // The third argument switches the page to a link and the fourth is its address. The first
    // window is already gone, and the restart and new login let the changed settings take effect.
    settings_row("Y", "Y", "https://example.org/results");
    restart();
    auto w = super_user();
    ResultsPublicationPage& page = *w->results_publication_page;
    w->main_tab->setCurrentIndex(MainWindow::kResultsPublicationPage);
    EXPECT_FALSE(page.inner_tab->isVisibleTo(&page));
    ASSERT_TRUE(page.publication_link->isVisibleTo(&page));
    EXPECT_EQ(page.publication_link->text(), u("成绩公布"));
    w->show();
    QTest::mouseClick(page.publication_link, Qt::LeftButton);
    // The button shows only its caption; the address it opens comes from the settings row.
    EXPECT_EQ(seams.opened_urls, QStringList{"https://example.org/results"});
}

TEST_F(MainWindowTest, PrintPageStartsOnItsFirstInnerPageWithTheNoticeList) {
    auto w = super_user();
    PrintReportsPage& page = *w->print_reports_page;
    w->main_tab->setCurrentIndex(MainWindow::kPrintReportsPage);
    // One row for all notices plus the two from the fixture. They run upwards here, 1 and then 3,
    // the reverse of the notices page.
    ASSERT_EQ(page.booklet_notice_list->topLevelItemCount(), 3);
    EXPECT_EQ(page.booklet_notice_list->topLevelItem(0)->text(1), u("全部"));
    EXPECT_EQ(page.booklet_notice_list->topLevelItem(1)->text(0), "1");
    EXPECT_EQ(page.booklet_notice_list->topLevelItem(2)->text(1), u("新通知"));

    // the check-in sheet page resets its conditions when entered
    PrintReportsPage::checkin_sheet_filters.g_checkin_sheet_filter_item = db::Condition::equals("mxxm", "X");
    PrintReportsPage::score_record_sheet_filters.g_score_record_sheet_filter_sex = db::Condition::equals("xb", u("男"));
    page.inner_tab->setCurrentIndex(2);
    EXPECT_TRUE(PrintReportsPage::checkin_sheet_filters.g_checkin_sheet_filter_item.is_empty());
    EXPECT_FALSE(PrintReportsPage::score_record_sheet_filters.g_score_record_sheet_filter_sex.is_empty());
    // Entry to the print page must throw this draft away and go back to the first inner page, not
    // only reload the list.
    page.booklet_text->setPlainText("draft");
    w->main_tab->setCurrentIndex(MainWindow::kNoticesPage);
    w->main_tab->setCurrentIndex(MainWindow::kPrintReportsPage);
    EXPECT_EQ(page.inner_tab->currentIndex(), 0);
    EXPECT_EQ(page.booklet_text->toPlainText(), "");
    EXPECT_EQ(page.booklet_notice_list->topLevelItemCount(), 3);
}

TEST_F(MainWindowTest, ReviewPageListsTheHostedCategoriesOfTheUsersUnits) {
    category("A", u("甲类"), "Y", QDateTime(QDate(2026, 1, 1), QTime()));
    category("B", u("乙类"), "Y", QDateTime(QDate(2026, 1, 1), QTime()));
    category("C", u("停用"), "N", QDateTime(QDate(2026, 1, 1), QTime()));
    category("D", u("丁类"), "Y", QDateTime(QDate(2026, 1, 1), QTime()));
    // The two flags take turns: B is only compulsory and A only takes part, yet both are listed,
    // so either flag at "Y" is enough. E has neither and must not appear.
    venue("B", u("一号定点"), "N", "Y");
    venue("A", u("一号定点"), "Y", "N");
    venue("C", u("一号定点"), "Y", "Y");  // not enabled
    venue("D", u("二号定点"), "Y", "N");
    venue("A", u("二号定点"), "Y", "N");  // once per hosting unit for the super user
    venue("E", u("三号定点"), "N", "N");

    // Keeps duplicates and order, since both are part of what is checked below.
    auto combo_texts = [](QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        return out;
    };
    {
        auto w = log_in("dingdian", "pw", 0);
        ASSERT_TRUE(w->ready());
        // Left over as if from an earlier visit; entry must clear it.
        CheckInReviewPage::state.g_school_user_names = QStringList{"x"};
        // The argument is a tab position. It fits here because this account's first four tabs are
        // pages 0 to 3; for a judge, position 3 would be page 8.
        w->main_tab->setCurrentIndex(MainWindow::kCheckInReviewPage);
        CheckInReviewPage* page = w->checkin_review_page;
        EXPECT_EQ(combo_texts(find<QComboBox>(page, u("组合框4"))), (QStringList{u("A.甲类"), u("B.乙类")}));
        EXPECT_TRUE(CheckInReviewPage::state.g_school_user_names.isEmpty());
        EXPECT_EQ(CheckInReviewPage::state.g_review_grid_row, 0);
        EXPECT_FALSE(find<QPushButton>(page, u("按钮21"))->isEnabled());
        EXPECT_FALSE(find<QPushButton>(page, u("按钮23"))->isEnabled());
    }
    restart();
    auto w = super_user();
    w->main_tab->setCurrentIndex(MainWindow::kCheckInReviewPage);
    // The super user sees the venues of all units: A from the first and the second unit, B from
    // the first, D from the second. They come out by code, although the rows were inserted in
    // another order.
    EXPECT_EQ(combo_texts(find<QComboBox>(w->checkin_review_page, u("组合框4"))),
              (QStringList{u("A.甲类"), u("A.甲类"), u("B.乙类"), u("D.丁类")}));
}

TEST_F(MainWindowTest, AccountAndItemPagesAreEmptiedOnEntry) {
    auto w = super_user();
    // Text and a list row are planted before either page has been entered, so the first entry
    // already has something to clear.
    w->account_management_page->search_box->setText("abc");
    controls::add_row(w->item_management_page->item_list, {"X", "Y"});
    w->main_tab->setCurrentIndex(MainWindow::kAccountManagementPage);
    EXPECT_EQ(w->account_management_page->search_box->text(), "");
    w->main_tab->setCurrentIndex(MainWindow::kItemManagementPage);
    EXPECT_EQ(w->item_management_page->item_list->topLevelItemCount(), 0);
}

// The keep-alive tick stays silent; each page entry that reads says once
// that the server cannot be reached.
TEST_F(MainWindowTest, ServerGoneAfterLoginLeavesEveryPageEmptyWithOneMessageAnEntry) {
    category("A", u("甲类"), "Y", QDateTime(QDate(2026, 1, 1), QTime()));
    auto w = super_user();
    // Closed after the login, so the window and its notices are already there and only later reads
    // fail.
    g_db.close();
    w->on_keep_alive_tick();
    EXPECT_TRUE(seams.messages.empty());
    // Starts at page 12, leaving out the website page, and goes down to 0. The notices page,
    // current since the login, is thus left first and entered again at the end.
    for (int i = MainWindow::kPageCount - 2; i >= 0; --i) {
        seams.messages.clear();
        w->main_tab->setCurrentIndex(i);
        const QStringList said = seams.message_texts();
        // A page that reads nothing stays silent; one that reads says it exactly once, even if its
        // loader needs several queries.
        EXPECT_TRUE(said.isEmpty() || said == QStringList{u("无法连接到数据库服务器，请稍后重试。")}) << i;
        if (i == MainWindow::kScoreEntryPage) {
            // Without this page, known to read, the loop would also pass if no page ever reported
            // the lost server.
            EXPECT_EQ(said.size(), 1);
        }
    }
    EXPECT_EQ(w->score_entry_page->category_list->topLevelItemCount(), 0);
    EXPECT_EQ(w->score_statistics_page->category_list->topLevelItemCount(), 0);
    EXPECT_EQ(find<QComboBox>(w->checkin_review_page, u("组合框4"))->count(), 0);
    // Two notices were listed after the login, so a failed reload empties the list instead of
    // leaving old titles in it.
    EXPECT_EQ(find<QListWidget>(w->notices_page, u("通知_列表框1"))->count(), 0);
    // the booklet list keeps only its row for all notices
    EXPECT_EQ(w->print_reports_page->booklet_notice_list->topLevelItemCount(), 1);
}

// Whatever way a user switches pages (keyboard, wheel, accessibility, the tab
// control itself), a page of MainTabControl that the user does not have never
// becomes current and its loader never runs; the same holds for the own
// unit's inner page of the personal-information page.
TEST_F(MainWindowTest, NoWayOfSwitchingReachesAPageTheUserDoesNotHave) {
    // One enabled category with a venue gives the loaders something to show; on empty tables a
    // loader that ran could look the same as one that did not.
    category("A", u("甲类"), "Y", QDateTime(QDate(2026, 1, 1), QTime()));
    venue("A", u("一号定点"), "Y", "N");
    struct Case {
        const char* name;
        int type;
        std::vector<int> pages;
        // Whether the inner page for the own unit is expected. It is false for the super user, who
        // has every main page but runs no unit.
        bool runs_unit;
    };
    const Case cases[] = {
        {"xuexiao", 0, {0, 1, 2, 8, 13}, false},
        {"dingdian", 0, {0, 1, 2, 3, 5, 6, 8, 13}, true},
        {"caipan", 1, {0, 1, 6, 8, 13}, true},
        {"chaoji", 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, false},
    };
    // The pages whose loaders show something on these data.
    const std::set<int> loading = {2, 3, 4, 5, 6, 7, 9, 10, 11, 12};
    for (const Case& c : cases) {
        restart();
        auto w = log_in(c.name, "pw", c.type);
        ASSERT_TRUE(w->ready()) << c.name;
        w->show();
        // In the order of the page numbers, since c.pages and loading index into it. The page
        // widgets exist for every account, even where they have no tab, so their content can be
        // read directly.
        QWidget* const page_of[MainWindow::kPageCount] = {
            w->notices_page, w->personal_info_page, w->registration_page, w->checkin_review_page,
            w->designated_units_page, w->print_reports_page, w->score_entry_page, w->score_statistics_page,
            w->results_publication_page, w->notice_management_page, w->account_management_page,
            w->item_management_page, w->rights_management_page, w->website_page};
        std::vector<QStringList> before;
        // Taken before the first switch; any later and a loader that had already run would be part
        // of the starting state.
        for (QWidget* page : page_of) before.push_back(content_of(page));
        std::set<QWidget*> own;
        for (int p : c.pages) own.insert(page_of[p]);

        EXPECT_EQ(visible_pages(*w), c.pages) << c.name;
        expect_every_way_reaches_exactly(w->main_tab, own, c.name);
        for (int p = 0; p < MainWindow::kPageCount; ++p) {
            if (!loading.count(p)) continue;
            // A page that is had must change and one that is not had must stay the same, so both
            // sides of the comparison below are needed.
            const bool has = own.count(page_of[p]) > 0;
            // Where the user has the page, its loader shows that a loader
            // run is seen; where not, nothing of the page changed.
            EXPECT_EQ(content_of(page_of[p]) != before[p], has) << c.name << ", page " << p;
        }

        // Selected by widget, which works for each account whatever the position of its tabs.
        w->main_tab->setCurrentWidget(w->personal_info_page);
        OwnDesignatedUnitSettings* box = w->personal_info_page->findChild<OwnDesignatedUnitSettings*>();
        ASSERT_NE(box, nullptr);
        // A snapshot of its own, taken after the main sweep and just before the inner one, so only
        // the inner switching is judged.
        const QStringList unit_page_before = content_of(box->unit_page);
        // The participant page is there for each account; the unit page is added only for dingdian
        // and caipan, who run a unit.
        std::set<QWidget*> inner{box->participant_page};
        if (c.runs_unit) inner.insert(box->unit_page);
        // The same sweeps with far fewer tabs, so their 15 steps go well past the end.
        expect_every_way_reaches_exactly(box->tabs, inner, std::string(c.name) + " on 个人信息");
        if (!c.runs_unit) {
            EXPECT_EQ(content_of(box->unit_page), unit_page_before) << c.name;
            // The category list must be empty outright, which also catches a loader that ran
            // before the snapshot was taken.
            EXPECT_EQ(box->own.categories->topLevelItemCount(), 0) << c.name;
        }
    }
}
