/*
 * Uses the day 0100-01-01 as the missing date; is_null_date ignores the time.
 */
#include "platform/db/value.h"

namespace db {

QDateTime null_date_time() { return QDateTime(QDate(100, 1, 1), QTime(0, 0)); }

bool is_null_date(const QDateTime& value) { return !value.isValid() || value.date() == QDate(100, 1, 1); }

}  // namespace db
