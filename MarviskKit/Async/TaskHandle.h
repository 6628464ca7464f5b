#pragma once
// A coroutine started fire-and-forget, with its own cancellation token, that others can
// cancel, wait for and recognise:
//
//     TaskHandle task = TaskHandle::launch([self](CancellationToken t) { return self->poll(t); });
//     task.cancel();                 // the body sees its token cancelled
//     co_await task.completion();    // any number of waiters, each woken once at the end
//     if (task == m_recoveryTask)    // identity: copies of one start compare equal
//
// The body's outcome belongs to the body: what it returns or throws reaches no waiter
// (an escaping exception is dropped), so nobody can read its result twice. Pass a
// non-capturing call of a coroutine (a member coroutine with its arguments by value);
// a capturing coroutine lambda loses its captures at its first suspension.
#include "MarviskKit/Async/CancellationToken.h"

#include <QObject>
#include <qcorotask.h>

#include <functional>
#include <memory>

namespace mvk {

namespace detail {
class TaskState : public QObject
{
    Q_OBJECT
public:
    CancellationToken token;
    bool started = false;
    bool done = false;
    void finish();
Q_SIGNALS:
    void finished();
};
} // namespace detail

class TaskHandle
{
public:
    using Body = std::function<QCoro::Task<void>(CancellationToken)>;

    // No task: not running, cancel does nothing, completion is immediate.
    TaskHandle() = default;

    // A handle with its token but no body yet, for a caller that must store the handle
    // before the body can run (a body that ends without suspending finishes inside start()).
    static TaskHandle prepare();
    // prepare() + start(body).
    static TaskHandle launch(Body body);

    // Runs `body` with the handle's token, at once up to its first suspension. On a handle
    // cancelled before its start the body never runs and the handle is finished. A handle
    // starts once; a second start is ignored.
    void start(Body body) const;

    void cancel() const;
    // Started and not yet ended.
    bool isRunning() const;
    bool isCancelled() const;
    bool isNull() const { return !m_state; }
    CancellationToken token() const;

    // Resumes once the task has ended (at once when it has, was never started, or is null).
    QCoro::Task<void> completion() const;

    bool operator==(const TaskHandle &other) const { return m_state == other.m_state; }

private:
    static QCoro::Task<void> run(std::shared_ptr<detail::TaskState> state, QCoro::Task<void> body);
    static QCoro::Task<void> waitFor(std::shared_ptr<detail::TaskState> state);

    std::shared_ptr<detail::TaskState> m_state;
};

} // namespace mvk
