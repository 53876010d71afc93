#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <variant>
#include <vector>

namespace db {

// The earliest date the program knows: NULL, empty and zero dates read as it.
QDateTime null_date_time();
bool is_null_date(const QDateTime& value);

struct Null {
    bool operator==(const Null&) const { return true; }
};

// A value bound to a `?` placeholder. The kind decides how it is sent:
// text as a string, integer and real as numbers, date as DATE, date-time
// as DATETIME, Null as SQL NULL.
class Value {
public:
    using Storage = std::variant<Null, QString, qint64, double, QDate, QDateTime>;

    Value() : v_(Null{}) {}
    Value(Null) : v_(Null{}) {}
    Value(const QString& s) : v_(s) {}
    Value(const char* utf8) : v_(QString::fromUtf8(utf8)) {}
    Value(int i) : v_(qint64(i)) {}
    Value(long i) : v_(qint64(i)) {}
    Value(long long i) : v_(qint64(i)) {}
    Value(unsigned i) : v_(qint64(i)) {}
    Value(double d) : v_(d) {}
    Value(const QDate& d) : v_(d) {}
    Value(const QDateTime& dt) : v_(dt) {}
    Value(bool) = delete;  // flags are "Y"/"N" texts, never booleans

    const Storage& storage() const { return v_; }
    bool is_null() const { return std::holds_alternative<Null>(v_); }

    bool operator==(const Value& other) const { return v_ == other.v_; }

private:
    Storage v_;
};

using Values = std::vector<Value>;

}  // namespace db
