#pragma once

#include <QDateTime>

// Whether a school may change its registration now. Today is the date part of
// the server time read at start (g_server_now); the periods keep the time of
// day they were stored with.
namespace registration {

// Today (cut to midnight) within [start, end], both ends included; all three
// clamped to 1 January 100 .. 31 December 9999 first.
bool period_open(const QDateTime& server_now, const QDateTime& start, const QDateTime& end);

}  // namespace registration

// The system-wide period (bmkqsj..bmgbsj of the settings row): true when
// open, otherwise it shows "请在…至…间报名或修改！" and gives false.
bool check_system_registration_period();
// The chosen category's period of the registration context: true when open,
// otherwise it shows "该竞赛类别报名日期：…—…，请在该时段报名或修改！".
bool check_category_registration_period();
