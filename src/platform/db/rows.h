#pragma once

#include "platform/db/value.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace db {

// The rows a statement returned, copied out when it ran: nothing refers back
// to the connection. A failed statement gives rows that are not ok() and hold
// nothing; reading them gives empty values. Reading starts at row 0.
class Rows {
public:
    Rows() = default;

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    const QString& error() const { return error_; }

    int row_count() const { return int(cells_.size()); }
    int column_count() const { return int(columns_.size()); }
    const QStringList& column_names() const { return columns_; }
    int current_row() const { return row_; }
    // 0-based; false (and no move) when i is outside the rows.
    bool go_to_row(int i);

    // Fields of the current row by column name (case-insensitive) or index.
    // A missing row or column reads like NULL: empty text, 0, the null date.
    bool is_null(const QString& column) const;
    QString text(const QString& column) const;
    qint64 integer(const QString& column) const;
    double real(const QString& column) const;
    QDateTime date_time(const QString& column) const;

    bool is_null(int column) const;
    QString text(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    QDateTime date_time(int column) const;

    // Text to number conversions, shared by the readers above: leading blanks
    // skipped, the longest numeric prefix taken, reals truncated toward zero.
    static qint64 to_integer(const QString& text);
    static double to_real(const QString& text);
    static QDateTime to_date_time(const QString& text);

    // Used by the session while it copies a result out.
    static Rows failed(QString error);
    static Rows make(QStringList columns, std::vector<std::vector<std::optional<QString>>> cells);

private:
    const std::optional<QString>* cell(int column) const;
    int index_of(const QString& column) const;

    bool ok_ = false;
    QString error_;
    QStringList columns_;
    std::vector<std::vector<std::optional<QString>>> cells_;
    int row_ = 0;
};

}  // namespace db
