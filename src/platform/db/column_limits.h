#pragma once

#include <QString>

// What the columns of the database can hold, by kind. Under the server's
// strict mode a value outside its column fails the whole statement, which a
// user could not tell from a server fault; so every save checks its values
// here first and refuses, naming the box or cell, before anything is stored.
//
//   db::ColumnCheck check;
//   check.real4(QStringLiteral("成绩1"), score).integer(QStringLiteral("排名"), rank)
//        .varchar(QStringLiteral("奖级"), award, 20);
//   if (!check.ok()) { ui::show_message(check.refusal()); return; }

namespace db {

// A score kept as a 4-byte real: finite and inside its range once rounded to
// the nearest 4-byte real (the largest one's shortest text, 3.4028235e+38,
// still fits). kReal4Limit is halfway between the largest 4-byte real and
// the next power of two: a magnitude below it rounds to a finite 4-byte real,
// one at or above it to infinity; statements compare with it too.
inline constexpr double kReal4Limit = 0x1.ffffffp+127;
bool fits_real4(double value);
// A whole number in an int column (signed, 32 bits).
bool fits_int(qint64 value);
// A varchar(n) column counts characters, not bytes.
int character_count(const QString& text);
bool fits_varchar(const QString& text, int n);

// Why a value does not fit, as the words that follow the name of its box or
// cell; empty when it fits.
QString real4_fault(double value);
QString int_fault(qint64 value);
QString varchar_fault(const QString& text, int n);

// Checks the values of one save in order and keeps the first refusal:
// "“<name>”<fault>！".
class ColumnCheck {
public:
    ColumnCheck& real4(const QString& name, double value) { return add(name, real4_fault(value)); }
    ColumnCheck& integer(const QString& name, qint64 value) { return add(name, int_fault(value)); }
    ColumnCheck& varchar(const QString& name, const QString& text, int n) { return add(name, varchar_fault(text, n)); }

    bool ok() const { return refusal_.isEmpty(); }
    // The message naming the first value that does not fit; empty when all fit.
    const QString& refusal() const { return refusal_; }

private:
    ColumnCheck& add(const QString& name, const QString& fault);
    QString refusal_;
};

}  // namespace db
