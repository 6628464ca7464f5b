#pragma once
// A monotonic clock that moves only when told, with a pause that moves it: hand `clock()`
// and `sleep()` to the code under test and a 1200 s poll window runs in one event-loop turn
// per pause, without busy-spinning and without touching the wall clock.
#include "MarviskKit/Async/MonotonicClock.h"
#include "MarviskKit/Async/Sleep.h"

#include <memory>

namespace mvk {

class ManualMonotonicClock
{
public:
    explicit ManualMonotonicClock(MonotonicTime start = MonotonicTime{});

    MonotonicTime now() const;
    // Moves the clock forward; a negative step is ignored (the clock never goes back).
    void advance(std::chrono::nanoseconds step) const;

    // The clock to inject; copies share this clock's time.
    MonotonicClock clock() const;
    // A pause that advances this clock by the (clamped, non-negative) duration and then
    // yields to the event loop once, so other coroutines run as they would during a real
    // pause. Cancellation behaves as in sleepFor: a cancelled token throws before the clock
    // moves, and cancelling during the yield throws after it.
    SleepFunction sleep() const;

    // How many pauses have been taken through `sleep()`.
    int sleepCount() const;

private:
    struct State
    {
        MonotonicTime now;
        int sleeps = 0;
    };
    // Takes the state by value: a pause keeps the clock alive however the caller's copy ends.
    static QCoro::Task<void> pause(std::shared_ptr<State> state, std::chrono::nanoseconds duration,
                                   CancellationToken token);

    std::shared_ptr<State> m_state;
};

} // namespace mvk
