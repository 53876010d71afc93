#pragma once

#include "platform/db/session.h"
#include "platform/db/statement.h"

#include <vector>

namespace db {

// The most `?` placeholders the server takes in one statement.
inline constexpr int kMaxPlaceholders = 65535;

// The shape of a statement that carries many rows of bound values: a
// multi-row insert ("insert ... values " + "(?,?)" + ",(?,?)" ...) or an
// update joined to its rows ("update t join (" + "select ? a,? b" +
// " union all select ?,?" ... + ") v on ... where t.c=?", the tail's values
// bound last).
struct RowsStatement {
    Sql head;
    Sql first_row;
    Sql next_row;
    Sql tail;
    Values tail_values;
};

// The rows in as few statements as the server takes: each within the
// placeholder limit and with its text and its values each within half of
// `max_packet` (so that a request that sends both at once still fits), so
// that the number of statements stays small however many rows there are.
// A row too large for a statement of its own still gets one (the session
// then refuses it with a message). With max_packet 0 (no connection) only
// the placeholder limit splits.
std::vector<Statement> rows_statements(const RowsStatement& shape, const std::vector<Values>& rows,
                                       unsigned long long max_packet);

// A write of many rows in the two forms servers take: `each`, the statement
// for one row (its placeholders: the row's values, then the joined form's
// tail values), run with arrays of values where the session sends them; the
// joined statements elsewhere. Both forms must do the same to the same rows.
// An `each` update that finds its rows by the primary key (or a leading part
// of it) names that key ("update t force index (primary) set ..."): run once
// for every row, the server would otherwise weigh each of the table's other
// indexes again for every row, which costs it several times the write.
struct RowsWrite {
    Sql each;
    RowsStatement joined;
};

// The rows written in as few requests as the server takes; the rows matched
// in all. It stops at the first failure, with what went before applied: run
// it inside a transaction and roll that back on failure.
Outcome write_rows(Session& session, const RowsWrite& write, const std::vector<Values>& rows);

}  // namespace db
