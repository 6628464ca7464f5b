#pragma once
// The kit's one cancellation mechanism. QCoro tasks cannot be cancelled, so a caller
// holds a token and passes copies of it down; cancelling aborts whatever the awaiting
// operation is waiting on (a reply, a pause) and that operation throws CancellationError.
#include <QObject>
#include <QPointer>

#include <exception>
#include <memory>

namespace mvk {

// Thrown by an operation whose token was cancelled. Distinct from every transport error.
class CancellationError : public std::exception
{
public:
    const char *what() const noexcept override { return "The operation was cancelled."; }
};

namespace detail {
class CancellationState : public QObject
{
    Q_OBJECT
public:
    bool cancelled = false;
Q_SIGNALS:
    void cancelRequested();
};
} // namespace detail

// A shared handle: copies observe and cancel the same operation. A default-constructed
// token is live (not cancelled); `CancellationToken::none()` is one nobody will cancel.
class CancellationToken
{
public:
    CancellationToken();

    static CancellationToken none() { return {}; }

    void cancel() const;
    bool isCancelled() const;
    // Throws CancellationError when cancelled; the check after every suspension point.
    void throwIfCancelled() const;

    // Runs `slot` once on cancellation, in `context`'s thread; runs it now if already
    // cancelled. The connection ends with `context`.
    template <typename F> QMetaObject::Connection onCancel(QObject *context, F &&slot) const
    {
        if (m_state->cancelled) {
            slot();
            return {};
        }
        return QObject::connect(m_state.get(), &detail::CancellationState::cancelRequested, context,
                                std::forward<F>(slot), Qt::SingleShotConnection);
    }

    // The object whose `cancelRequested` signal fires on cancellation (for awaiting it).
    QObject *notifier() const { return m_state.get(); }

    bool operator==(const CancellationToken &other) const { return m_state == other.m_state; }

private:
    std::shared_ptr<detail::CancellationState> m_state;
};

} // namespace mvk
