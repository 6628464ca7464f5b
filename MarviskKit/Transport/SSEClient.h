#pragma once
// Server-Sent Events: one prepared request becomes a stream of the values of its "data:"
// lines, each handed on the moment its line arrives.
//
//     auto stream = sse.stream(api.makeStreamRequest(...), token);
//     while (std::optional<QString> value = co_await stream->next()) { ... }
//
// Reading starts at once and runs on its own, independent of the consumer; values the
// consumer has not taken yet are kept (the buffer is unbounded). The stream ends normally
// at the end of the body, at an "event: done" line, when the token is cancelled, or when the
// consumer drops the stream (which closes the connection). It fails with
// APIError::unauthorized on 401, APIError::httpError(status, empty body) on another status
// outside 2xx, APIError::invalidResponse, or the TransportError of a broken connection.
// "data: [DONE]" is skipped; event names, ids and retry hints are dropped. A line longer than
// 1 MiB fails the stream with TransportError(ProtocolFailure). Nothing is logged.
//
// Releasing the stream is safe while a reader waits in next(), whether or not the token was
// cancelled first: the waiting call keeps the stream's state alive, is woken, and returns no
// value.
#include "MarviskKit/Async/CancellationToken.h"
#include "MarviskKit/Transport/ChangeNotifier.h"
#include "MarviskKit/Transport/HTTPRequest.h"
#include "MarviskKit/Transport/SSEParser.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QString>
#include <qcorotask.h>

#include <exception>
#include <memory>
#include <optional>

class QNetworkReply;

namespace mvk {

namespace detail {
// Everything a stream reads and a waiting next() touches; shared with that call, so the
// stream object itself may go at any time.
class SSEStreamState : public QObject
{
    Q_OBJECT
public:
    SSEStreamState(QNetworkReply *reply, CancellationToken cancel);
    void onHead();
    void onReadable();
    void onFinished();
    bool takeLine(QByteArrayView line);
    void finish(std::exception_ptr failure = {});
    void release();

    QNetworkReply *reply;
    CancellationToken cancel;
    SSELineSplitter lines;
    QList<QString> values;
    std::exception_ptr failure;
    bool headChecked = false;
    bool finished = false;
    bool released = false;
    ChangeNotifier changed;
};
} // namespace detail

class SSEStream
{
public:
    ~SSEStream(); // closes the connection if it is still open and wakes a waiting reader
    SSEStream(const SSEStream &) = delete;
    SSEStream &operator=(const SSEStream &) = delete;

    // The next value; none once the stream finished normally or was released; throws the
    // stream's failure once every value before it was taken. Call it from one consumer at a
    // time.
    QCoro::Task<std::optional<QString>> next();

    bool isFinished() const { return m_state->finished; }

private:
    friend class SSEClient;
    SSEStream(QNetworkReply *reply, CancellationToken cancel);
    static QCoro::Task<std::optional<QString>> nextOf(std::shared_ptr<detail::SSEStreamState> state);

    std::shared_ptr<detail::SSEStreamState> m_state;
};

class SSEClient
{
public:
    // `session`: the event streams' own session (streamSession) when none is given.
    explicit SSEClient(QNetworkAccessManager *session = nullptr);

    // Sends `request` unchanged and returns its stream at once.
    std::unique_ptr<SSEStream> stream(const HTTPRequest &request, CancellationToken cancel = {}) const;

private:
    QPointer<QNetworkAccessManager> m_session;
};

} // namespace mvk
