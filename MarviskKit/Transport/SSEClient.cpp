#include "MarviskKit/Transport/SSEClient.h"

#include "MarviskKit/Transport/APIError.h"
#include "MarviskKit/Transport/LogRedaction.h"
#include "MarviskKit/Transport/NetworkSession.h"
#include "MarviskKit/Transport/PendingReply.h"
#include "MarviskKit/Transport/TransportError.h"

#include <QNetworkReply>

namespace mvk {

SSEClient::SSEClient(QNetworkAccessManager *session) : m_session(session ? session : streamSession()) {}

std::unique_ptr<SSEStream> SSEClient::stream(const HTTPRequest &request, CancellationToken cancel) const
{
    return std::unique_ptr<SSEStream>(new SSEStream(sendRequest(m_session, request), std::move(cancel)));
}

SSEStream::SSEStream(QNetworkReply *reply, CancellationToken cancel)
    : m_state(std::make_shared<detail::SSEStreamState>(reply, std::move(cancel)))
{
}

SSEStream::~SSEStream()
{
    m_state->release();
}

QCoro::Task<std::optional<QString>> SSEStream::next()
{
    return nextOf(m_state);
}

// Static, with the state by value: nothing here reads the SSEStream, which the consumer
// may release while this waits.
QCoro::Task<std::optional<QString>> SSEStream::nextOf(std::shared_ptr<detail::SSEStreamState> state)
{
    while (state->values.isEmpty() && !state->finished && !state->cancel.isCancelled())
        co_await state->changed.changed();
    if (state->released || state->cancel.isCancelled())
        co_return std::nullopt;
    if (!state->values.isEmpty())
        co_return state->values.takeFirst();
    if (state->failure)
        std::rethrow_exception(state->failure);
    co_return std::nullopt;
}

namespace detail {

SSEStreamState::SSEStreamState(QNetworkReply *r, CancellationToken c) : reply(r), cancel(std::move(c))
{
    connect(reply, &QNetworkReply::metaDataChanged, this, &SSEStreamState::onHead);
    connect(reply, &QNetworkReply::readyRead, this, &SSEStreamState::onReadable);
    connect(reply, &QNetworkReply::finished, this, &SSEStreamState::onFinished);
    // A consumer that stops listening ends the stream quietly.
    cancel.onCancel(this, [this] { finish(); });
}

// A reply with an error status is ending on its own: Qt reports the head before the error it
// derives from the status, so aborting in between makes Qt set a second error (and complain).
static void stopReply(QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!reply->isFinished() && reply->error() == QNetworkReply::NoError && status < 400)
        reply->abort();
}

void SSEStreamState::release()
{
    if (released)
        return;
    finish();
    released = true;
    reply->disconnect(this);
    stopReply(reply);
    reply->deleteLater();
    reply = nullptr;
    changed.notify(); // a waiting next() wakes and returns no value
}

void SSEStreamState::onHead()
{
    if (headChecked || finished)
        return;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || isFollowingRedirect(*reply))
        return;
    headChecked = true;
    const int code = status.toInt();
    if (code == 401)
        finish(std::make_exception_ptr(APIError::unauthorized()));
    else if (code < 200 || code > 299)
        finish(std::make_exception_ptr(APIError::httpError(code, {}))); // an error body is never read
}

void SSEStreamState::onReadable()
{
    onHead();
    if (finished || !headChecked)
        return;
    const QByteArray chunk = reply->readAll();
    lines.feed(chunk, [this](QByteArrayView line) { return takeLine(line); });
    if (lines.overflowed())
        finish(std::make_exception_ptr(TransportError(
            QNetworkReply::ProtocolFailure,
            QStringLiteral("An event-stream line grew past %1 bytes at %2")
                .arg(SSELineSplitter::kMaxLineLength)
                .arg(loggableURL(reply->url())))));
}

bool SSEStreamState::takeLine(QByteArrayView line)
{
    if (finished)
        return false;
    if (cancel.isCancelled()) {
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
    values.append(QString::fromUtf8(field->value));
    changed.notify();
    return true;
}

void SSEStreamState::onFinished()
{
    if (finished)
        return;
    if (auto transport = transportFailure(*reply)) {
        finish(std::make_exception_ptr(*transport));
        return;
    }
    onHead();
    if (finished)
        return;
    if (!headChecked) {
        finish(std::make_exception_ptr(APIError::invalidResponse()));
        return;
    }
    onReadable();
    if (finished)
        return;
    lines.finish([this](QByteArrayView line) { return takeLine(line); });
    finish();
}

void SSEStreamState::finish(std::exception_ptr failure_)
{
    if (finished)
        return;
    finished = true;
    failure = std::move(failure_);
    if (reply) {
        reply->disconnect(this);
        stopReply(reply);
    }
    changed.notify();
}

} // namespace detail

} // namespace mvk
