#pragma once
// Injected steady time, for deadlines and poll windows. `Clock` is wall time and may jump
// (a changed system clock, a resumed laptop); a deadline must never be measured on it.
#include <chrono>
#include <functional>

namespace mvk {

using MonotonicTime = std::chrono::steady_clock::time_point;
using MonotonicClock = std::function<MonotonicTime()>;

inline MonotonicClock systemMonotonicClock()
{
    return [] { return std::chrono::steady_clock::now(); };
}

} // namespace mvk
