#pragma once
// One network reply awaited from a coroutine: the head, the body as it arrives, the end.
// Cancelling the token aborts the reply and makes the awaiting call throw CancellationError;
// a transport failure throws TransportError. HTTP statuses are left to the caller.
#include "MarviskKit/Async/CancellationToken.h"
#include "MarviskKit/Transport/ChangeNotifier.h"

#include <QNetworkReply>
#include <QObject>
#include <qcorotask.h>

#include <memory>
#include <optional>

namespace mvk {

class TransportError;

// The failure below HTTP of a finished reply, if any: none when an answer arrived (whatever
// its status) or the reply is still running. A refused redirect and a transfer time-out get
// their own codes; the description carries no query.
std::optional<TransportError> transportFailure(const QNetworkReply &reply);

// True while the head in hand is a redirect's (3xx) and the reply still runs: the answer that
// counts comes after it, or the reply ends (a refusal, or a 3xx that is not followed).
bool isFollowingRedirect(const QNetworkReply &reply);

class PendingReply : public QObject
{
    Q_OBJECT
public:
    // Takes ownership of `reply`; destroying the PendingReply aborts a reply still running.
    PendingReply(QNetworkReply *reply, CancellationToken cancel);
    ~PendingReply() override;

    QNetworkReply *reply() const { return m_reply.get(); }

    // Until the status line and headers are in (or the reply ended). Throws CancellationError,
    // TransportError, or APIError::invalidResponse when the answer is not HTTP.
    QCoro::Task<void> head();
    // Until some body bytes can be read (true) or the body ended (false). Throws like head().
    QCoro::Task<bool> readable();
    // Until the reply ended. Throws like head().
    QCoro::Task<void> finished();

    int status() const; // -1 before the head
    bool isFinished() const { return m_reply->isFinished(); }
    // The declared Content-Length, or -1.
    qint64 declaredLength() const;
    // After the end: throws TransportError when fewer than the declared bytes arrived (Qt
    // can report a body cut short by a closed connection as complete). Encoded bodies are
    // not checked: their declared length counts the encoded bytes.
    void throwIfShort(qint64 received) const;
    // Stops the transfer for good without it counting as a failure.
    void stop();

private:
    QCoro::Task<void> waitUntil(bool (PendingReply::*condition)() const);
    bool hasHead() const;
    bool hasBytesOrEnded() const;
    bool hasEnded() const;
    void throwIfFailed() const;

    struct Deleter
    {
        void operator()(QNetworkReply *reply) const;
    };
    std::unique_ptr<QNetworkReply, Deleter> m_reply;
    CancellationToken m_cancel;
    ChangeNotifier m_progress;
    bool m_stopped = false;
};

} // namespace mvk
