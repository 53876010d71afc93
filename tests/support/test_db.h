#pragma once

#include "platform/db/session.h"

#include <QString>

#include <initializer_list>
#include <utility>

namespace testing_support {

// The private server's connection for a fresh database built from
// schema/wq.sql. Each test suite makes its own (its name becomes part of the
// database name); the database is dropped and made anew on every call.
// Without the schema the database starts empty.
db::ConnectionSettings fresh_database(const QString& name, bool with_schema = true);

// The same server without a database: for statements about databases.
db::ConnectionSettings server_settings();

// Runs a whole SQL script (several statements) on a database; aborts the test
// on an error.
void run_sql_script(const db::ConnectionSettings& settings, const QByteArray& script_utf8);

// Loads schema/demo.sql, the demo data set, into the database (run_sql_script).
void load_demo_data(const db::ConnectionSettings& settings);

// Deletes the rows of every table of the session's database, as the server
// lists them, so that no table's rows leak from one test into the next.
void empty_all_tables(db::Session& session);

// A fixture row: column names and values, inserted with bound values through
// a session.
using Columns = std::initializer_list<std::pair<const char*, db::Value>>;
void insert_row(db::Session& session, const QString& table, Columns columns);

}  // namespace testing_support
