#include "app/account_management_page.h"
#include "app/main_window.h"
#include "app/notice_management_page.h"
#include "app/notices_page.h"
#include "app/personal_info_page.h"
#include "app/rights_management_page.h"
#include "app/website_page.h"
#include "model/login_state.h"
#include "awards/results_publication_page.h"
#include "catalogue/designated_units_page.h"
#include "catalogue/item_management_page.h"
#include "printing/print_reports_page.h"
#include "ranking/score_statistics_page.h"
#include "registration/registration_page.h"
#include "review/checkin_review_page.h"
#include "scoring/score_entry_page.h"
#include "platform/ui/unreachable_server.h"

#include <QTabWidget>

// Nothing is cached between visits: every entry prepares the page afresh,
// and each page knows what its entry does. Only the pages the user has are
// in the tab control, so only their loaders can run here. An entry whose
// reads could not reach the server says so once, however many of them
// failed; an entry that reads nothing says nothing.
void MainWindow::on_main_tab_page_changed() {
    const quint64 statements_before = g_db.statement_count();
    switch (page_at(main_tab->currentIndex())) {
    case kNoticesPage: notices_page->enter_page(); break;
    case kPersonalInfoPage: personal_info_page->enter_page(); break;
    case kRegistrationPage: registration_page->enter_page(); break;
    case kCheckInReviewPage: checkin_review_page->enter_page(); break;
    case kDesignatedUnitsPage: designated_units_page->enter_page(); break;
    case kPrintReportsPage: print_reports_page->enter_page(); break;
    case kScoreEntryPage: score_entry_page->enter_page(); break;
    case kScoreStatisticsPage: score_statistics_page->enter_page(); break;
    case kResultsPublicationPage: results_publication_page->enter_page(); break;
    case kNoticeManagementPage: notice_management_page->enter_page(); break;
    case kAccountManagementPage: account_management_page->enter_page(); break;
    case kItemManagementPage: item_management_page->enter_page(); break;
    case kRightsManagementPage: rights_management_page->enter_page(); break;
    case kWebsitePage: website_page->enter_page(); break;
    default: break;
    }
    if (g_db.statement_count() != statements_before) ui::show_if_unreachable(g_db, this);
}
