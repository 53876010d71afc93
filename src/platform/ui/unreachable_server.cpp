/*
 * Chooses between one fixed unreachable-server text and the caller's own by the connection state
 * of an outcome, a row set or a session, and shows the choice through show_message().
 */
#include "platform/ui/unreachable_server.h"

#include "platform/ui/seams.h"

namespace ui {

QString unreachable_server_message() { return QStringLiteral("无法连接到数据库服务器，请稍后重试。"); }

void show_unreachable_server(QWidget* parent) { show_message(unreachable_server_message(), Icon::None, parent); }

QString failure_message(const db::Outcome& outcome, const QString& otherwise) {
    return outcome.connection_lost ? unreachable_server_message() : otherwise;
}

QString failure_message(const db::Rows& rows, const QString& otherwise) {
    return rows.connection_lost() ? unreachable_server_message() : otherwise;
}

// Looks at the session as it is now, so call it before another statement runs and perhaps
// reconnects.
QString failure_message(const db::Session& session, const QString& otherwise) {
    return session.is_connected() ? otherwise : unreachable_server_message();
}

void show_failure(const db::Session& session, const QString& otherwise, QWidget* parent) {
    show_message(failure_message(session, otherwise), Icon::None, parent);
}

bool show_if_unreachable(const db::Session& session, QWidget* parent) {
    if (session.is_connected()) return false;
    show_unreachable_server(parent);
    return true;
}

}  // namespace ui
