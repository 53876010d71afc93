#pragma once

#include "platform/db/value.h"

#include <QString>

#include <initializer_list>

namespace db {

// One restriction of a list's filter: SQL with `?` placeholders and the values
// bound to them. An empty condition restricts nothing and reads " 1=1 ".
class Condition {
public:
    Condition() = default;
    Condition(QString sql, Values binds = {});

    // "<column> = ?" with the value bound.
    static Condition equals(const QString& column, const Value& value);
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
    Statement(QString sql, Values binds = {}) : sql_(std::move(sql)), binds_(std::move(binds)) {}
    Statement(const char* sql) : sql_(QString::fromUtf8(sql)) {}

    Statement& add(const QString& sql, Values binds = {});
    Statement& add(const Condition& condition);
    Statement& bind(const Value& value);

    const QString& sql() const { return sql_; }
    const Values& binds() const { return binds_; }

private:
    QString sql_;
    Values binds_;
};

}  // namespace db
