/*
 * Decides by date whether registration may change: both checks pass their global start and end
 * through one comparison, and a refusal has already shown its message when the caller gets false.
 */
#include "registration/registration_period.h"

#include "model/date_text.h"
#include "model/login_state.h"
#include "model/registration_context.h"
#include "platform/ui/seams.h"

#include <algorithm>

namespace registration {

namespace {

// An invalid date becomes the lower bound, so a missing start never blocks, while a missing end
// closes any period whose start is later than that bound.
QDateTime clamped(const QDateTime& value) {
    static const QDateTime first(QDate(100, 1, 1), QTime(0, 0));
    static const QDateTime last(QDate(9999, 12, 31), QTime(0, 0));
    if (!value.isValid()) return first;
    return std::clamp(value, first, last);
}

}  // namespace

bool period_open(const QDateTime& server_now, const QDateTime& start, const QDateTime& end) {
    // With today at midnight, a start of 5 May 08:00 opens only on 6 May, while an end of 5 May
    // 00:00 still admits all of 5 May.
    const QDateTime today = clamped(QDateTime(server_now.date(), QTime(0, 0)));
    return clamped(start) <= today && today <= clamped(end);
}

}  // namespace registration

bool check_system_registration_period() {
    if (registration::period_open(g_server_now, g_reg_open_time, g_reg_close_time)) return true;
    ui::show_message(QStringLiteral("请在") + model::format_date_cn(g_reg_open_time) + QStringLiteral("至") +
                     model::format_date_cn(g_reg_close_time) + QStringLiteral("间报名或修改！"));
    return false;
}

bool check_category_registration_period() {
    const model::RegistrationContext& c = g_registration_context;
    if (registration::period_open(g_server_now, c.g_category_reg_start, c.g_category_reg_end)) return true;
    ui::show_message(QStringLiteral("该竞赛类别报名日期：") + model::format_date_cn(c.g_category_reg_start) +
                     QStringLiteral("—") + model::format_date_cn(c.g_category_reg_end) +
                     QStringLiteral("，请在该时段报名或修改！"));
    return false;
}
