/*
 * Turns the signals of one QNetworkReply into steps a coroutine can await. The constructor routes
 * the reply's signals into m_progress; head(), readable() and finished() each hand a condition to
 * waitUntil, which sleeps on m_progress until the condition holds or the token is cancelled. Each
 * wait then goes through throwIfFailed, where transportFailure tells an HTTP answer from a failure
 * below HTTP, partly by the properties NetworkSession leaves on replies it refused. throwIfShort
 * is no part of a wait: the caller runs it after the end with its own byte count.
 */
#include "MarviskKit/Transport/PendingReply.h"

#include "MarviskKit/Transport/APIError.h"
#include "MarviskKit/Transport/LogRedaction.h"
#include "MarviskKit/Transport/NetworkSession.h"
#include "MarviskKit/Transport/TransportError.h"

#include <QMetaEnum>

namespace mvk {

namespace {

// Errors Qt derives from an HTTP status: the answer itself arrived.
bool isStatusError(QNetworkReply::NetworkError error)
{
    // These are Qt's error codes, not HTTP statuses: a 404 arrives as ContentNotFoundError (203),
    // a 500 as InternalServerError (401).
    const int code = error;
    return (code >= 201 && code <= 299) || (code >= 401 && code <= 499)
        || error == QNetworkReply::ProtocolInvalidOperationError || error == QNetworkReply::ProxyAuthenticationRequiredError;
}

} // namespace

void PendingReply::Deleter::operator()(QNetworkReply *reply) const
{
    // Comes before abort(), which emits finished(): m_progress is declared after m_reply and so is
    // already destroyed here.
    reply->disconnect();
    if (!reply->isFinished())
        reply->abort();
    reply->deleteLater();
}

PendingReply::PendingReply(QNetworkReply *reply, CancellationToken cancel)
    : m_reply(reply), m_cancel(std::move(cancel))
{
    connect(reply, &QNetworkReply::metaDataChanged, &m_progress, &ChangeNotifier::notify);
    connect(reply, &QNetworkReply::readyRead, &m_progress, &ChangeNotifier::notify);
    connect(reply, &QNetworkReply::finished, &m_progress, &ChangeNotifier::notify);
    m_cancel.onCancel(this, [this] {
        // Keeps the abort's own finished() from waking the waiter; the notify() below does that,
        // also when the reply had already finished.
        m_reply->disconnect(&m_progress);
        if (!m_reply->isFinished())
            m_reply->abort();
        m_progress.notify();
    });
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

void PendingReply::throwIfShort(qint64 received) const
{
    const qint64 declared = declaredLength();
    const QByteArray encoding = m_reply->rawHeader("Content-Encoding").trimmed().toLower();
    // With 100 bytes declared, 60 received throws and 100 passes; without a declared length (-1)
    // nothing counts as short.
    if (declared < 0 || received >= declared || !(encoding.isEmpty() || encoding == "identity"))
        return;
    throw TransportError(QNetworkReply::RemoteHostClosedError,
                         QStringLiteral("The body ended after %1 of %2 bytes for %3")
                             .arg(received)
                             .arg(declared)
                             .arg(loggableURL(m_reply->url())));
}

void PendingReply::stop()
{
    // Makes throwIfFailed ignore the abort below, which transportFailure would otherwise report as
    // a time-out. Unlike cancellation, this path does not call notify().
    m_stopped = true;
    m_reply->disconnect(&m_progress);
    if (!m_reply->isFinished())
        m_reply->abort();
}

bool PendingReply::hasHead() const
{
    return (status() >= 0 && !isFollowingRedirect(*m_reply)) || m_reply->isFinished();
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
    // Tested again after each wake-up, because different signals share m_progress: a redirect's
    // head wakes head(), yet hasHead() stays false until the next answer or the end.
    while (!m_cancel.isCancelled() && !(this->*condition)())
        co_await m_progress.changed();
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
    // Still true for a finished reply with unread bytes, so a caller reads until false. A failed
    // reply throws above even if bytes are left.
    co_return m_reply->bytesAvailable() > 0;
}

QCoro::Task<void> PendingReply::finished()
{
    co_await waitUntil(&PendingReply::hasEnded);
}

bool isFollowingRedirect(const QNetworkReply &reply)
{
    if (reply.isFinished())
        return false;
    // Qt reports a redirect's head before it decides, and keeps its status while the next hop
    // runs (with the headers already cleared). A 3xx that is not followed ends the reply.
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 300 && status <= 399;
}

std::optional<TransportError> transportFailure(const QNetworkReply &reply)
{
    if (!reply.isFinished())
        return std::nullopt;
    const QNetworkReply::NetworkError error = reply.error();
    const bool answered = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    // Both parts count: a 404 is an answer, but a connection closed after a 200 head
    // (RemoteHostClosedError) is still a failure.
    if (error == QNetworkReply::NoError || (answered && isStatusError(error)))
        return std::nullopt;
    // The session swaps a refused address for a placeholder URL, so the real one has to come from
    // this property and not from reply.url().
    const QVariant refused = reply.property(NetworkSession::addressRefusedProperty);
    if (refused.isValid())
        return TransportError(QNetworkReply::ProtocolUnknownError,
                              QStringLiteral("Refused to send to %1 without TLS").arg(loggableURL(refused.toUrl())));
    const QString where = loggableURL(reply.url());
    if (reply.property(NetworkSession::redirectRefusedProperty).toBool())
        return TransportError(QNetworkReply::InsecureRedirectError, QStringLiteral("Refused a redirect away from %1").arg(where));
    // The kit aborts a reply only on cancellation, which its callers test first, so an
    // aborted reply here is the request's own transfer time-out.
    const QNetworkReply::NetworkError code = error == QNetworkReply::OperationCanceledError ? QNetworkReply::TimeoutError : error;
    const char *name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(code);
    return TransportError(code, QStringLiteral("%1 for %2").arg(QLatin1StringView(name ? name : "NetworkError"), where));
}

void PendingReply::throwIfFailed() const
{
    // Goes first, since transportFailure would take the abort made by a cancellation for a
    // time-out.
    m_cancel.throwIfCancelled();
    if (m_stopped)
        return;
    if (auto failure = transportFailure(*m_reply))
        throw *failure;
}

} // namespace mvk
