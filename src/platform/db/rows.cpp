#include "platform/db/rows.h"

#include "platform/db/session.h"

#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace db {

int Rows::index_of(const QString& column) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(column, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void RowCells::push_back(const std::vector<std::optional<QString>>& row) {
    if (rows_ == 0) {
        columns_ = int(row.size());
        ends_.reserve(reserved_rows_ * row.size());
        nulls_.reserve(reserved_rows_ * row.size());
    }
    for (int c = 0; c < columns_; ++c) {
        const bool null = size_t(c) >= row.size() || !row[size_t(c)];
        if (!null) {
            const QString& t = *row[size_t(c)];
            text_.insert(text_.end(), t.utf16(), t.utf16() + t.size());
        }
        ends_.push_back(text_.size());
        nulls_.push_back(null);
    }
    ++rows_;
}

void RowCells::set_column_count(int columns) {
    columns_ = std::max(columns, 0);
    ends_.reserve(reserved_rows_ * size_t(columns_));
    nulls_.reserve(reserved_rows_ * size_t(columns_));
}

void RowCells::add_null() { close_cell(true); }

void RowCells::add_gbk(const char* bytes, size_t size) {
    append_gbk(bytes, size, text_);
    close_cell(false);
}

void RowCells::end_row() {
    ++rows_;
    while (ends_.size() < rows_ * size_t(columns_)) add_null();
}

bool RowCells::is_null(size_t row, int column) const {
    return !inside(row, column) || nulls_[row * size_t(columns_) + size_t(column)];
}

QStringView RowCells::view(size_t row, int column) const {
    if (!inside(row, column)) return {};
    const size_t i = row * size_t(columns_) + size_t(column);
    const size_t begin = i == 0 ? 0 : ends_[i - 1];
    return QStringView(text_.data() + begin, qsizetype(ends_[i] - begin));
}

QString RowCells::text(size_t row, int column) const { return view(row, column).toString(); }

bool Row::is_null(int column) const { return index_ < 0 || rows_->cells_.is_null(size_t(index_), column); }

QString Row::text(int column) const { return text_view(column).toString(); }

QStringView Row::text_view(int column) const {
    return index_ < 0 ? QStringView() : rows_->cells_.view(size_t(index_), column);
}

qint64 Row::integer(int column) const { return Rows::to_integer(text(column)); }
double Row::real(int column) const { return Rows::to_real(text(column)); }
QDateTime Row::date_time(int column) const { return Rows::to_date_time(text(column)); }

bool Row::is_null(const QString& column) const { return is_null(rows_->index_of(column)); }
QString Row::text(const QString& column) const { return text(rows_->index_of(column)); }
qint64 Row::integer(const QString& column) const { return integer(rows_->index_of(column)); }
double Row::real(const QString& column) const { return real(rows_->index_of(column)); }
QDateTime Row::date_time(const QString& column) const { return date_time(rows_->index_of(column)); }
QDate Row::date(const QString& column) const { return date(rows_->index_of(column)); }

namespace {

// A text that is all a plain decimal number ("12.5", "-7", ".5", "3."),
// the form the server writes its numbers in: its value, read straight from
// the characters, as the expression below would read it. Nothing for any
// other text.
std::optional<double> plain_decimal(QStringView text) {
    char buf[64];
    if (text.isEmpty() || text.size() >= qsizetype(sizeof buf)) return std::nullopt;
    qsizetype i = 0;
    size_t n = 0;
    if (text[0] == u'+' || text[0] == u'-') {
        if (text[0] == u'-') buf[n++] = '-';
        ++i;
    }
    int before = 0, after = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            (point ? after : before)++;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
        buf[n++] = char(c);
    }
    if (before == 0 && after == 0) return std::nullopt;
    double d = 0;
    const auto r = std::from_chars(buf, buf + n, d);
    if (r.ec != std::errc() || r.ptr != buf + n) return std::nullopt;
    return d;
}

}  // namespace

double Rows::to_real(const QString& text) {
    if (std::optional<double> plain = plain_decimal(text)) return std::isfinite(*plain) ? *plain : 0;
    static const QRegularExpression number(QStringLiteral(R"(^\s*([+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?))"));
    auto m = number.match(text);
    if (!m.hasMatch()) return 0;
    bool ok = false;
    double d = m.captured(1).toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0;
}

qint64 Rows::to_integer(const QString& text) {
    // Integers, beyond a double's exact range too, are parsed as integers
    // directly; only other texts take the numeric-prefix reading.
    bool ok = false;
    qint64 exact = text.trimmed().toLongLong(&ok);
    if (ok) return exact;
    double d = std::trunc(to_real(text));
    if (d >= double(std::numeric_limits<qint64>::max())) return std::numeric_limits<qint64>::max();
    if (d <= double(std::numeric_limits<qint64>::min())) return std::numeric_limits<qint64>::min();
    return qint64(d);
}

namespace {

// The number the ASCII digits at text[*at] onwards spell, at most `most` of
// them, moving *at past them; how many there were in a row, in *count.
int digits(QStringView text, qsizetype* at, int most, int* count) {
    qsizetype end = *at;
    while (end < text.size() && text[end] >= u'0' && text[end] <= u'9') ++end;
    *count = int(end - *at);
    int value = 0;
    for (int i = 0; i < std::min(*count, most); ++i) value = value * 10 + (text[*at + i].unicode() - u'0');
    *at += std::min(*count, most);
    return value;
}

bool is_char(QStringView text, qsizetype at, char16_t c) { return at < text.size() && text[at] == c; }

struct DateParts {
    QDate date;
    QTime time;
};

// A date with an optional time of day at the start of the text:
// "y-M-d", then " h:m", ":s" and ".fraction" or none of them (a "T" may
// stand for the blank), with 1 to 4 digits of year and 1 or 2 of the
// others. Nothing for a text that starts with none, or whose date does not
// exist (zero dates and the like); a time of day that does not exist reads
// as 00:00. Texts of other characters than ASCII are read by the
// expression, which is what the hand reading follows.
std::optional<DateParts> date_parts(QStringView text) {
    for (QChar c : text) {
        if (c.unicode() < 0x80) continue;
        static const QRegularExpression form(
            QStringLiteral(R"(^\s*(\d{1,4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.(\d+))?)?)?)"));
        auto m = form.match(text.toString());
        if (!m.hasMatch()) return std::nullopt;
        QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (!d.isValid()) return std::nullopt;
        QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(),
                m.captured(7).isEmpty() ? 0 : m.captured(7).left(3).leftJustified(3, '0').toInt());
        return DateParts{d, t.isValid() ? t : QTime(0, 0)};
    }
    qsizetype at = 0;
    while (at < text.size() && (text[at] == u' ' || (text[at] >= u'\t' && text[at] <= u'\r'))) ++at;
    int n = 0;
    const int year = digits(text, &at, 4, &n);
    if (n < 1 || n > 4 || !is_char(text, at++, u'-')) return std::nullopt;
    const int month = digits(text, &at, 2, &n);
    if (n < 1 || n > 2 || !is_char(text, at++, u'-')) return std::nullopt;
    const int day = digits(text, &at, 2, &n);
    if (n < 1) return std::nullopt;
    QDate d(year, month, day);
    if (!d.isValid()) return std::nullopt;
    int hour = 0, minute = 0, second = 0, ms = 0;
    if (is_char(text, at, u' ') || is_char(text, at, u'T')) {
        qsizetype t = at + 1;
        const int h = digits(text, &t, 2, &n);
        const bool hour_ok = n >= 1 && n <= 2 && is_char(text, t++, u':');
        const int m = hour_ok ? digits(text, &t, 2, &n) : 0;
        if (hour_ok && n >= 1) {
            hour = h;
            minute = m;
            if (is_char(text, t, u':') && t + 1 < text.size() && text[t + 1] >= u'0' && text[t + 1] <= u'9') {
                ++t;
                second = digits(text, &t, 2, &n);
                if (is_char(text, t, u'.')) {
                    ++t;
                    // The first three digits of the fraction, as milliseconds.
                    const int first = digits(text, &t, 3, &n);
                    if (n >= 1) ms = first * (n >= 3 ? 1 : n == 2 ? 10 : 100);
                }
            }
        }
    }
    QTime t(hour, minute, second, ms);
    return DateParts{d, t.isValid() ? t : QTime(0, 0)};
}

}  // namespace

QDateTime Rows::to_date_time(const QString& text) {
    std::optional<DateParts> parts = date_parts(text);
    return parts ? QDateTime(parts->date, parts->time) : null_date_time();
}

QDate Row::date(int column) const {
    std::optional<DateParts> parts = date_parts(text_view(column));
    return parts ? parts->date : null_date_time().date();
}

Rows Rows::failed(QString error, bool connection_lost) {
    Rows r;
    r.error_ = std::move(error);
    r.connection_lost_ = connection_lost;
    return r;
}

Rows Rows::make(QStringList columns, RowCells cells) {
    Rows r;
    r.ok_ = true;
    r.columns_ = std::move(columns);
    r.cells_ = std::move(cells);
    return r;
}

Rows Rows::make(QStringList columns, const std::vector<std::vector<std::optional<QString>>>& cells) {
    RowCells compact;
    compact.reserve(cells.size());
    for (const auto& row : cells) compact.push_back(row);
    return make(std::move(columns), std::move(compact));
}

}  // namespace db
