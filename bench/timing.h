#pragma once

#include "bench/relay.h"
#include "platform/db/session.h"

#include <functional>
#include <optional>

namespace bench {

// What a benchmark through the relay is started with: <socket> [delay_ms,
// then its own arguments, named in `more`]; the socket made absolute, 20 ms
// by default. None, with the usage printed, when the socket is missing.
struct RelayArguments {
    QString socket;
    int delay_ms = 20;
};
std::optional<RelayArguments> relay_arguments(int argc, char** argv, const char* more = "");

// Connects the session anew through the relay instead of straight to the
// server (the settings' socket being the server's); false, reported on
// stderr, when it cannot.
bool connect_through(db::Session& session, const Relay& relay, db::ConnectionSettings settings);

// Times a user action twice through the relay, first with no delay, then
// with `delay_ms` added to every round trip, and prints one line: the
// statements and round trips of the delayed run, the time of each run, and
// what the action reports (rows, a message). Each run starts on a new
// connection, so that it pays for preparing its statements as a first use
// does. `reset`, when given, runs before each run, outside the measurement,
// for an action that changes what the next run would find. Both runs are
// measured, none is computed.
class Timing {
public:
    // The session is connected through the relay with the settings (those of
    // the server's socket).
    Timing(db::Session& session, Relay& relay, db::ConnectionSettings settings, int delay_ms);
    void measure(const char* what, const std::function<QString()>& action, const std::function<void()>& reset = {});
    // The delay of the second run.
    int delay_ms() const { return delay_ms_; }

private:
    db::Session& session_;
    Relay& relay_;
    db::ConnectionSettings settings_;
    int delay_ms_;
};

}  // namespace bench
