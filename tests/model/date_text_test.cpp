/*
 * Runs one table of dates through both formatters, the plain year-month-day text and the Chinese
 * one. Neither pads months or days with zeros, and they part only at the null date, 1 January 100:
 * the first gives an empty text, the second still spells it out.
 */
#include "model/date_text.h"

#include "platform/db/value.h"

#include <gtest/gtest.h>

using model::format_date_cn;
using model::format_date_ymd;

namespace {
// Time defaults to midnight, since most cases depend on the date alone.
QDateTime at(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0) {
    return QDateTime(QDate(y, m, d), QTime(hh, mm, ss));
}
}  // namespace

TEST(DateText, YmdAndChineseForms) {
    struct Case {
        QDateTime value;
        const char* ymd;
        const char* cn;
    } cases[] = {
        {at(2014, 5, 1, 10, 20, 30), "2014-5-1", "2014年5月1日"},
        {at(2013, 12, 31), "2013-12-31", "2013年12月31日"},
        {at(2000, 10, 9), "2000-10-9", "2000年10月9日"},
        {at(2010, 1, 1), "2010-1-1", "2010年1月1日"},
        // Only 1 January of the year 100 is hidden, at any time of that day.
        {db::null_date_time(), "", "100年1月1日"},
        {at(100, 1, 1, 23, 59, 59), "", "100年1月1日"},
        {at(100, 1, 2), "100-1-2", "100年1月2日"},
        {at(100, 1, 11), "100-1-11", "100年1月11日"},
        {at(100, 11, 1), "100-11-1", "100年11月1日"},
        {at(1000, 1, 1), "1000-1-1", "1000年1月1日"},
        {at(2100, 1, 1), "2100-1-1", "2100年1月1日"},
        // A value that holds no date reads like the null date.
        {QDateTime(), "", "100年1月1日"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(format_date_ymd(c.value), QString::fromUtf8(c.ymd));
        // The Chinese form gets the date rebuilt at midnight, so the case at 23:59:59 tries a late
        // time on the first formatter only.
        EXPECT_EQ(format_date_cn(QDateTime(c.value.date(), QTime(0, 0))), QString::fromUtf8(c.cn));
    }
    // Keeps the constant in step with what the formatter really returns.
    EXPECT_EQ(model::kNullDateCn, format_date_cn(db::null_date_time()));
}
