#include "model/date_text.h"

#include "platform/db/value.h"

namespace model {

namespace {
QDate date_or_null(const QDateTime& value) {
    return value.isValid() ? value.date() : db::null_date_time().date();
}
}  // namespace

QString format_date_ymd(const QDateTime& value) {
    QDate d = date_or_null(value);
    QString text = QStringLiteral("%1-%2-%3").arg(d.year()).arg(d.month()).arg(d.day());
    return text == QLatin1String("100-1-1") ? QString() : text;
}

QString format_date_cn(const QDateTime& value) {
    QDate d = date_or_null(value);
    return QStringLiteral("%1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day());
}

}  // namespace model
