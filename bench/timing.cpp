/*
 * Reads the arguments of benchmarks that reach the server through a delaying relay, and prints a
 * table of timed actions. Creating a Timing prints the heading, and a call of measure adds a row
 * below it after reconnecting the session for both runs. Session and relay are held by reference
 * and must outlive the Timing.
 */
#include "bench/timing.h"

#include "bench/seed.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace bench {

std::optional<RelayArguments> relay_arguments(int argc, char** argv, const char* more) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <socket> [delay_ms%s]\n", argv[0], more);
        return std::nullopt;
    }
    RelayArguments a;
    a.socket = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    if (argc > 2) a.delay_ms = std::atoi(argv[2]);
    return a;
}

bool connect_through(db::Session& session, const Relay& relay, db::ConnectionSettings settings) {
    session.close();
    // The settings are a copy, so the caller's still name the server's own socket.
    settings.socket = relay.socket();
    if (session.connect(settings)) return true;
    std::fprintf(stderr, "connect through the relay: %s\n", qPrintable(session.connect_error()));
    return false;
}

Timing::Timing(db::Session& session, Relay& relay, db::ConnectionSettings settings, int delay_ms)
    : session_(session), relay_(relay), settings_(std::move(settings)), delay_ms_(delay_ms) {
    std::printf("%-46s %10s %11s %10s %10s\n", "action", "statements", "round trips", "at 0 ms",
                qPrintable(QStringLiteral("at %1 ms").arg(delay_ms_)));
}

void Timing::measure(const char* what, const std::function<QString()>& action, const std::function<void()>& reset) {
    double ms[2] = {0, 0};
    unsigned long long statements = 0, trips = 0;
    QString said;
    const int delays[2] = {0, delay_ms_};
    for (int run = 0; run < 2; ++run) {
        if (reset) reset();
        // Handles events left over from the reset or an earlier action before the clock starts.
        QCoreApplication::processEvents();
        // Connecting is done without delay and before the Measurement exists, so neither column
        // includes it.
        relay_.set_delay_ms(0);
        if (!connect_through(session_, relay_, settings_)) return;
        relay_.set_delay_ms(delays[run]);
        Measurement m(session_, &relay_);
        said = action();
        ms[run] = m.ms();
        statements = m.statements();
        trips = m.round_trips();
    }
    relay_.set_delay_ms(0);
    std::printf("%-46s %10llu %11llu %7.1f ms %7.1f ms  %s\n", what, statements, trips, ms[0], ms[1],
                qPrintable(said));
}

}  // namespace bench
