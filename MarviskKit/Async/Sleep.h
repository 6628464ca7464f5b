#pragma once
// Cancellable pauses, injectable so tests never wait on the wall clock.
#include "MarviskKit/Async/CancellationToken.h"

#include <qcorotask.h>

#include <chrono>
#include <cstdint>
#include <functional>

namespace mvk {

// Pauses for `duration`; throws CancellationError if `token` is cancelled before or
// during the pause (the timer is stopped at once, nothing waits it out). A duration at or
// below zero (a deadline already passed) still yields to the event loop once; one beyond
// what a timer holds pauses for the longest it can.
QCoro::Task<void> sleepFor(std::chrono::nanoseconds duration, CancellationToken token);

// The timer interval `sleepFor` waits for `duration`: rounded up to whole milliseconds and
// held within [0, INT_MAX] ms (a QTimer never fires for a negative interval, and a longer
// one wraps when Qt narrows it to int).
std::chrono::milliseconds pauseInterval(std::chrono::nanoseconds duration);

// The shape of an injected pause: retry loops, polls and back-offs take one of these.
using SleepFunction = std::function<QCoro::Task<void>(std::chrono::nanoseconds, CancellationToken)>;

inline SleepFunction systemSleep()
{
    return [](std::chrono::nanoseconds d, CancellationToken t) { return sleepFor(d, std::move(t)); };
}

// Pauses through `sleep`; true when the pause ran its course, false when it threw (cancelled
// or otherwise), for polls that simply stop then. Takes `sleep` by value: the caller's copy
// may go with its owner during the pause.
QCoro::Task<bool> sleptThrough(SleepFunction sleep, std::chrono::nanoseconds duration, CancellationToken token);

} // namespace mvk
