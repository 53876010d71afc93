#include "model/date_text.h"

#include "platform/db/value.h"

namespace model {

namespace {
QDate date_or_null(const QDateTime& value) {
    return value.isValid() ? value.date() : db::null_date_time().date();
}
}  // namespace

QString format_date_ymd(const QDateTime& value) { return format_date_ymd(date_or_null(value)); }

QString format_date_ymd(const QDate& value) {
    QDate d = value.isValid() ? value : db::null_date_time().date();
    if (d == QDate(100, 1, 1)) return QString();
    return QString::number(d.year()) + u'-' + QString::number(d.month()) + u'-' + QString::number(d.day());
}

QString format_date_cn(const QDateTime& value) {
    QDate d = date_or_null(value);
    return QStringLiteral("%1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day());
}

}  // namespace model
