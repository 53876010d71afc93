#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <variant>
#include <vector>

// An Access 2000 (Jet 4) database file: created with typed tables and a
// database password, reopened with that password, rows appended one insert at
// a time. There is no SQL: an insert names its table and columns and passes
// typed values, so no value is ever parsed as statement text.
namespace jet {

// Column types. Text, Memo, Integer, LongInteger, Double and DateTime take
// values; Boolean, Binary and LongBinary exist for the system catalog and
// only ever hold NULL.
enum class ColumnType {
    Text,         // up to max_chars characters (1..255), stored as Unicode
    Memo,         // long text
    Integer,      // 16-bit
    LongInteger,  // 32-bit
    Double,
    DateTime,
    Boolean,
    Binary,
    LongBinary,
};

struct ColumnDefinition {
    QString name;
    ColumnType type = ColumnType::Text;
    int max_chars = 255;  // Text only
};

struct TableDefinition {
    QString name;
    std::vector<ColumnDefinition> columns;
};

// A typed value; default-constructed it is NULL. An integer fits Integer,
// LongInteger and Double columns when in range; a text fits Text (when not
// longer than the column) and Memo; a date-time (its date and clock time as
// given, no time zone) fits DateTime.
class Value {
public:
    Value() = default;
    Value(const QString& text) : data_(text) {}
    Value(const char* text) : data_(QString::fromUtf8(text)) {}
    Value(int number) : data_(qint64(number)) {}
    Value(qint64 number) : data_(number) {}
    Value(double number) : data_(number) {}
    Value(const QDateTime& moment) : data_(moment) {}

    bool is_null() const { return std::holds_alternative<std::monostate>(data_); }
    const std::variant<std::monostate, QString, qint64, double, QDateTime>& data() const { return data_; }

private:
    std::variant<std::monostate, QString, qint64, double, QDateTime> data_;
};

// One open database file. Every successful insert is written to the file
// before insert() returns, so the rows inserted so far stay in the file
// whatever happens afterwards.
class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Writes a new database at path (replacing a file there) holding these
    // empty tables and the system catalog, protected by password (1 to 20
    // characters), and leaves it open for inserts.
    bool create(const QString& path, const QString& password, const std::vector<TableDefinition>& tables);

    // Opens a database written by create(); fails when the file is not such a
    // database or the password differs (passwords are case-sensitive).
    bool connect(const QString& path, const QString& password);

    // Appends one row: the named columns get the values in that order, the
    // others NULL. Fails, leaving the table as it was, for an unknown table
    // or column, a value that does not fit its column or a row too large for
    // a page.
    bool insert(const QString& table, const QStringList& columns, const std::vector<Value>& values);

    // Closes the file; a closed database refuses inserts.
    void close();

    bool is_open() const;

    // What the last failed call ran into; never contains the password.
    QString error() const;

    // The user tables, in creation order.
    QStringList table_names() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace jet
