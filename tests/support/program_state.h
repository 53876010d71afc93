#pragma once

// Every value the program keeps across windows, set back as at program start.
// Header only: the tests that use it link qelvant_app. A page that keeps its
// state in a static struct adds that struct here, so every fixture resets it.

#include "app/account_management_page.h"
#include "app/notice_management_page.h"
#include "catalogue/designated_units_page.h"
#include "catalogue/item_management_page.h"
#include "model/login_state.h"
#include "model/registration_context.h"
#include "platform/db/session.h"
#include "printing/print_reports_page.h"
#include "ranking/data_statistics_page.h"
#include "ranking/score_statistics_page.h"
#include "registration/registration_page.h"
#include "review/checkin_review_page.h"
#include "scoring/score_entry_page.h"

namespace testing_support {

// The login state and every page's state struct as at program start, the
// connection closed.
inline void reset_program_state() {
    g_db.close();
    model::login_state = {};
    ScoreEntryPage::filters = {};
    ItemManagementPage::item_form = {};
    ScoreEntryPage::state = {};
    ScoreStatisticsPage::filters = {};
    ScoreStatisticsPage::state = {};
    DataStatisticsPage::state = {};
    PrintReportsPage::checkin_sheet_filters = {};
    PrintReportsPage::score_record_sheet_filters = {};
    PrintReportsPage::checkin_sheet_state = {};
    PrintReportsPage::score_record_sheet_state = {};
    PrintReportsPage::booklet_state = {};
    CheckInReviewPage::state = {};
    DesignatedUnitsPage::unit_form = {};
    AccountManagementPage::state = {};
    NoticeManagementPage::state = {};
    g_registration_context = {};
    RegistrationPage::state = {};
}

}  // namespace testing_support
