/*
 * Runs the kit's pauses, cancellation, manual clock and task handles as coroutines on the Qt event
 * loop. Small helper coroutines turn an outcome into a bool, a count or a flag, and each test
 * drives them with test::run, spinUntil or processEvents. Cancellation travels through copies of
 * one CancellationToken, so a test can cancel its copy while a coroutine waits on another. The
 * long pauses are never waited out: they end by cancellation or pass on a manual clock.
 */
#include "MarviskKit/Async/CancellationToken.h"
#include "MarviskKit/Async/Sleep.h"
#include "support/TestSupport.h"

#include <QTimer>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace mvk {
namespace {

// Folds the two expected endings into a bool: true when the pause ran out, false when it was
// cancelled. Any other exception leaves the coroutine and fails the test.
QCoro::Task<bool> sleepAndReport(std::chrono::nanoseconds d, CancellationToken token)
{
    try {
        co_await sleepFor(d, token);
        co_return true;
    } catch (const CancellationError &) {
        co_return false;
    }
}

TEST(Sleep, CancellingDuringThePauseEndsItAtOnceWithCancellation)
{
    CancellationToken token;
    // The callback needs a turn of the event loop, so it fires only after sleepFor has suspended.
    // It cancels a copy of the token, which works because copies share state.
    QTimer::singleShot(0, [token] { token.cancel(); });
    // An hour-long pause: only cancellation can end this test promptly.
    EXPECT_FALSE(test::run(sleepAndReport(std::chrono::hours(1), token)));
}

TEST(Sleep, AlreadyCancelledTokenFailsBeforePausing)
{
    CancellationToken token;
    token.cancel();
    EXPECT_FALSE(test::run(sleepAndReport(std::chrono::hours(1), token)));
}

TEST(Sleep, ShortPauseCompletes)
{
    EXPECT_TRUE(test::run(sleepAndReport(0ns, CancellationToken())));
}

TEST(CancellationToken, CopiesShareOneStateAndCallbacksRunOnce)
{
    CancellationToken a;
    CancellationToken b = a;
    QObject context;
    int calls = 0;
    // Registered through b and cancelled through a, so the count also shows that the copies share
    // their callbacks.
    b.onCancel(&context, [&] { ++calls; });
    a.cancel();
    a.cancel();
    EXPECT_TRUE(b.isCancelled());
    EXPECT_EQ(calls, 1);
    EXPECT_THROW(b.throwIfCancelled(), CancellationError);
    // A default-constructed token has a state of its own, untouched by the cancellation above.
    EXPECT_FALSE(CancellationToken().isCancelled());
}

} // namespace
} // namespace mvk

namespace mvk {
namespace {

TEST(Sleep, TimerAndCancelInOneTurnWakeThePauseOnce)
{
    CancellationToken token;
    // Both sources of the wake-up land before the pause resumes.
    QTimer::singleShot(0, [token] { token.cancel(); });
    const bool completed = test::run(sleepAndReport(std::chrono::nanoseconds(0), token));
    // One more turn gives a late second wake-up the chance to arrive; resuming the coroutine twice
    // would be undefined behaviour.
    QCoreApplication::processEvents();
    // Either source may win, so both results are accepted, but false only if the token was
    // cancelled.
    EXPECT_TRUE(completed || token.isCancelled());
}

} // namespace
} // namespace mvk

#include "MarviskKit/Async/ManualMonotonicClock.h"
#include "MarviskKit/Async/TaskHandle.h"
#include "TransportTestSupport.h"

#include <climits>

namespace mvk {
namespace {

TEST(Sleep, PausesOutsideWhatATimerHoldsAreClamped)
{
    // A passed deadline gives a negative pause, and a QTimer never fires for one; a pause
    // beyond INT_MAX ms wrapped when narrowed to int.
    const struct
    {
        std::chrono::nanoseconds in;
        // Fractions round up, so a pause is not cut short: 1500us becomes 2ms. A year is
        // 31,536,000,000 ms, far above INT_MAX (2,147,483,647), and is held at that limit.
        std::chrono::milliseconds out;
    } cases[] = {
        {-5s, 0ms},
        {0ns, 0ms},
        {1ns, 1ms},
        {1500us, 2ms},
        {std::chrono::milliseconds(INT_MAX), std::chrono::milliseconds(INT_MAX)},
        {std::chrono::milliseconds(qint64(INT_MAX) + 1), std::chrono::milliseconds(INT_MAX)},
        {std::chrono::hours(24 * 365), std::chrono::milliseconds(INT_MAX)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pauseInterval(c.in), c.out) << c.in.count() << " ns";
}

TEST(Sleep, APauseForADeadlineAlreadyPassedEndsAfterOneTurn)
{
    bool ended = false;
    // The flag is a parameter, not a capture: the lambda object dies with this statement, while
    // the suspended coroutine lives on and would be left with dangling captures.
    auto task = [](bool &flag) -> QCoro::Task<void> {
        co_await sleepFor(-3s, CancellationToken());
        flag = true;
    }(ended);
    EXPECT_FALSE(ended); // it still yields to the event loop once
    EXPECT_TRUE(test::spinUntil([&] { return ended; }, 2000));
}

// A status poll as the conversation engine runs it: a read at once, then one per interval
// until the window has passed.
QCoro::Task<int> pollWindow(MonotonicClock clock, SleepFunction sleep, std::chrono::seconds window,
                            std::chrono::seconds interval)
{
    const MonotonicTime deadline = clock() + window;
    int reads = 0;
    while (true) {
        ++reads;
        // Checked after the read, so even an empty window gets one read and the last falls on the
        // deadline itself. The loop ends only if sleep advances the time that clock reports.
        if (clock() >= deadline)
            co_return reads;
        co_await sleep(interval, CancellationToken());
    }
}

TEST(ManualMonotonicClock, DrivesAWholeRecoveryWindowWithoutWaiting)
{
    const ManualMonotonicClock manual;
    const MonotonicTime start = manual.now();
    // Reads fall at 0, 5, ..., 1200 s: 1200 / 5 = 240 sleeps and one read more.
    EXPECT_EQ(test::run(pollWindow(manual.clock(), manual.sleep(), 1200s, 5s)), 241);
    EXPECT_EQ(manual.now() - start, 1200s);
    EXPECT_EQ(manual.sleepCount(), 240);

    // A negative pause does not turn the clock back; a cancelled one does not move it.
    test::run(manual.sleep()(-10s, CancellationToken()));
    EXPECT_EQ(manual.now() - start, 1200s);
    CancellationToken cancelled;
    cancelled.cancel();
    EXPECT_THROW(test::run(manual.sleep()(5s, cancelled)), CancellationError);
    EXPECT_EQ(manual.now() - start, 1200s);
}

QCoro::Task<void> sleepUntilCancelled(int *runs, bool *sawCancel, CancellationToken token)
{
    // Counted before the first suspension, so the count tells whether the body was entered at all.
    // Both pointers must outlive the task.
    ++*runs;
    try {
        co_await sleepFor(std::chrono::hours(1), token);
    } catch (const CancellationError &) {
        *sawCancel = true;
    }
}

QCoro::Task<void> awaitAndCount(TaskHandle handle, int *woken)
{
    co_await handle.completion();
    ++*woken;
}

TEST(TaskHandle, SeveralWaitersAreWokenOnceWhenTheTaskIsCancelled)
{
    int runs = 0;
    bool sawCancel = false;
    const TaskHandle task =
        TaskHandle::launch([&](CancellationToken t) { return sleepUntilCancelled(&runs, &sawCancel, t); });
    // launch has already run the body to its first suspension when it returns.
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(task.isRunning());

    int woken = 0;
    auto first = awaitAndCount(task, &woken);
    auto second = awaitAndCount(task, &woken);
    QCoreApplication::processEvents();
    EXPECT_EQ(woken, 0);

    task.cancel();
    EXPECT_TRUE(test::spinUntil([&] { return woken == 2; }, 2000));
    EXPECT_TRUE(sawCancel);
    EXPECT_FALSE(task.isRunning());
    // A waiter woken a second time would show up in this extra turn.
    QCoreApplication::processEvents();
    EXPECT_EQ(woken, 2);
    // Awaiting a finished task returns at once.
    test::run(task.completion());
}

TEST(TaskHandle, CancelledBeforeItsStartTheBodyNeverRuns)
{
    int runs = 0;
    bool sawCancel = false;
    const TaskHandle task = TaskHandle::prepare();
    task.cancel();
    // The body would count itself at once if called, so runs staying 0 shows that start did not
    // enter it.
    task.start([&](CancellationToken t) { return sleepUntilCancelled(&runs, &sawCancel, t); });
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(task.isRunning());
    test::run(task.completion());
}

QCoro::Task<void> failLater(CancellationToken token)
{
    // The pause lets launch return first, so the exception is thrown later, from the event loop.
    co_await sleepFor(0ns, token);
    throw std::runtime_error("the body's own failure");
}

TEST(TaskHandle, IdentityAndAnEscapingFailure)
{
    const TaskHandle a = TaskHandle::launch(failLater);
    const TaskHandle copy = a;
    const TaskHandle b = TaskHandle::launch(failLater);
    EXPECT_EQ(a, copy);
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a == TaskHandle());
    EXPECT_EQ(TaskHandle(), TaskHandle());
    EXPECT_FALSE(TaskHandle().isRunning());
    EXPECT_EQ(a.token(), copy.token());
    // The failure stays with the body: waiting is not failing.
    EXPECT_NO_THROW(test::run(a.completion()));
    EXPECT_FALSE(copy.isRunning());
    // Lets the second task finish here, so its failure does not land after the test has ended.
    test::run(b.completion());
}

} // namespace
} // namespace mvk
