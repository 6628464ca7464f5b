#pragma once
// Runs blocking work (a file read, an upload body, a token from a blocking source) on Qt's
// global thread pool and resumes the awaiting coroutine on its own thread with the work's
// value, or with its exception rethrown as thrown (no QUnhandledException around it).
//
// The value and the exception travel in a state of their own: the worker publishes them with
// a release store, the awaiting side reads them after an acquire load and moves them out, so
// they are only ever read and destroyed on the awaiting thread. A QFuture's own result store
// is ordered by Qt's internal reference count alone (invisible to ThreadSanitizer, since Qt
// is not built with it) and may destroy the value on the worker after the caller copied it.
//
// The awaiting coroutine always resumes from its event loop, never inside the call that
// started the work: a job that finished before it was awaited would otherwise run the
// caller's continuation at once, before the call returned (callers show "busy" meanwhile).
//
// `work` is moved to the worker and destroyed there: it must own what it captures (values,
// never references or pointers into the caller's objects).
#include "MarviskKit/Async/Sleep.h"

#include <QtConcurrent/QtConcurrentRun>
#include <qcorofuture.h>
#include <qcorotask.h>

#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace mvk {

namespace detail {

template <class R>
struct WorkerOutcome
{
    std::optional<R> value;
    std::exception_ptr failure;
    std::atomic<bool> published{false};
};

// Carries the job's payload into the pool through an atomic. The pool hands a task queued
// while its threads were busy to a running thread under its own mutex, which waits on futexes
// that ThreadSanitizer cannot see: a plain capture read by the worker there looked like a race
// with the caller's write of it. Every move goes through the atomic, so the hand-over is
// ordered where both the language and the sanitizer can see it.
template <class Payload>
class WorkerHandoff
{
public:
    explicit WorkerHandoff(std::unique_ptr<Payload> payload) { m_payload.store(payload.release(), std::memory_order_release); }
    WorkerHandoff(WorkerHandoff &&other) noexcept
    {
        m_payload.store(other.m_payload.exchange(nullptr, std::memory_order_acq_rel), std::memory_order_release);
    }
    WorkerHandoff(const WorkerHandoff &) = delete;
    WorkerHandoff &operator=(const WorkerHandoff &) = delete;
    WorkerHandoff &operator=(WorkerHandoff &&) = delete;
    ~WorkerHandoff() { delete m_payload.exchange(nullptr, std::memory_order_acq_rel); }

    std::unique_ptr<Payload> take() { return std::unique_ptr<Payload>(m_payload.exchange(nullptr, std::memory_order_acq_rel)); }

private:
    std::atomic<Payload *> m_payload{nullptr};
};

} // namespace detail

template <class Work>
QCoro::Task<std::invoke_result_t<Work &>> runOnWorker(Work work)
{
    using R = std::invoke_result_t<Work &>;
    static_assert(!std::is_void_v<R> && !std::is_reference_v<R>, "the work returns a value");

    auto outcome = std::make_shared<detail::WorkerOutcome<R>>();
    struct Payload
    {
        std::shared_ptr<detail::WorkerOutcome<R>> outcome;
        Work work;
    };
    auto job = [handoff = detail::WorkerHandoff<Payload>(std::make_unique<Payload>(Payload{outcome, std::move(work)}))]() mutable {
        const std::unique_ptr<Payload> payload = handoff.take();
        try {
            payload->outcome->value.emplace(payload->work());
        } catch (...) {
            payload->outcome->failure = std::current_exception();
        }
        payload->outcome->published.store(true, std::memory_order_release);
    };
    // Built as a named local: GCC 12 destroys a lambda temporary inside co_await twice.
    QFuture<void> running = QtConcurrent::run(std::move(job));
    co_await running;
    co_await sleepFor(std::chrono::nanoseconds::zero(), CancellationToken::none());

    [[maybe_unused]] const bool published = outcome->published.load(std::memory_order_acquire);
    Q_ASSERT(published); // the future finishes only after the job returned
    if (std::exception_ptr failure = std::exchange(outcome->failure, nullptr))
        std::rethrow_exception(failure);
    R value = std::move(*outcome->value);
    outcome->value.reset();
    co_return value;
}

} // namespace mvk
