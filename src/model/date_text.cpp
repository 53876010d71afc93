#include "model/date_text.h"

#include "platform/db/value.h"

#include <charconv>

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
    // Built by hand: grids format this for every row of a large result.
    // Each part has room of its own: a year of at most 11 characters, the
    // month and the day of at most 2.
    char text[32];
    char* p = std::to_chars(text, text + 11, d.year()).ptr;
    *p++ = '-';
    p = std::to_chars(p, p + 2, d.month()).ptr;
    *p++ = '-';
    p = std::to_chars(p, p + 2, d.day()).ptr;
    return QString::fromLatin1(text, qsizetype(p - text));
}

QString format_date_cn(const QDateTime& value) {
    QDate d = date_or_null(value);
    return QStringLiteral("%1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day());
}

}  // namespace model
