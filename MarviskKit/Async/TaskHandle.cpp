#include "MarviskKit/Async/TaskHandle.h"

#include <qcorosignal.h>

namespace mvk {

void detail::TaskState::finish()
{
    if (done)
        return;
    done = true;
    // Emitted once in the task's life, so every waiter's one queued wake-up is its own.
    Q_EMIT finished();
}

TaskHandle TaskHandle::prepare()
{
    TaskHandle handle;
    handle.m_state = std::make_shared<detail::TaskState>();
    return handle;
}

TaskHandle TaskHandle::launch(Body body)
{
    TaskHandle handle = prepare();
    handle.start(std::move(body));
    return handle;
}

void TaskHandle::start(Body body) const
{
    if (!m_state || m_state->started)
        return;
    m_state->started = true;
    if (m_state->token.isCancelled() || !body) {
        m_state->finish();
        return;
    }
    // The runner holds the state, so the handle's copies may all go while the body runs;
    // the detached runner frame frees itself when it ends.
    run(m_state, body(m_state->token));
}

QCoro::Task<void> TaskHandle::run(std::shared_ptr<detail::TaskState> state, QCoro::Task<void> body)
{
    try {
        co_await std::move(body);
    } catch (...) {
        // The body owns its outcome; see the header.
    }
    state->finish();
}

void TaskHandle::cancel() const
{
    if (m_state)
        m_state->token.cancel();
}

bool TaskHandle::isRunning() const
{
    return m_state && m_state->started && !m_state->done;
}

bool TaskHandle::isCancelled() const
{
    return m_state && m_state->token.isCancelled();
}

CancellationToken TaskHandle::token() const
{
    return m_state ? m_state->token : CancellationToken::none();
}

QCoro::Task<void> TaskHandle::completion() const
{
    return waitFor(m_state);
}

QCoro::Task<void> TaskHandle::waitFor(std::shared_ptr<detail::TaskState> state)
{
    if (state && state->started && !state->done)
        co_await qCoro(state.get(), &detail::TaskState::finished);
}

} // namespace mvk
