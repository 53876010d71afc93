#pragma once

#include <QString>

#include <memory>

namespace bench {

// A relay between a benchmark's session and the server's local socket that
// holds every chunk back for half the delay in each direction, so that each
// round trip costs the delay a distant server would, and that counts the
// round trips: one when a connection opens (the wait for the server's
// greeting) and one each time the client speaks after the server has
// answered. It runs on a thread of its own, so the program's thread may
// block on a statement while the relay passes it on.
//   bench::Relay relay(socket, 20);
//   settings.socket = relay.socket();  // connect through it
//   ... relay.round_trips() ...
class Relay {
public:
    Relay(const QString& server_socket, int delay_ms);
    ~Relay();
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    // The socket to connect to instead of the server's; empty when the relay
    // could not listen.
    QString socket() const;
    // The delay a round trip gets from now on.
    void set_delay_ms(int delay_ms);
    int delay_ms() const;
    // Round trips counted since the relay started, over all its connections.
    unsigned long long round_trips() const;

    struct Impl;

private:
    std::unique_ptr<Impl> d_;
};

}  // namespace bench
