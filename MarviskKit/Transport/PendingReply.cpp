#include "MarviskKit/Transport/PendingReply.h"

#include <QTimer>

#include "MarviskKit/Transport/APIError.h"
#include "MarviskKit/Transport/LogRedaction.h"
#include "MarviskKit/Transport/NetworkSession.h"
#include "MarviskKit/Transport/TransportError.h"

#include <QMetaEnum>
#include <qcorosignal.h>

namespace mvk {

namespace {

// Errors Qt derives from an HTTP status: the answer itself arrived.
bool isStatusError(QNetworkReply::NetworkError error)
{
    const int code = error;
    return (code >= 201 && code <= 299) || (code >= 401 && code <= 499)
        || error == QNetworkReply::ProtocolInvalidOperationError || error == QNetworkReply::ProxyAuthenticationRequiredError;
}

} // namespace

void PendingReply::Deleter::operator()(QNetworkReply *reply) const
{
    reply->disconnect();
    if (!reply->isFinished())
        reply->abort();
    reply->deleteLater();
}

PendingReply::PendingReply(QNetworkReply *reply, CancellationToken cancel)
    : m_reply(reply), m_cancel(std::move(cancel))
{
    connect(reply, &QNetworkReply::metaDataChanged, this, &PendingReply::scheduleProgress);
    connect(reply, &QNetworkReply::readyRead, this, &PendingReply::scheduleProgress);
    connect(reply, &QNetworkReply::finished, this, &PendingReply::scheduleProgress);
    // The waiter resumes from the event loop, never inside the caller of cancel().
    m_cancel.onCancel(this, [this] {
        m_reply->disconnect(this);
        if (!m_reply->isFinished())
            m_reply->abort();
        scheduleProgress();
    });
}

// QCoro 0.8's signal awaiter is a queued connection: two emissions before the first is
// delivered leave a second call to an awaiter that has already resumed and died. So the
// signal fires at most once per event-loop pass, always after the awaiter's own delivery.
void PendingReply::scheduleProgress()
{
    if (m_progressPending)
        return;
    m_progressPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_progressPending = false;
            Q_EMIT progressed();
        },
        Qt::QueuedConnection);
}

PendingReply::~PendingReply() = default;

int PendingReply::status() const
{
    const QVariant value = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return value.isValid() ? value.toInt() : -1;
}

qint64 PendingReply::declaredLength() const
{
    const QVariant value = m_reply->header(QNetworkRequest::ContentLengthHeader);
    bool ok = false;
    const qint64 length = value.toLongLong(&ok);
    return value.isValid() && ok ? length : -1;
}

void PendingReply::stop()
{
    m_stopped = true;
    m_reply->disconnect(this);
    if (!m_reply->isFinished())
        m_reply->abort();
}

bool PendingReply::hasHead() const
{
    return status() >= 0 || m_reply->isFinished();
}

bool PendingReply::hasBytesOrEnded() const
{
    return m_reply->bytesAvailable() > 0 || m_reply->isFinished();
}

bool PendingReply::hasEnded() const
{
    return m_reply->isFinished();
}

QCoro::Task<void> PendingReply::waitUntil(bool (PendingReply::*condition)() const)
{
    while (!m_cancel.isCancelled() && !(this->*condition)()) {
        // `progressed` may fire several times in one turn (head, bytes, end). Awaiting it
        // directly would leave queued wake-ups aimed at an awaiter already destroyed; the
        // relay folds them into one and takes its pending wake-up with it when it goes.
        QTimer relay;
        relay.setSingleShot(true);
        connect(this, &PendingReply::progressed, &relay, [&relay] { relay.start(0); });
        co_await qCoro(&relay, &QTimer::timeout);
    }
    throwIfFailed();
}

QCoro::Task<void> PendingReply::head()
{
    co_await waitUntil(&PendingReply::hasHead);
    if (status() < 0)
        throw APIError::invalidResponse();
}

QCoro::Task<bool> PendingReply::readable()
{
    co_await waitUntil(&PendingReply::hasBytesOrEnded);
    co_return m_reply->bytesAvailable() > 0;
}

QCoro::Task<void> PendingReply::finished()
{
    co_await waitUntil(&PendingReply::hasEnded);
}

void PendingReply::throwIfFailed() const
{
    m_cancel.throwIfCancelled();
    if (m_stopped || !m_reply->isFinished())
        return;
    const QNetworkReply::NetworkError error = m_reply->error();
    if (error == QNetworkReply::NoError || (status() >= 0 && isStatusError(error)))
        return;
    const QString where = loggableURL(m_reply->url());
    if (m_reply->property(NetworkSession::redirectRefusedProperty).toBool()) {
        throw TransportError(QNetworkReply::InsecureRedirectError,
                             QStringLiteral("Refused a redirect away from %1").arg(where));
    }
    // The kit aborts replies only on cancellation (handled above), so a cancelled reply here
    // is the request's own transfer time-out.
    const QNetworkReply::NetworkError code = error == QNetworkReply::OperationCanceledError ? QNetworkReply::TimeoutError : error;
    const char *name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(code);
    throw TransportError(code, QStringLiteral("%1 for %2").arg(QLatin1StringView(name ? name : "NetworkError"), where));
}

} // namespace mvk
