/*
 * Writes many rows of bound values in one of two ways, chosen by what the session takes. With
 * value arrays, write_rows hands the single-row statement and all rows to execute_each. Otherwise
 * rows_statements packs the rows, in order, into joined statements, which write_rows then executes
 * one by one, adding up the affected rows. The packing works on estimated sizes, with text and
 * values counted separately.
 */
#include "platform/db/batches.h"

#include "platform/db/gbk_length.h"

#include <variant>

namespace db {

namespace {

// What a value adds to the packet that executes a statement, as the
// session counts it: at most 17 bytes of length, type and null flags
// besides its data.
unsigned long long wire_size(const Value& v) {
    unsigned long long data = 0;
    if (const auto* text = std::get_if<QString>(&v.storage())) data = unsigned(gbk_length(*text));
    else if (!v.is_null()) data = 16;  // numbers, dates and times
    // Ten ASCII characters come to 27, a number to 33 and a null to 17.
    return 17 + data;
}

unsigned long long text_size(const Sql& sql) { return unsigned(gbk_length(sql.text())); }

}  // namespace

std::vector<Statement> rows_statements(const RowsStatement& shape, const std::vector<Values>& rows,
                                       unsigned long long max_packet) {
    // With 0 the budget is the largest unsigned value, so the two size tests below hold and
    // placeholders alone split the rows.
    const unsigned long long budget = max_packet ? max_packet / 2 : ~0ull;
    const unsigned long long fixed_text = 64 + text_size(shape.head) + text_size(shape.tail);
    unsigned long long fixed_values = 64;
    for (const Value& v : shape.tail_values) fixed_values += wire_size(v);
    const unsigned long long row_text = text_size(shape.next_row);

    std::vector<Statement> out;
    size_t first = 0;
    while (first < rows.size()) {
        // The run grows while the next row still fits every limit.
        size_t last = first;
        unsigned long long text = fixed_text, values = fixed_values;
        // The tail's placeholders count from the start: with one of them and three values a row,
        // 21844 rows make 65533, and another row would make 65536, one too many.
        int placeholders = int(shape.tail_values.size());
        while (last < rows.size()) {
            unsigned long long row_values = 0;
            for (const Value& v : rows[last]) row_values += wire_size(v);
            const bool fits = placeholders + int(rows[last].size()) <= kMaxPlaceholders &&
                              text + row_text <= budget && values + row_values <= budget;
            // A run's first row is taken even when it does not fit; otherwise last would stay at
            // first and the outer loop would never end.
            if (!fits && last > first) break;
            text += row_text;
            values += row_values;
            placeholders += int(rows[last].size());
            ++last;
        }
        Statement st(shape.head);
        st.add(shape.first_row, rows[first]);
        for (size_t i = first + 1; i < last; ++i) st.add(shape.next_row, rows[i]);
        st.add(shape.tail, shape.tail_values);
        out.push_back(std::move(st));
        first = last;
    }
    return out;
}

Outcome write_rows(Session& session, const RowsWrite& write, const std::vector<Values>& rows) {
    if (session.takes_value_arrays()) {
        const Values& tail = write.joined.tail_values;
        if (tail.empty()) return session.execute_each(write.each, rows);
        // The single-row statement expects the tail's values after the row's own, so row (5, 7)
        // with tail (3) goes out as (5, 7, 3).
        std::vector<Values> full;
        full.reserve(rows.size());
        for (const Values& row : rows) {
            Values v = row;
            v.insert(v.end(), tail.begin(), tail.end());
            full.push_back(std::move(v));
        }
        return session.execute_each(write.each, full);
    }
    // Without rows the loop runs no statement and this success, with nothing affected, is the
    // result.
    Outcome all{true, 0, {}, false};
    for (const Statement& st : rows_statements(write.joined, rows, session.max_packet())) {
        Outcome one = session.execute(st);
        // The failing statement's own outcome goes back; the sum so far is dropped.
        if (!one) return one;
        all.affected_rows += one.affected_rows;
    }
    return all;
}

}  // namespace db
