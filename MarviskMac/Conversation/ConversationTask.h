/*
 * Runs a coroutine body detached from its caller, while copies of one handle share its token,
 * started flag and completion. prepare creates that shared state first, so a handle can be stored
 * or compared before start launches the body. run then holds the body to its end and finishes the
 * completion that waiters resume on. A default-built handle has no state, and calls on it do
 * nothing.
 */
#pragma once
// A coroutine started fire-and-forget with its own cancellation token, that others can
// cancel, wait for and recognise by identity. (Interim: the kit's task handle replaces it.)
#include "MarviskKit/Async/CancellationToken.h"
#include "MarviskMac/Shell/ModelLoader.h"

#include <qcorosignal.h>
#include <qcorotask.h>

#include <functional>
#include <memory>

namespace mvk {

class TaskHandle
{
public:
    using Body = std::function<QCoro::Task<void>(CancellationToken)>;

    TaskHandle() = default;
    static TaskHandle prepare()
    {
        TaskHandle h;
        h.m_state = std::make_shared<State>();
        return h;
    }
    void start(Body body) const
    {
        if (!m_state || m_state->started)
            return;
        m_state->started = true;
        // A cancel between prepare and start means the body is never called, yet the completion is
        // still finished as after a real run.
        if (m_state->token.isCancelled()) {
            m_state->completion->finish();
            return;
        }
        // Dropping a QCoro task does not stop its coroutine. The state copy in run's frame keeps
        // the token and completion alive even when the last handle is gone.
        QCoro::Task<void> running = run(m_state, body(m_state->token));
        Q_UNUSED(running);
    }
    void cancel() const
    {
        if (m_state)
            m_state->token.cancel();
    }
    bool isRunning() const { return m_state && m_state->started && !m_state->completion->done; }
    bool isNull() const { return !m_state; }
    QCoro::Task<void> completion() const { return waitFor(m_state); }
    bool operator==(const TaskHandle &other) const { return m_state == other.m_state; }

private:
    struct State
    {
        CancellationToken token;
        bool started = false;
        std::shared_ptr<detail::LoadCompletion> completion = std::make_shared<detail::LoadCompletion>();
    };
    static QCoro::Task<void> run(std::shared_ptr<State> state, QCoro::Task<void> body)
    {
        // Whatever the body throws ends here, so finish is still reached and waiters resume. A
        // body that must report a failure has to do so itself.
        try {
            co_await std::move(body);
        } catch (...) {
        }
        state->completion->finish();
    }
    static QCoro::Task<void> waitFor(std::shared_ptr<State> state)
    {
        // Waiting for a signal that has already fired would never resume, and a handle not yet
        // started returns at once instead of waiting for a later start.
        if (!state || !state->started || state->completion->done)
            co_return;
        const std::shared_ptr<detail::LoadCompletion> completion = state->completion;
        co_await qCoro(completion.get(), &detail::LoadCompletion::finished);
    }
    std::shared_ptr<State> m_state;
};

} // namespace mvk
