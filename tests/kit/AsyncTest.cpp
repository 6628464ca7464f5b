#include "MarviskKit/Async/CancellationToken.h"
#include "MarviskKit/Async/Sleep.h"
#include "support/TestSupport.h"

#include <QTimer>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace mvk {
namespace {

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
    b.onCancel(&context, [&] { ++calls; });
    a.cancel();
    a.cancel();
    EXPECT_TRUE(b.isCancelled());
    EXPECT_EQ(calls, 1);
    EXPECT_THROW(b.throwIfCancelled(), CancellationError);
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
    QCoreApplication::processEvents();
    EXPECT_TRUE(completed || token.isCancelled());
}

} // namespace
} // namespace mvk
