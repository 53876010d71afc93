#pragma once

#include "platform/ui/monotonic_clock.h"

namespace testing_support {

// A monotonic clock that moves only when the test says so. Installed on
// construction, removed on destruction.
class ManualClock : public ui::MonotonicClock {
public:
    explicit ManualClock(qint64 start_ms = 1000) : now_(start_ms), previous_(ui::install_monotonic_clock(this)) {}
    ~ManualClock() override { ui::install_monotonic_clock(previous_); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    qint64 now_ms() override { return now_; }
    void advance(qint64 ms) { now_ += ms; }

private:
    qint64 now_;
    ui::MonotonicClock* previous_;
};

}  // namespace testing_support
