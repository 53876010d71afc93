#include "app/account_management_page.h"
#include "platform/ui/controls.h"
#include "app/main_window.h"
#include "app/notice_management_page.h"
#include "app/notices_page.h"
#include "app/personal_info_page.h"
#include "app/rights_management_page.h"
#include "app/website_page.h"
#include "awards/results_publication_page.h"
#include "catalogue/designated_units_page.h"
#include "catalogue/item_management_page.h"
#include "model/login_state.h"
#include "printing/print_reports_page.h"
#include "ranking/score_statistics_page.h"
#include "registration/registration_page.h"
#include "review/checkin_review_page.h"
#include "scoring/score_entry_page.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

// Nothing is cached between visits: every entry prepares the page afresh.
void MainWindow::on_main_tab_page_changed() {
    switch (main_tab->currentIndex()) {
    case kNoticesPage:
        notices_page->load_notice_titles();
        break;
    case kPersonalInfoPage:
        personal_info_page->load_personal_info_page();
        personal_info_page->load_own_designated_unit_settings();
        break;
    case kRegistrationPage:
        registration_page->load_registration_page();
        break;
    case kCheckInReviewPage:
        checkin_review_page->load_checkin_page();
        break;
    case kDesignatedUnitsPage:
        designated_units_page->clear_unit_form();
        designated_units_page->load_designated_unit_list();
        designated_units_page->load_region_combo();
        designated_units_page->setup_unit_schools_grid_header();
        break;
    case kPrintReportsPage:
        print_reports_page->show_first_inner_page();
        break;
    case kScoreEntryPage:
        enter_score_entry_page();
        break;
    case kScoreStatisticsPage:
        enter_score_statistics_page();
        break;
    case kResultsPublicationPage:
        enter_results_publication_page();
        break;
    case kNoticeManagementPage:
        notice_management_page->load_notice_management_list();
        break;
    case kAccountManagementPage:
        account_management_page->search_box->clear();
        account_management_page->load_school_account_list(db::Condition(), AccountManagementPage::kDefaultOrder);
        break;
    case kItemManagementPage:
        item_management_page->item_list->clear();
        item_management_page->load_item_management_page();
        break;
    case kRightsManagementPage:
        rights_management_page->load_rights_management_page();
        break;
    case kWebsitePage:
        website_page->show_website(g_connection_settings.website_url);
        break;
    default:
        break;
    }
}

void MainWindow::enter_score_entry_page() {
    ScoreEntryPage& page = *score_entry_page;
    reset_score_entry_filters();
    for (QTreeWidget* list : {page.category_list, page.item_list, page.group_list}) list->clear();
    page.school_combo->clear();
    page.sort_combo->clear();
    controls::clear_grid(page.grid);
    page.entry_mode_label->clear();
    page.load_score_entry_page();
}

void MainWindow::enter_score_statistics_page() {
    ScoreStatisticsPage& page = *score_statistics_page;
    reset_score_stats_filters();
    for (QTreeWidget* list : {page.category_list, page.item_list, page.group_list}) list->clear();
    page.school_combo->clear();
    controls::clear_grid(page.individual_grid);
    controls::clear_grid(page.team_grid);
    page.results_tab->setCurrentIndex(0);
    page.load_score_statistics_page();
}

void MainWindow::enter_results_publication_page() {
    ResultsPublicationPage& page = *results_publication_page;
    bool own_pages = g_publication_url.isEmpty();
    page.inner_tab->setVisible(own_pages);
    page.publication_link->setVisible(!own_pages);
    if (own_pages) page.inner_tab->setCurrentIndex(0);
}
