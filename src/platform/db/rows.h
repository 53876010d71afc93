#pragma once

#include "platform/db/value.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <optional>
#include <vector>

namespace db {

class Rows;

// The cells of a result, kept compactly: every text one after another in one
// buffer and, per cell, where its text ends and whether it is NULL. A result
// of hundreds of thousands of rows costs little more than its text; a cell is
// read as a new QString. Rows are added whole, each with the first row's
// number of cells, or cell by cell (straight from the server's bytes, with
// no text made per cell) after set_column_count.
class RowCells {
public:
    void reserve(size_t rows) { reserved_rows_ = rows; }
    void push_back(const std::vector<std::optional<QString>>& row);

    // Cell by cell: the row's cells in order, then end_row(). A row given
    // fewer cells than the count is ended with NULLs; extra cells are a
    // fault of the caller.
    void set_column_count(int columns);
    void add_null();
    // GBK bytes, decoded as decode_gbk does.
    void add_gbk(const char* bytes, size_t size);
    void end_row();

    size_t size() const { return rows_; }
    bool empty() const { return rows_ == 0; }
    // The characters of all cells together.
    size_t text_size() const { return text_.size(); }
    int column_count() const { return columns_; }

    // Outside the cells both read like NULL.
    bool is_null(size_t row, int column) const;
    QString text(size_t row, int column) const;
    // The text in place, valid while the cells live unchanged.
    QStringView view(size_t row, int column) const;

    // cells[r][c]: the cell as an optional text (nullopt for NULL).
    class RowRef {
    public:
        std::optional<QString> operator[](int column) const {
            if (cells_->is_null(row_, column)) return std::nullopt;
            return cells_->text(row_, column);
        }

    private:
        friend class RowCells;
        RowRef(const RowCells* cells, size_t row) : cells_(cells), row_(row) {}
        const RowCells* cells_;
        size_t row_;
    };
    RowRef operator[](size_t row) const { return RowRef(this, row); }

private:
    bool inside(size_t row, int column) const { return row < rows_ && column >= 0 && column < columns_; }
    void close_cell(bool null) {
        ends_.push_back(text_.size());
        nulls_.push_back(null);
    }

    std::vector<char16_t> text_;
    std::vector<quint64> ends_;  // per cell, row after row: the end of its text in text_
    std::vector<bool> nulls_;
    size_t rows_ = 0;
    int columns_ = 0;
    size_t reserved_rows_ = 0;
};

// One row of a result, read by column name (case-insensitive) or index. It
// refers to its Rows and lives no longer than they do. A row outside the
// result, or a missing column, reads like NULL: empty text, 0, the null date.
class Row {
public:
    int index() const { return index_; }

    bool is_null(const QString& column) const;
    QString text(const QString& column) const;
    qint64 integer(const QString& column) const;
    double real(const QString& column) const;
    QDateTime date_time(const QString& column) const;
    // The date part of date_time, without the time zone work a local date
    // and time costs (for reading many rows).
    QDate date(const QString& column) const;

    bool is_null(int column) const;
    QString text(int column) const;
    // The text in place, valid while the rows live (for copying it on).
    QStringView text_view(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    QDateTime date_time(int column) const;
    QDate date(int column) const;

private:
    friend class Rows;
    Row(const Rows* rows, int index) : rows_(rows), index_(index) {}

    const Rows* rows_;
    int index_;
};

// The rows a statement returned, copied out when it ran: nothing refers back
// to the connection. A failed statement gives rows that are not ok() and hold
// nothing. Read them with a range-for (`for (const db::Row& r : rows)`), by
// position (row(i)), or, for a one-row result, through the readers below,
// which read the first row.
class Rows {
public:
    Rows() = default;

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    const QString& error() const { return error_; }
    // The statement failed because the server could not be reached.
    bool connection_lost() const { return connection_lost_; }

    int row_count() const { return int(cells_.size()); }
    // The characters of all cells together, for copying the texts on.
    size_t text_size() const { return cells_.text_size(); }
    int column_count() const { return int(columns_.size()); }
    const QStringList& column_names() const { return columns_; }
    // 0-based; outside the rows it reads like NULL.
    Row row(int i) const { return Row(this, i); }

    class const_iterator {
    public:
        using value_type = Row;
        using difference_type = int;
        Row operator*() const { return rows_->row(i_); }
        const_iterator& operator++() { ++i_; return *this; }
        const_iterator operator++(int) { const_iterator old = *this; ++i_; return old; }
        bool operator==(const const_iterator& other) const = default;

    private:
        friend class Rows;
        const_iterator(const Rows* rows, int i) : rows_(rows), i_(i) {}
        const Rows* rows_ = nullptr;
        int i_ = 0;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, row_count()); }

    // Fields of the first row; a result without rows reads like NULL.
    bool is_null(const QString& column) const { return row(0).is_null(column); }
    QString text(const QString& column) const { return row(0).text(column); }
    qint64 integer(const QString& column) const { return row(0).integer(column); }
    double real(const QString& column) const { return row(0).real(column); }
    QDateTime date_time(const QString& column) const { return row(0).date_time(column); }

    bool is_null(int column) const { return row(0).is_null(column); }
    QString text(int column) const { return row(0).text(column); }
    qint64 integer(int column) const { return row(0).integer(column); }
    double real(int column) const { return row(0).real(column); }
    QDateTime date_time(int column) const { return row(0).date_time(column); }

    // Text to number conversions, shared by the readers above: leading blanks
    // skipped, the longest numeric prefix taken, reals truncated toward zero.
    static qint64 to_integer(const QString& text);
    static double to_real(const QString& text);
    static QDateTime to_date_time(const QString& text);

    // Used by the session while it copies a result out.
    static Rows failed(QString error, bool connection_lost = false);
    static Rows make(QStringList columns, RowCells cells);
    static Rows make(QStringList columns, const std::vector<std::vector<std::optional<QString>>>& cells);

    // The position of a column by name (case-insensitive); -1 when missing.
    int index_of(const QString& column) const;

private:
    friend class Row;

    bool ok_ = false;
    bool connection_lost_ = false;
    QString error_;
    QStringList columns_;
    RowCells cells_;
};

}  // namespace db
