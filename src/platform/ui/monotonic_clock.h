#pragma once

#include <QtGlobal>

namespace ui {

// A millisecond clock that only moves forward: the system's steady clock,
// 64 bits wide, so a count never wraps however long the machine has run.
// Tests install a clock they move by hand.
class MonotonicClock {
public:
    virtual ~MonotonicClock() = default;
    virtual qint64 now_ms() = 0;
};

// Installs the clock (not owned); nullptr restores the system's. Returns the
// one installed before (nullptr: the system's).
MonotonicClock* install_monotonic_clock(MonotonicClock* clock);
// Milliseconds from an arbitrary fixed point, from the installed clock.
qint64 monotonic_ms();

}  // namespace ui
