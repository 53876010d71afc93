#pragma once

#include "platform/db/value.h"

#include <QString>

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace db {

// SQL text the program wrote itself. It is made from a string literal, or,
// for text the program chose from a fixed set at run time (a column name from
// a list, an order clause built from fixed pieces), through Sql::trusted.
// A value typed or read at run time never becomes SQL: it goes in a bind.
class Sql {
public:
    template <std::size_t N>
    Sql(const char (&text)[N]) : text_(QString::fromUtf8(text, qsizetype(N - 1))) {}

    // The one way from a runtime string to SQL; grep for it when reviewing.
    static Sql trusted(const QString& text) { return Sql(text, 0); }

    Sql() = default;

    const QString& text() const { return text_; }
    bool is_empty() const { return text_.isEmpty(); }
    bool operator==(const Sql& other) const { return text_ == other.text_; }

    // Pieces of program-written SQL joined stay program-written SQL.
    Sql& operator+=(const Sql& other) {
        text_ += other.text_;
        return *this;
    }
    friend Sql operator+(Sql a, const Sql& b) { return a += b; }
    // The same pieces with a separator between them, as "a,b,c".
    static Sql join(const std::vector<Sql>& parts, const Sql& separator);

private:
    Sql(QString text, int) : text_(std::move(text)) {}
    QString text_;
};

// One restriction of a list's filter: SQL with `?` placeholders and the values
// bound to them. An empty condition restricts nothing and reads " 1=1 ".
class Condition {
public:
    Condition() = default;
    Condition(Sql sql, Values binds = {});
    template <std::size_t N>
    Condition(const char (&sql)[N], Values binds = {}) : Condition(Sql(sql), std::move(binds)) {}

    // "<column> = ?" with the value bound.
    static Condition equals(const Sql& column, const Value& value);
    // "<column> like ?" with the text bound between two "%" and its "%", "_"
    // and backslash escaped, so that they match themselves: a search for "100%"
    // finds "100%" and not "1000". Empty text matches every row.
    static Condition contains(const Sql& column, const QString& text);
    // All non-empty conditions joined with "and"; empty when all are empty.
    static Condition all_of(std::initializer_list<Condition> parts);

    bool is_empty() const { return sql_.isEmpty(); }
    // The SQL fragment, " 1=1 " when empty.
    QString sql() const;
    const Values& binds() const { return binds_; }

    bool operator==(const Condition& other) const { return sql_ == other.sql_ && binds_ == other.binds_; }

private:
    QString sql_;
    Values binds_;
};

// SQL text with `?` placeholders plus the values bound to them, built piece by
// piece so that filter conditions can be spliced in with their values.
class Statement {
public:
    Statement() = default;
    Statement(const Sql& sql, Values binds = {}) : sql_(sql.text()), binds_(std::move(binds)) {}
    template <std::size_t N>
    Statement(const char (&sql)[N], Values binds = {}) : Statement(Sql(sql), std::move(binds)) {}

    Statement& add(const Sql& sql, Values binds = {});
    template <std::size_t N>
    Statement& add(const char (&sql)[N], Values binds = {}) { return add(Sql(sql), std::move(binds)); }
    Statement& add(const Condition& condition);
    Statement& bind(const Value& value);

    const QString& sql() const { return sql_; }
    const Values& binds() const { return binds_; }

private:
    QString sql_;
    Values binds_;
};

}  // namespace db
