/*
 * Implements the shared flag and signal behind a token's copies.
 */
#include "MarviskKit/Async/CancellationToken.h"

namespace mvk {

CancellationToken::CancellationToken()
    : m_state(std::make_shared<detail::CancellationState>())
{
}

void CancellationToken::cancel() const
{
    if (m_state->cancelled)
        return;
    // Set before the signal, so slots already see the token cancelled and a nested cancel()
    // returns at once.
    m_state->cancelled = true;
    Q_EMIT m_state->cancelRequested();
}

bool CancellationToken::isCancelled() const
{
    return m_state->cancelled;
}

void CancellationToken::throwIfCancelled() const
{
    if (m_state->cancelled)
        throw CancellationError();
}

} // namespace mvk
