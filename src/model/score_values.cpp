#include "model/score_values.h"

#include <QLocale>

#include <charconv>
#include <cmath>

namespace model {

QStringList score_titles(const QString& title_text, int raw_count) {
    const qsizetype bar = title_text.indexOf(QLatin1Char('|'));
    QStringList titles;
    if (bar < 0) {
        titles = title_text.split(QLatin1Char(','));
        titles << QString();
    } else {
        titles = title_text.left(bar).split(QLatin1Char(','));
        titles << title_text.mid(bar + 1).split(QLatin1Char(','));
    }
    while (titles.size() < raw_count) titles << QStringLiteral("成绩%1").arg(titles.size() + 1);
    return titles;
}

QString score_text(double value) {
    const float f = float(value);
    char buf[128];
    auto r = std::isfinite(f) ? std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed)
                              : std::to_chars_result{buf, std::errc::value_too_large};
    if (r.ec != std::errc()) return QString::number(value, 'g', 17);
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

QString score_text(const db::Row& row, const QString& column) {
    return row.is_null(column) ? QString() : score_text(row.real(column));
}

std::optional<double> parse_number(const QString& text) {
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace model
