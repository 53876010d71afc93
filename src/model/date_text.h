#pragma once

#include <QDateTime>
#include <QString>

namespace model {

// "2014-5-1": year, month and day without leading zeros; the time of day is
// ignored. The null date (1 January of the year 100, at any time of day) and
// a value that holds no date give empty text.
QString format_date_ymd(const QDateTime& value);
QString format_date_ymd(const QDate& value);

// "2014年5月1日", without leading zeros; the time of day is ignored. The null
// date is not hidden: it gives "100年1月1日", and so does a value that holds
// no date. Callers that show an unset date as empty compare with
// kNullDateCn themselves.
QString format_date_cn(const QDateTime& value);

inline const QString kNullDateCn = QStringLiteral("100年1月1日");

}  // namespace model
