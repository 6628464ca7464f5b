#pragma once
// Cancellable pauses, injectable so tests never wait on the wall clock.
#include "MarviskKit/Async/CancellationToken.h"

#include <qcorotask.h>

#include <chrono>
#include <cstdint>
#include <functional>

namespace mvk {

// Pauses for `duration`; throws CancellationError if `token` is cancelled before or
// during the pause (the timer is stopped at once, nothing waits it out).
QCoro::Task<void> sleepFor(std::chrono::nanoseconds duration, CancellationToken token);

// The shape of an injected pause: retry loops, polls and back-offs take one of these.
using SleepFunction = std::function<QCoro::Task<void>(std::chrono::nanoseconds, CancellationToken)>;

inline SleepFunction systemSleep()
{
    return [](std::chrono::nanoseconds d, CancellationToken t) { return sleepFor(d, std::move(t)); };
}

} // namespace mvk
