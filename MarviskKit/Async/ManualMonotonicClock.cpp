/*
 * Keeps time and a pause counter in one shared state, which the injected clock and pause functions
 * hold too, so a pause taken through one is seen by the others.
 */
#include "MarviskKit/Async/ManualMonotonicClock.h"

namespace mvk {

ManualMonotonicClock::ManualMonotonicClock(MonotonicTime start) : m_state(std::make_shared<State>(State{start})) {}

MonotonicTime ManualMonotonicClock::now() const
{
    return m_state->now;
}

void ManualMonotonicClock::advance(std::chrono::nanoseconds step) const
{
    if (step > std::chrono::nanoseconds::zero())
        m_state->now += step;
}

MonotonicClock ManualMonotonicClock::clock() const
{
    // Captures the state, not `this`, so the function may outlive the object.
    return [state = m_state] { return state->now; };
}

QCoro::Task<void> ManualMonotonicClock::pause(std::shared_ptr<State> state, std::chrono::nanoseconds duration,
                                              CancellationToken token)
{
    token.throwIfCancelled();
    // A 5 s pause moves the time by 5 s at once. A zero or negative one moves nothing, yet is
    // counted and still yields below.
    if (duration > std::chrono::nanoseconds::zero())
        state->now += duration;
    ++state->sleeps;
    co_await sleepFor(std::chrono::nanoseconds::zero(), token);
}

SleepFunction ManualMonotonicClock::sleep() const
{
    return [state = m_state](std::chrono::nanoseconds duration, CancellationToken token) {
        return pause(state, duration, std::move(token));
    };
}

int ManualMonotonicClock::sleepCount() const
{
    return m_state->sleeps;
}

} // namespace mvk
