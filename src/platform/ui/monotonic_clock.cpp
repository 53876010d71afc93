/*
 * Serves millisecond readings through one replaceable pointer: while it is null the built-in
 * steady clock answers, and installing a clock returns the previous pointer, so a caller can put
 * it back.
 */
#include "platform/ui/monotonic_clock.h"

#include <chrono>

namespace ui {

namespace {

class SteadyClock : public MonotonicClock {
public:
    qint64 now_ms() override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
};

SteadyClock steady_clock;
MonotonicClock* current = nullptr;

}  // namespace

MonotonicClock* install_monotonic_clock(MonotonicClock* clock) {
    MonotonicClock* before = current;
    current = clock;
    return before;
}

qint64 monotonic_ms() { return (current ? current : &steady_clock)->now_ms(); }

}  // namespace ui
