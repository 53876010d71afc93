#pragma once

#include "platform/db/session.h"

#include <QString>

class QWidget;

namespace ui {

// What an action says when it failed because the database server cannot be
// reached (the connection is gone and could not be made again), instead of
// a text that blames the user's input or claims success.
QString unreachable_server_message();

// Shows that message in a plain message box.
void show_unreachable_server(QWidget* parent = nullptr);

// The message for a failed statement: the unreachable-server message when
// the server could not be reached, `otherwise` for any other failure.
QString failure_message(const db::Outcome& outcome, const QString& otherwise);
QString failure_message(const db::Rows& rows, const QString& otherwise);
// The same for an action whose statements have already ended in a plain
// yes or no: the session is left without a connection after a statement
// that lost it, until the next statement connects again.
QString failure_message(const db::Session& session, const QString& otherwise);

// Shows the failure message of an action in a plain message box.
void show_failure(const db::Session& session, const QString& otherwise, QWidget* parent = nullptr);
// For a failure that the action otherwise passes over in silence: shows the
// unreachable-server message when the session has lost its connection, and
// says whether it did.
bool show_if_unreachable(const db::Session& session, QWidget* parent = nullptr);

}  // namespace ui
