#pragma once

#include <QMainWindow>

#include <array>

class AccountManagementPage;
class CheckInReviewPage;
class DesignatedUnitsPage;
class ItemManagementPage;
class NoticeManagementPage;
class NoticesPage;
class PersonalInfoPage;
class PrintReportsPage;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTimer;
class RegistrationPage;
class ResultsPublicationPage;
class RightsManagementPage;
class ScoreEntryPage;
class ScoreStatisticsPage;
class WebsitePage;

// The start window. Its creation runs the login first; only a logged-in user
// ever sees a page, and which pages the user has is decided once, after the
// login. Closing it closes the database connection.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // The pages of MainTabControl, in their order. A user who has every page
    // finds each at this index; for others the pages they do not have are
    // not in the tab control at all, and the rest keep this order.
    enum Page {
        kNoticesPage = 0,
        kPersonalInfoPage,
        kRegistrationPage,
        kCheckInReviewPage,
        kDesignatedUnitsPage,
        kPrintReportsPage,
        kScoreEntryPage,
        kScoreStatisticsPage,
        kResultsPublicationPage,
        kNoticeManagementPage,
        kAccountManagementPage,
        kItemManagementPage,
        kRightsManagementPage,
        kWebsitePage,
        kPageCount
    };

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // False when the login did not succeed: nothing was built and the program
    // is ending.
    bool ready() const { return ready_; }

    QLabel* header_picture = nullptr;      // 图片框1
    QLabel* welcome_label = nullptr;       // WelcomeLabel (透明标签33)
    QLabel* account_info_label = nullptr;  // AccountInfoLabel (透明标签34)
    QTabWidget* main_tab = nullptr;        // MainTabControl (高级选择夹1)
    QTimer* keep_alive_timer = nullptr;    // 时钟1, KeepAliveTimer
    // HiddenQueryBox: holds the statement some handlers are about to run;
    // never shown, never read back.
    QLineEdit* hidden_query_box = nullptr;

    NoticesPage* notices_page = nullptr;
    PersonalInfoPage* personal_info_page = nullptr;
    RegistrationPage* registration_page = nullptr;
    CheckInReviewPage* checkin_review_page = nullptr;
    DesignatedUnitsPage* designated_units_page = nullptr;
    PrintReportsPage* print_reports_page = nullptr;
    ScoreEntryPage* score_entry_page = nullptr;
    ScoreStatisticsPage* score_statistics_page = nullptr;
    ResultsPublicationPage* results_publication_page = nullptr;
    NoticeManagementPage* notice_management_page = nullptr;
    AccountManagementPage* account_management_page = nullptr;
    ItemManagementPage* item_management_page = nullptr;
    RightsManagementPage* rights_management_page = nullptr;
    WebsitePage* website_page = nullptr;

    void on_keep_alive_tick();
    // Prepares the page that has just become current.
    void on_main_tab_page_changed();
    // The page at an index of MainTabControl; kPageCount for none.
    Page page_at(int index) const;

private:
    void on_main_window_created();
    void on_main_window_destroyed();
    void build_window();
    void find_own_designated_unit();
    void remove_pages_by_user_type();

    bool ready_ = false;
    std::array<QWidget*, kPageCount> pages_{};
};
