#include "MarviskKit/Async/Sleep.h"

#include <QTimer>
#include <qcorosignal.h>

#include <limits>
#include <memory>

namespace mvk {

namespace {
// Ends when either the timer fires or the token is cancelled. `done` fires at most once:
// QCoro queues one wake-up per emission, and a second one would reach a finished awaiter.
class SleepWaiter : public QObject
{
    Q_OBJECT
public:
    void finish()
    {
        if (m_finished)
            return;
        m_finished = true;
        Q_EMIT done();
    }

private:
    bool m_finished = false;
Q_SIGNALS:
    void done();
};
} // namespace

std::chrono::milliseconds pauseInterval(std::chrono::nanoseconds duration)
{
    constexpr std::chrono::milliseconds longest(std::numeric_limits<int>::max());
    if (duration <= std::chrono::nanoseconds::zero())
        return std::chrono::milliseconds::zero();
    if (duration >= longest)
        return longest;
    return std::chrono::ceil<std::chrono::milliseconds>(duration);
}

QCoro::Task<void> sleepFor(std::chrono::nanoseconds duration, CancellationToken token)
{
    token.throwIfCancelled();
    auto waiter = std::make_unique<SleepWaiter>();
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, waiter.get(), &SleepWaiter::finish);
    token.onCancel(waiter.get(), [w = waiter.get()] { w->finish(); });
    if (!token.isCancelled()) {
        timer.start(pauseInterval(duration));
        co_await qCoro(waiter.get(), &SleepWaiter::done);
    }
    timer.stop();
    token.throwIfCancelled();
}

QCoro::Task<bool> sleptThrough(SleepFunction sleep, std::chrono::nanoseconds duration, CancellationToken token)
{
    try {
        co_await sleep(duration, std::move(token));
    } catch (...) {
        co_return false;
    }
    co_return true;
}

} // namespace mvk

#include "Sleep.moc"
