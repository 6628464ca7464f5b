// runOnWorker: the work runs off the awaiting thread, and its value or exception comes back
// as made, to be destroyed on the awaiting thread only (never by the worker afterwards).
#include "MarviskKit/Async/RunOnWorker.h"
#include "support/TestSupport.h"

#include <QMutex>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <utility>

namespace mvk {
namespace {

// Where the work ran and on which threads a live (not moved-from) value was destroyed.
struct Trace
{
    QMutex mutex;
    QList<QThread *> workThreads;
    QList<QThread *> destructions;

    void note(QList<QThread *> Trace::*list)
    {
        QMutexLocker lock(&mutex);
        (this->*list).append(QThread::currentThread());
    }
    QList<QThread *> read(QList<QThread *> Trace::*list)
    {
        QMutexLocker lock(&mutex);
        return this->*list;
    }
};

// Move-only, like the values the product hands back.
class Traced
{
public:
    explicit Traced(std::shared_ptr<Trace> trace) : m_trace(std::move(trace)) {}
    Traced(Traced &&other) noexcept : m_trace(std::exchange(other.m_trace, nullptr)) {}
    Traced &operator=(Traced &&other) noexcept
    {
        std::swap(m_trace, other.m_trace);
        return *this;
    }
    ~Traced()
    {
        if (m_trace)
            m_trace->note(&Trace::destructions);
    }
    bool live() const { return m_trace != nullptr; }

private:
    std::shared_ptr<Trace> m_trace;
};

struct TracedFailure : std::runtime_error
{
    explicit TracedFailure(std::shared_ptr<Trace> trace) : std::runtime_error("unreadable"), traced(std::move(trace)) {}
    Traced traced;
};

TEST(RunOnWorker, TheValueAndTheErrorComeBackAsMadeAndDieOnTheAwaitingThread)
{
    QThread *const awaiting = QThread::currentThread();
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "error" : "value");
        auto trace = std::make_shared<Trace>();
        auto work = [trace, failing] {
            trace->note(&Trace::workThreads);
            if (failing)
                throw TracedFailure(trace);
            return Traced(trace);
        };
        if (failing) {
            try {
                test::run(runOnWorker(std::move(work)));
                ADD_FAILURE() << "no error";
            } catch (const TracedFailure &failure) { // its own type, not QUnhandledException
                EXPECT_STREQ(failure.what(), "unreadable");
                EXPECT_TRUE(failure.traced.live());
            }
        } else {
            const Traced value = test::run(runOnWorker(std::move(work)));
            EXPECT_TRUE(value.live());
        }
        // The worker has let go of its task (and the work's captures) by now.
        QThreadPool::globalInstance()->waitForDone();

        const QList<QThread *> ran = trace->read(&Trace::workThreads);
        ASSERT_EQ(ran.size(), 1);
        EXPECT_NE(ran.first(), awaiting);
        EXPECT_EQ(trace->read(&Trace::destructions), QList<QThread *>{awaiting});
    }
}

// However quickly the work finishes, the caller's continuation runs from the event loop,
// never inside the call that started it (a caller shows "busy" until then).
TEST(RunOnWorker, ResumesFromTheEventLoopEvenWhenTheWorkFinishedFirst)
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        QCoro::Task<int> task = runOnWorker([] { return 7; });
        QThreadPool::globalInstance()->waitForDone();
        ASSERT_FALSE(task.isReady()) << "attempt " << attempt;
        EXPECT_EQ(test::run(std::move(task)), 7);
    }
}

} // namespace
} // namespace mvk
