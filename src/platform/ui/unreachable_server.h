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

}  // namespace ui
