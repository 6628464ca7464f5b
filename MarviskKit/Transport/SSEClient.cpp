#include "MarviskKit/Transport/SSEClient.h"

#include "MarviskKit/Transport/APIError.h"
#include "MarviskKit/Transport/NetworkSession.h"
#include "MarviskKit/Transport/PendingReply.h"
#include "MarviskKit/Transport/TransportError.h"

#include <QNetworkReply>

namespace mvk {

SSEClient::SSEClient(QNetworkAccessManager *session) : m_session(session ? session : noCacheSession()) {}

std::unique_ptr<SSEStream> SSEClient::stream(const HTTPRequest &request, CancellationToken cancel) const
{
    return std::unique_ptr<SSEStream>(new SSEStream(sendRequest(m_session, request), std::move(cancel)));
}

SSEStream::SSEStream(QNetworkReply *reply, CancellationToken cancel) : m_reply(reply), m_cancel(std::move(cancel))
{
    connect(reply, &QNetworkReply::metaDataChanged, this, &SSEStream::onHead);
    connect(reply, &QNetworkReply::readyRead, this, &SSEStream::onReadable);
    connect(reply, &QNetworkReply::finished, this, &SSEStream::onFinished);
    // A consumer that stops listening ends the stream quietly.
    m_cancel.onCancel(this, [this] { finish(); });
}

// A reply that already carries an error (Qt sets one for an error status) is ending on
// its own; aborting it again only makes Qt complain.
static void stopReply(QNetworkReply *reply)
{
    if (!reply->isFinished() && reply->error() == QNetworkReply::NoError)
        reply->abort();
}

SSEStream::~SSEStream()
{
    m_reply->disconnect(this);
    stopReply(m_reply);
    m_reply->deleteLater();
}

void SSEStream::onHead()
{
    if (m_headChecked || m_finished)
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || isFollowingRedirect(*m_reply))
        return;
    m_headChecked = true;
    const int code = status.toInt();
    if (code == 401)
        finish(std::make_exception_ptr(APIError::unauthorized()));
    else if (code < 200 || code > 299)
        finish(std::make_exception_ptr(APIError::httpError(code, {}))); // an error body is never read
}

void SSEStream::onReadable()
{
    onHead();
    if (m_finished || !m_headChecked)
        return;
    const QByteArray chunk = m_reply->readAll();
    m_lines.feed(chunk, [this](QByteArrayView line) { return takeLine(line); });
}

bool SSEStream::takeLine(QByteArrayView line)
{
    if (m_finished)
        return false;
    if (m_cancel.isCancelled()) {
        finish();
        return false;
    }
    const std::optional<SSEField> field = parseEventLine(line);
    if (!field)
        return true;
    if (field->kind == SSEField::Kind::event) {
        if (field->value == "done") {
            finish();
            return false;
        }
        return true;
    }
    if (field->value == "[DONE]")
        return true;
    m_values.append(QString::fromUtf8(field->value));
    m_changed.notify();
    return true;
}

void SSEStream::onFinished()
{
    if (m_finished)
        return;
    if (auto failure = transportFailure(*m_reply)) {
        finish(std::make_exception_ptr(*failure));
        return;
    }
    onHead();
    if (m_finished)
        return;
    if (!m_headChecked) {
        finish(std::make_exception_ptr(APIError::invalidResponse()));
        return;
    }
    onReadable();
    m_lines.finish([this](QByteArrayView line) { return takeLine(line); });
    finish();
}

void SSEStream::finish(std::exception_ptr failure)
{
    if (m_finished)
        return;
    m_finished = true;
    m_failure = std::move(failure);
    m_reply->disconnect(this);
    stopReply(m_reply);
    m_changed.notify();
}

QCoro::Task<std::optional<QString>> SSEStream::next()
{
    while (m_values.isEmpty() && !m_finished && !m_cancel.isCancelled())
        co_await m_changed.changed();
    if (m_cancel.isCancelled())
        co_return std::nullopt;
    if (!m_values.isEmpty())
        co_return m_values.takeFirst();
    if (m_failure)
        std::rethrow_exception(m_failure);
    co_return std::nullopt;
}

} // namespace mvk
