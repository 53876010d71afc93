/*
 * Builds SQL text and the values for its placeholders side by side, appending both in the same
 * step so that the nth value stays with the nth placeholder when Conditions are spliced into a
 * Statement.
 */
#include "platform/db/statement.h"

namespace db {

Sql Sql::join(const std::vector<Sql>& parts, const Sql& separator) {
    Sql joined;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) joined += separator;
        joined += parts[i];
    }
    return joined;
}

Condition::Condition(Sql sql, Values binds) : sql_(sql.text()), binds_(std::move(binds)) {}

// A Null value matches no row, since = is not true for NULL in SQL.
Condition Condition::equals(const Sql& column, const Value& value) {
    return Condition(Sql::trusted(column.text() + "=?"), {value});
}

// The text 50%_a is bound as %50\%\_a%; the outer signs stay unescaped and match any surrounding
// text.
Condition Condition::contains(const Sql& column, const QString& text) {
    QString escaped;
    escaped.reserve(text.size() + 2);
    for (QChar c : text) {
        if (c == '%' || c == '_' || c == '\\') escaped += '\\';
        escaped += c;
    }
    // The server's LIKE reads the bound GBK text by characters, so the second
    // byte 0x5C of a character such as "運" is no escape.
    return Condition(Sql::trusted(column.text() + " like ?"), {"%" + escaped + "%"});
}

Condition Condition::all_of(std::initializer_list<Condition> parts) {
    Condition out;
    for (const Condition& c : parts) {
        if (c.is_empty()) continue;
        out.sql_ = out.sql_.isEmpty() ? c.sql_ : out.sql_ + " and " + c.sql_;
        out.binds_.insert(out.binds_.end(), c.binds_.begin(), c.binds_.end());
    }
    return out;
}

QString Condition::sql() const { return sql_.isEmpty() ? QStringLiteral(" 1=1 ") : sql_; }

Statement& Statement::add(const Sql& sql, Values binds) {
    sql_ += sql.text();
    binds_.insert(binds_.end(), binds.begin(), binds.end());
    return *this;
}

// The parentheses keep an "or" inside the condition from binding with the text around it; an empty
// condition adds 1=1, so a preceding "where" stays valid.
Statement& Statement::add(const Condition& condition) {
    sql_ += condition.is_empty() ? condition.sql() : "(" + condition.sql() + ")";
    binds_.insert(binds_.end(), condition.binds().begin(), condition.binds().end());
    return *this;
}

Statement& Statement::bind(const Value& value) {
    binds_.push_back(value);
    return *this;
}

}  // namespace db
