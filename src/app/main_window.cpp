/*
 * Runs the login first, then builds the window with its fourteen pages, and last takes away the
 * tabs that the account's user type does not have. Only when all this is done is the tab-change
 * signal connected, so set-up loads nothing but the first notice view. The array pages_ keeps
 * every page under its Page value even after its tab is gone, and page_at uses it to turn a
 * shifted tab index back into a page. The flag ready_ is set at the very end and decides whether
 * the destructor closes the database connection.
 */
#include "app/main_window.h"

#include "app/account_management_page.h"
#include "platform/ui/controls.h"
#include "app/login_dialog.h"
#include "app/notice_management_page.h"
#include "app/notices_page.h"
#include "app/personal_info_page.h"
#include "app/rights_management_page.h"
#include "app/website_page.h"
#include "awards/results_publication_page.h"
#include "awards/score_statistics_outputs.h"
#include "catalogue/designated_units_page.h"
#include "catalogue/item_management_page.h"
#include "model/code_tables.h"
#include "model/login_state.h"
#include "platform/ui/seams.h"
#include "platform/ui/window_frame.h"
#include "printing/print_reports_page.h"
#include "ranking/score_statistics_page.h"
#include "registration/registration_page.h"
#include "review/checkin_review_page.h"
#include "scoring/score_entry_page.h"

#include <QLabel>
#include <QTabWidget>
#include <QLineEdit>
#include <QTimer>

using controls::label;
using controls::place;

// The login runs inside the constructor, so construction returns only after the user has logged in
// or given up. With ready() false afterwards, the widget and page pointers are still null.
MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName("MainWindow");
    on_main_window_created();
}

MainWindow::~MainWindow() { on_main_window_destroyed(); }

void MainWindow::on_main_window_created() {
    {
        // The inner block destroys the login dialog before the main window is built. The ending
        // state is tested on both sides of exec: a program already ending opens no modal loop, and
        // one that began to end during the login builds no window.
        LoginDialog login(this);
        if (!ui::program_ending()) login.exec();
        if (ui::program_ending()) return;
        // Leaving the dialog without a login ends the program with exit code 0. ready_ stays
        // false, so the destructor does not touch the connection.
        if (!login.logged_in()) {
            ui::end_program(0);
            return;
        }
    }

    // Has to come first: it creates the timer, the labels and the tab control that the following
    // steps use.
    build_window();
    // 120000 milliseconds, so a statement goes to the server every two minutes even when the user
    // does nothing.
    keep_alive_timer->setInterval(120000);
    connect(keep_alive_timer, &QTimer::timeout, this, &MainWindow::on_keep_alive_tick);
    keep_alive_timer->start();

    // The unit must be known before the tabs are removed, because a school account that runs a
    // unit keeps more pages than one that does not.
    find_own_designated_unit();
    remove_pages_by_user_type();

    const QString type_name = model::user_type::name_of(g_user_type);
    setWindowTitle(g_title_prefix + QStringLiteral("Qelvant") + g_program_version);
    welcome_label->setText(g_user_work_unit + QStringLiteral(" 欢迎登录") + g_title_prefix + QStringLiteral("Qelvant！"));
    QString account = QStringLiteral("帐户信息：") + type_name;
    // The ten blanks put the second line roughly under the type name: the heading above it is five
    // full-width characters, each about two blanks wide.
    if (!g_user_designated_unit.isEmpty()) account += QStringLiteral("\r\n") + QString(10, ' ') + QStringLiteral("定点单位");
    account_info_label->setText(account);

    // The character-set statement that follows a login goes to the server
    // with the first notice reads.
    notices_page->show_newest_notice({"set names 'gbk' "});
    // A Page value serves as a tab index here. That holds because the notices page comes first and
    // is in none of the removal lists; for later pages the two can differ.
    main_tab->setCurrentIndex(kNoticesPage);

    // Only now do page changes load pages: building and removing pages above
    // must not run the switch.
    connect(main_tab, &QTabWidget::currentChanged, this, &MainWindow::on_main_tab_page_changed);
    ready_ = true;
}

void MainWindow::build_window() {
    // CustomizeWindowHint drops the default title bar buttons, so only those listed appear. There
    // is no maximise button, in keeping with the fixed size set next.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(1024, 752);
    ui::centre_on_screen(this);

    auto* central = new QWidget(this);
    central->setObjectName("MainWindowClient");
    setCentralWidget(central);

    // Made before its siblings because Qt stacks later children on top: the two labels lie over
    // the picture, and the tab control, starting at y 48, covers its last 5 pixels.
    header_picture = place<QLabel>(central, QStringLiteral("图片框1"), 0, 0, 1032, 53);
    header_picture->setAutoFillBackground(true);
    header_picture->setStyleSheet(QStringLiteral("background-color: #1f5fa8;"));
    // The timer is a child of the picture, so it is deleted together with it.
    keep_alive_timer = new QTimer(header_picture);
    keep_alive_timer->setObjectName(QStringLiteral("时钟1"));
    welcome_label = label(central, QStringLiteral("透明标签33"), 64, 9, 760, 32, QString());
    account_info_label = label(central, QStringLiteral("透明标签34"), 848, 10, 168, 35, QString());
    for (QLabel* l : {welcome_label, account_info_label}) l->setStyleSheet(QStringLiteral("color: white;"));
    QFont greeting = welcome_label->font();
    greeting.setPointSize(14);
    greeting.setBold(true);
    welcome_label->setFont(greeting);

    main_tab = place<QTabWidget>(central, QStringLiteral("高级选择夹1"), 0, 48, 1024, 656);
    // The pages are created without a parent; addTab below hands them to the tab control, which
    // then owns them.
    notices_page = new NoticesPage;
    personal_info_page = new PersonalInfoPage;
    registration_page = new RegistrationPage;
    checkin_review_page = new CheckInReviewPage;
    designated_units_page = new DesignatedUnitsPage;
    print_reports_page = new PrintReportsPage;
    score_entry_page = new ScoreEntryPage;
    score_statistics_page = new ScoreStatisticsPage;
    // The award lists and result exports act on the statistics page's grids.
    new awards::ScoreStatisticsOutputs(score_statistics_page);
    // The check-in sheet export reports its final count on the statistics page.
    print_reports_page->set_export_progress_label(score_statistics_page->export_progress_label);
    results_publication_page = new ResultsPublicationPage;
    notice_management_page = new NoticeManagementPage;
    account_management_page = new AccountManagementPage;
    item_management_page = new ItemManagementPage;
    rights_management_page = new RightsManagementPage;
    website_page = new WebsitePage;
    // The rows must stand in the order of the Page enum, since a row's position becomes both its
    // tab index and its slot in pages_. The score entry page, for example, is row 6, the value of
    // kScoreEntryPage. A new page needs its enum value and its row at the same place.
    const std::pair<QWidget*, QString> pages[kPageCount] = {
        {notices_page, QStringLiteral("通知")},
        {personal_info_page, QStringLiteral("个人信息")},
        {registration_page, QStringLiteral("参赛报名")},
        {checkin_review_page, QStringLiteral("报到审核")},
        {designated_units_page, QStringLiteral("定点单位")},
        {print_reports_page, QStringLiteral("打印报表")},
        {score_entry_page, QStringLiteral("成绩录入")},
        {score_statistics_page, QStringLiteral("成绩统计")},
        {results_publication_page, QStringLiteral("成绩公布")},
        {notice_management_page, QStringLiteral("通知管理")},
        {account_management_page, QStringLiteral("帐户管理")},
        {item_management_page, QStringLiteral("项目管理")},
        {rights_management_page, QStringLiteral("权根管理")},
        {website_page, QStringLiteral("官方网站")},
    };
    for (int i = 0; i < kPageCount; ++i) {
        pages_[i] = pages[i].first;
        main_tab->addTab(pages[i].first, pages[i].second);
    }

    hidden_query_box = place<QLineEdit>(central, QStringLiteral("HiddenQueryBox"), 0, 0, 10, 10);
    hidden_query_box->hide();
    connect(checkin_review_page, &CheckInReviewPage::statement_about_to_run, hidden_query_box, &QLineEdit::setText);

    label(central, QStringLiteral("透明标签102"), 8, 706, 152, 16, QStringLiteral("Tovrena"));
    label(central, QStringLiteral("透明标签104"), 404, 706, 152, 16, QStringLiteral("联系电话："));
    label(central, QStringLiteral("透明标签103"), 936, 706, 80, 16, QStringLiteral("软件版本：") + model::kProgramVersion);
}

// The unit is found by the work unit and the user name joined with a bar: work unit A and user B
// look for "A|B" in user2. The joined text is bound as one parameter.
void MainWindow::find_own_designated_unit() {
    // A failed statement leaves the account running no unit.
    db::Rows unit = g_db.query(
        db::Statement("select dwmc from wq_dddw where user2=?", {g_user_work_unit + "|" + g_user_name}));
    if (unit.ok()) g_user_designated_unit = unit.text("dwmc");
}

// Works by exclusion: a user type that matches no branch keeps all fourteen pages. A school that
// runs a unit keeps eight, any other school five, and a judge five.
void MainWindow::remove_pages_by_user_type() {
    std::vector<int> hidden;
    // This narrower test must stay ahead of the plain school test, which would otherwise catch
    // these accounts too and take away check-in review, printing and score entry.
    if (g_user_type == model::user_type::kSchool && !g_user_designated_unit.isEmpty())
        hidden = {kDesignatedUnitsPage, kScoreStatisticsPage, kNoticeManagementPage, kAccountManagementPage,
                  kItemManagementPage, kRightsManagementPage};
    else if (g_user_type == model::user_type::kSchool)
        hidden = {kCheckInReviewPage, kDesignatedUnitsPage, kPrintReportsPage, kScoreEntryPage,
                  kScoreStatisticsPage, kNoticeManagementPage, kAccountManagementPage, kItemManagementPage,
                  kRightsManagementPage};
    else if (g_user_type == model::user_type::kJudge)
        hidden = {kRegistrationPage, kCheckInReviewPage, kDesignatedUnitsPage, kPrintReportsPage,
                  kScoreStatisticsPage, kNoticeManagementPage, kAccountManagementPage, kItemManagementPage,
                  kRightsManagementPage};
    // A hidden tab stays reachable (Ctrl+Tab, the wheel over the tab bar, the
    // tab's accessibility action), so the pages the user does not have leave
    // the tab control: no way of switching can make them current or run their
    // loaders. They stay alive, hidden and disabled, for the pages that use
    // their parts (the check-in export reports on the statistics page).
    for (int i : hidden) {
        // The tab is looked up by its widget because each removal shifts the ones behind it: once
        // page 4 is gone, page 7 sits at index 6. removeTab does not delete the page.
        main_tab->removeTab(main_tab->indexOf(pages_[i]));
        pages_[i]->setEnabled(false);
    }
}

// Compares widgets, not indexes, because removed tabs shift the rest. For a judge, tab 2 holds the
// score entry page, so the result is kScoreEntryPage, which is 6. An index outside the tab control
// gives a null widget and so kPageCount.
MainWindow::Page MainWindow::page_at(int index) const {
    QWidget* shown = main_tab->widget(index);
    for (int i = 0; i < kPageCount; ++i)
        if (shown && pages_[i] == shown) return Page(i);
    return kPageCount;
}

// The result is dropped: a failed tick shows no message, and the timer simply runs on to the next
// one.
void MainWindow::on_keep_alive_tick() { g_db.execute("set names 'gbk' "); }

// Closes the connection only if set-up ran to its end; after a refused or abandoned login it is
// left alone.
void MainWindow::on_main_window_destroyed() {
    if (ready_) g_db.close();
}
