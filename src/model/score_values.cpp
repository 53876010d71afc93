#include "model/score_values.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <string_view>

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
    if (!std::isfinite(f)) return QString::number(value, 'g', QLocale::FloatingPointShortest);
    char buf[128];
    // The exponent of the shortest digits decides the form: plain decimals
    // while they need no invented digits (up to nine integer digits, the most
    // a 4-byte real carries) and down to the seventh decimal place; beyond
    // that the exponent form, so 3.4e38 does not read as 39 digits.
    const auto scientific = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific);
    const std::string_view sci(buf, size_t(scientific.ptr - buf));
    const size_t e = sci.find('e') + 1;
    int exponent = 0;
    std::from_chars(sci.data() + e + (sci[e] == '+' ? 1 : 0), sci.data() + sci.size(), exponent);
    if (exponent < -7 || exponent >= 9) return QString::fromLatin1(sci.data(), qsizetype(sci.size()));
    const auto fixed = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed);
    return QString::fromLatin1(buf, int(fixed.ptr - buf));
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
