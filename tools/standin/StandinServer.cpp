/*
 * Accepts HTTP connections, records each complete request and answers it from a script or a
 * built-in route. onReadyRead gathers bytes in a Connection, processBuffer takes requests from
 * them one at a time, answer picks the response and respond writes it, ending in finish when the
 * connection is reused or closeConnection when it is not. The busy flag holds back later requests
 * until the current answer is done. Delays, gates and streams continue from timers and signals, so
 * their callbacks share the Connection and check its closed flag before writing.
 */
#include "standin/StandinServer.h"

#include "standin/ConversationRoutes.h"
#include "standin/HttpRequestReader.h"

#include <QHostAddress>
#include <QJsonObject>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>

namespace mvk::standin {
namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 413: return "Payload Too Large";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    // A status not listed, such as 418, still gets a word, so the status line keeps its three
    // parts.
    default: return "Status";
    }
}

// Ignores case, as header names do, so a script that sets "content-type" also keeps respond from
// adding its default.
bool hasHeader(const QList<QPair<QByteArray, QByteArray>> &headers, QByteArrayView name)
{
    return std::any_of(headers.begin(), headers.end(), [&](const auto &h) {
        return h.first.compare(name, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

ScriptedResponse ScriptedResponse::json(int status, const QByteArray &body)
{
    ScriptedResponse r;
    r.status = status;
    r.headers = {{"Content-Type", "application/json"}};
    r.body = body;
    return r;
}

ScriptedResponse ScriptedResponse::error(int status, const QString &detail)
{
    return json(status, compactJson(QJsonObject{{QStringLiteral("detail"), detail}}));
}

// The first line goes out at once and each later one waits for the interval: three lines at 50 ms
// leave at about 0, 50 and 100 ms. With no lines there are no chunks, and respond treats the
// result as an ordinary answer with an empty body.
ScriptedResponse ScriptedResponse::eventStream(const QList<QByteArray> &lines, const QByteArray &ending,
                                               std::chrono::milliseconds interval)
{
    ScriptedResponse r;
    r.headers = {{"Content-Type", "text/event-stream"}, {"Cache-Control", "no-cache"}};
    for (const QByteArray &line : lines)
        r.chunks.append(Chunk{r.chunks.isEmpty() ? std::chrono::milliseconds{0} : interval, line + ending});
    return r;
}

// State of one HTTP connection, held by shared_ptr both in m_connections and in the callbacks, so
// it can outlive its socket. Once closed is set, the socket pointer must not be used.
struct StandinServer::Connection {
    QTcpSocket *socket = nullptr;
    QByteArray buffer;
    HttpRequestReader reader;
    bool busy = false;      // an answer is being written; further requests wait in the buffer
    bool closing = false;   // the server ends this connection
    bool closed = false;
    qint64 discardLeft = 0; // bytes still to throw away before closing, after a refused body
    // Path of the latest request, reported by connectionClosed when the client leaves.
    QByteArray lastPath;
    // The answer being written; it stays here because writeChunk comes back to its chunks from
    // timers.
    ScriptedResponse current;
};

// m_conversations is declared last in the class, so the workspace, clock, signer and routes are
// already built when it receives *this. The WebSocket side only echoes: each message goes back as
// it came, text as text and binary as binary.
StandinServer::StandinServer(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
    , m_webSockets(new QWebSocketServer(QStringLiteral("marvisk-standin"), QWebSocketServer::NonSecureMode, this))
    , m_workspace(SampleWorkspace::standard())
    , m_clock([] { return QDateTime::currentDateTimeUtc(); })
    , m_routes(standardRoutes())
    , m_conversations(std::make_unique<ConversationRoutes>(*this))
{
    connect(m_server, &QTcpServer::newConnection, this, &StandinServer::onNewConnection);
    connect(m_webSockets, &QWebSocketServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the loop takes them until none
        // is left.
        while (QWebSocket *ws = m_webSockets->nextPendingConnection()) {
            ws->setParent(this);
            connect(ws, &QWebSocket::textMessageReceived, ws, [ws](const QString &text) { ws->sendTextMessage(text); });
            connect(ws, &QWebSocket::binaryMessageReceived, ws,
                    [ws](const QByteArray &data) { ws->sendBinaryMessage(data); });
            connect(ws, &QWebSocket::disconnected, ws, &QObject::deleteLater);
        }
    });
}

StandinServer::~StandinServer()
{
    for (const auto &c : std::as_const(m_connections)) {
        c->closed = true;
        // Disconnects first: abort emits disconnected, whose handler would remove the entry from
        // m_connections while this loop walks it.
        c->socket->disconnect(this);
        c->socket->abort();
    }
}

// Replaces the plain server created by the constructor, so a port that was already being listened
// on would be lost.
void StandinServer::setTLSConfiguration(const QSslConfiguration &config)
{
    auto *server = new QSslServer(this);
    server->setSslConfiguration(config);
    delete m_server;
    m_server = server;
    m_tls = true;
    // A TLS connection is handed over once its handshake is done, with this signal only.
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &StandinServer::onNewConnection);
}

bool StandinServer::listen(quint16 port)
{
    if (!m_server->listen(QHostAddress::LocalHost, port))
        return false;
    // Port 0 lets the system choose, so webSocketUrl is meaningful only after this has succeeded.
    return m_webSockets->listen(QHostAddress::LocalHost, 0);
}

quint16 StandinServer::port() const
{
    return m_server->serverPort();
}

QUrl StandinServer::baseUrl() const
{
    return QUrl(QStringLiteral("%1://127.0.0.1:%2").arg(m_tls ? "https" : "http").arg(m_server->serverPort()));
}

QUrl StandinServer::webSocketUrl() const
{
    return QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(m_webSockets->serverPort()));
}

// One Script entry holds both the queue and the fallback for an exact method and path pair. An
// empty method is a pair of its own here and acts as a wildcard only in takeScript.
void StandinServer::enqueue(const QByteArray &method, const QString &path, ScriptedResponse r)
{
    for (Script &s : m_scripts) {
        if (s.method == method && s.path == path) {
            s.queue.append(std::move(r));
            return;
        }
    }
    m_scripts.append(Script{method, path, {std::move(r)}, std::nullopt});
}

// Replaces an earlier fallback for the pair and leaves its queued answers to be used first.
void StandinServer::setResponse(const QByteArray &method, const QString &path, ScriptedResponse r)
{
    for (Script &s : m_scripts) {
        if (s.method == method && s.path == path) {
            s.fallback = std::move(r);
            return;
        }
    }
    m_scripts.append(Script{method, path, {}, std::move(r)});
}

void StandinServer::clearScripts()
{
    m_scripts.clear();
}

QList<RecordedRequest> StandinServer::requests() const
{
    return m_requests;
}

QList<RecordedRequest> StandinServer::requestsTo(const QString &path) const
{
    QList<RecordedRequest> out;
    for (const RecordedRequest &r : m_requests) {
        // A request sent as /files/a%20b is found both by that text and by "/files/a b".
        if (QString::fromUtf8(r.rawPath) == path || QString::fromUtf8(r.decodedPath()) == path)
            out.append(r);
    }
    return out;
}

void StandinServer::clearRequests()
{
    m_requests.clear();
}

QList<RecordedUpload> StandinServer::uploads() const
{
    return m_uploads;
}

std::optional<RecordedUpload> StandinServer::lastUpload() const
{
    if (m_uploads.isEmpty())
        return std::nullopt;
    return m_uploads.last();
}

void StandinServer::setClock(std::function<QDateTime()> clock)
{
    m_clock = std::move(clock);
}

QDateTime StandinServer::now() const
{
    return m_clock();
}

ConversationRoutes &StandinServer::conversations()
{
    return *m_conversations;
}

SampleWorkspace &StandinServer::workspace()
{
    return m_workspace;
}

const SampleWorkspace &StandinServer::workspace() const
{
    return m_workspace;
}

int StandinServer::openConnections() const
{
    return int(m_connections.size());
}

// A connection with bytes waiting in its buffer counts too, even when no answer is under way.
int StandinServer::busyConnections() const
{
    return int(std::count_if(m_connections.begin(), m_connections.end(),
                             [](const std::shared_ptr<Connection> &c) { return c->busy || !c->buffer.isEmpty(); }));
}

// ---- connections ----

void StandinServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        auto c = std::make_shared<Connection>();
        c->socket = socket;
        m_connections.insert(socket, c);
        connect(socket, &QTcpSocket::readyRead, this, [this, c] { onReadyRead(c); });
        connect(socket, &QTcpSocket::disconnected, this, [this, c] {
            // closing is set when the server ends the connection, so connectionClosed is emitted
            // only when the client left on its own.
            const bool byClient = !c->closing;
            c->closed = true;
            m_connections.remove(c->socket);
            // Deleted later because this runs inside a signal of the same socket.
            c->socket->deleteLater();
            if (byClient)
                Q_EMIT connectionClosed(c->lastPath);
        });
        // Over TLS the first request may be in before the connection is handed over.
        if (socket->bytesAvailable() > 0)
            QMetaObject::invokeMethod(this, [this, c] { onReadyRead(c); }, Qt::QueuedConnection);
    }
}

void StandinServer::onReadyRead(const std::shared_ptr<Connection> &c)
{
    if (c->closed)
        return;
    // After a refused body, incoming bytes are dropped and never reach the reader. The connection
    // ends once the allowance is used up.
    if (c->discardLeft > 0) {
        c->discardLeft -= c->socket->skip(c->socket->bytesAvailable());
        if (c->discardLeft <= 0)
            c->socket->disconnectFromHost();
        return;
    }
    c->buffer += c->socket->readAll();
    processBuffer(c);
}

// Handles requests for as long as answers finish at once. An answer that needs a timer or a signal
// leaves busy set, which ends the loop, and finish starts it again later.
void StandinServer::processBuffer(const std::shared_ptr<Connection> &c)
{
    while (!c->busy && !c->closed && !c->closing) {
        const HttpRequestReader::Status status = c->reader.read(c->buffer);
        if (c->reader.takeContinueRequest())
            c->socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        if (status == HttpRequestReader::Status::NeedMore)
            return;
        if (status == HttpRequestReader::Status::Malformed) {
            c->busy = true;
            if (c->reader.errorStatus() == 413) {
                const qint64 declared = c->reader.refusedBodyBytes();
                // Bytes already buffered count towards the limit: with 1000 declared and 200
                // buffered, 800 are left to drop. A negative length means that none is known, so
                // the whole limit applies. The size has to be read before the buffer is cleared.
                c->discardLeft = (declared < 0 ? m_discardBytes : std::min(declared, m_discardBytes)) - c->buffer.size();
                c->buffer.clear();
            }
            // No keep-alive after malformed input, since the start of the next request can't be
            // told.
            respond(c, ScriptedResponse::error(c->reader.errorStatus(), QString::fromLatin1(c->reader.errorText())),
                    false);
            return;
        }
        RecordedRequest request = c->reader.take();
        c->lastPath = request.rawPath;
        // Recorded before the signal, so a slot that calls requests() already sees this one.
        m_requests.append(request);
        Q_EMIT requestReceived(request);
        // A slot may have run long enough, or done enough, for the connection to end.
        if (c->closed)
            return;
        const QByteArray connection = request.header("Connection").toLower();
        // HTTP/1.0 closes unless the client asks to keep the connection; later versions keep it
        // unless the client asks to close.
        const bool keepAlive = request.version == "HTTP/1.0" ? connection.contains("keep-alive")
                                                              : !connection.contains("close");
        c->busy = true;
        respond(c, answer(request), keepAlive);
    }
}

// Takes the first matching entry that still has something to give. With A queued and B as fallback
// the answers are A, B, B and so on; an entry with an empty queue and no fallback is passed over,
// so a later wildcard entry can still match.
std::optional<ScriptedResponse> StandinServer::takeScript(const RecordedRequest &request)
{
    const QString raw = QString::fromUtf8(request.rawPath);
    const QString decoded = QString::fromUtf8(request.decodedPath());
    for (Script &s : m_scripts) {
        if ((!s.method.isEmpty() && s.method != request.method) || (s.path != raw && s.path != decoded))
            continue;
        if (!s.queue.isEmpty())
            return s.queue.takeFirst();
        if (s.fallback)
            return s.fallback;
    }
    return std::nullopt;
}

// Writes the head and body, or starts the stream. A delay, and then a closed gate, postpones the
// work by calling respond again later; each is removed from the response first, or it would wait
// again without end. Using the socket as context drops the pending call when the socket is
// deleted.
void StandinServer::respond(const std::shared_ptr<Connection> &c, ScriptedResponse r, bool keepAlive)
{
    if (r.delay.count() > 0) {
        const auto delay = r.delay;
        r.delay = std::chrono::milliseconds{0};
        QTimer::singleShot(delay, c->socket, [this, c, r = std::move(r), keepAlive]() mutable {
            if (!c->closed)
                respond(c, std::move(r), keepAlive);
        });
        return;
    }
    if (r.gate && !r.gate->isOpen()) {
        const std::shared_ptr<ResponseGate> gate = std::exchange(r.gate, {});
        connect(gate.get(), &ResponseGate::opened, c->socket, [this, c, r = std::move(r), keepAlive, gate]() mutable {
            if (!c->closed)
                respond(c, std::move(r), keepAlive);
        }, Qt::SingleShotConnection);
        return;
    }
    const bool streamed = !r.chunks.isEmpty() || r.live;
    if (r.status <= 0 && !r.dropConnection && !streamed)
        return; // a server that never answers: the connection stays busy until the client leaves
    const bool lengthLies = r.contentLength && *r.contentLength != r.body.size();
    // Without a true Content-Length only the end of the connection marks the end of the body. A
    // 5-byte body announced as 10 would make the client take the next answer's bytes for the
    // missing 5, so such a connection is not reused.
    const bool close = !keepAlive || streamed || lengthLies || r.dropConnection;
    // With status 0 no head is written, but chunks or a live stream still are.
    if (r.status > 0) {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + reasonPhrase(r.status) + "\r\n";
        for (const auto &h : std::as_const(r.headers))
            head += h.first + ": " + h.second + "\r\n";
        if (!r.body.isEmpty() && !hasHeader(r.headers, "Content-Type"))
            head += "Content-Type: application/json\r\n";
        if (r.contentLength)
            head += "Content-Length: " + QByteArray::number(*r.contentLength) + "\r\n";
        else if (!streamed && !hasHeader(r.headers, "Content-Length"))
            head += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
        if (!hasHeader(r.headers, "Connection"))
            head += close ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
        c->socket->write(head + "\r\n" + r.body);
    }
    // r is empty from here on, so what follows uses c->current and the values worked out above.
    c->current = std::move(r);
    // A live stream takes precedence over chunks: this branch returns before writeChunk is
    // reached.
    if (const std::shared_ptr<LiveStream> live = c->current.live) {
        QTcpSocket *socket = c->socket;
        connect(live.get(), &LiveStream::writeRequested, socket, [socket, c](const QByteArray &bytes) {
            if (!c->closed) {
                socket->write(bytes);
                socket->flush();
            }
        });
        connect(live.get(), &LiveStream::closeRequested, socket, [this, c](bool abruptly) {
            if (!c->closed && !c->closing)
                closeConnection(c, abruptly);
        });
        // Tells the stream that its reader has gone, whichever side ended the connection.
        connect(socket, &QTcpSocket::disconnected, live.get(), &LiveStream::markClosed);
        return;
    }
    if (streamed) {
        writeChunk(c, 0);
        return;
    }
    if (close)
        closeConnection(c, c->current.dropConnection);
    else
        finish(c);
}

// Writes one chunk and goes on to the next, directly or after its delay. Each chunk is flushed by
// itself so that it isn't held back to leave with the next one.
void StandinServer::writeChunk(const std::shared_ptr<Connection> &c, int index)
{
    if (c->closed)
        return;
    if (index >= c->current.chunks.size()) {
        if (c->current.holdOpen && !c->current.dropConnection)
            return; // stays busy until the client goes away
        closeConnection(c, c->current.dropConnection);
        return;
    }
    const Chunk &chunk = c->current.chunks[index];
    // Captures the index rather than the chunk and looks it up in c->current when the timer fires.
    const auto write = [this, c, index] {
        if (c->closed)
            return;
        c->socket->write(c->current.chunks[index].bytes);
        c->socket->flush();
        writeChunk(c, index + 1);
    };
    if (chunk.delay.count() > 0)
        QTimer::singleShot(chunk.delay, c->socket, write);
    else
        write();
}

void StandinServer::finish(const std::shared_ptr<Connection> &c)
{
    c->busy = false;
    c->current = {};
    // Goes through the event loop because finish may be running inside processBuffer's own loop,
    // where a direct call would nest once per waiting request.
    if (!c->buffer.isEmpty())
        QTimer::singleShot(0, c->socket, [this, c] { processBuffer(c); });
}

void StandinServer::closeConnection(const std::shared_ptr<Connection> &c, bool abruptly)
{
    // Set before any disconnect, since the disconnected handler reads it and processBuffer stops
    // on it.
    c->closing = true;
    QTcpSocket *socket = c->socket;
    if (!abruptly && c->discardLeft > 0) {
        // Ends the wait for a client that stops sending before the allowance is used up. If the
        // discarding has already finished, discardLeft is 0 or less and nothing is left to do.
        QTimer::singleShot(m_discardTime, socket, [c] {
            if (c->closed || c->discardLeft <= 0)
                return;
            c->discardLeft = 0;
            c->socket->disconnectFromHost();
        });
        onReadyRead(c); // what arrived with the answer's writing
        return;
    }
    if (!abruptly) {
        socket->disconnectFromHost();
        return;
    }
    // Abrupt means no orderly end after the bytes already written; those still go out first.
    if (socket->bytesToWrite() == 0) {
        socket->abort();
        return;
    }
    // bytesWritten may come several times for one answer, so the abort waits until nothing is
    // pending.
    connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
        if (socket->bytesToWrite() == 0)
            socket->abort();
    });
}

void StandinServer::setDiscardLimits(qint64 bytes, std::chrono::milliseconds time)
{
    m_discardBytes = bytes;
    m_discardTime = time;
}

// ---- tokens ----

void StandinServer::setSigningKey(const QByteArray &key)
{
    m_tokens = JwtSigner(key);
}

QString StandinServer::issueToken(const QString &userId, const QDateTime &expiresAt) const
{
    return m_tokens.sign(userId, expiresAt, now(), "access");
}

// Signed with the scope "sse", while bearerUser asks for "access"; the two kinds are not
// interchangeable.
QString StandinServer::issueStreamToken(const QString &userId, const QDateTime &expiresAt) const
{
    return m_tokens.sign(userId, expiresAt, now(), "sse");
}

std::optional<QString> StandinServer::verifyToken(const QByteArray &token, const QByteArray &scope) const
{
    return m_tokens.verify(token, scope, now());
}

// Returns the user, or nothing after filling *refusal with a 401, so refusal must not be null. On
// success it is left untouched.
std::optional<QString> StandinServer::bearerUser(const RecordedRequest &request, ScriptedResponse *refusal) const
{
    const QByteArray authorization = request.header("Authorization");
    const auto refuse = [refusal](const QString &detail) {
        *refusal = ScriptedResponse::error(401, detail);
        refusal->headers.append(qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Bearer")));
        return std::nullopt;
    };
    if (authorization.isEmpty())
        return refuse(QStringLiteral("Not authenticated"));
    // "Bearer " is 7 characters long; the scheme is compared without regard to case and the rest
    // is the token.
    if (!authorization.left(7).toLower().startsWith("bearer "))
        return refuse(QStringLiteral("Could not validate credentials"));
    const auto user = verifyToken(authorization.mid(7).trimmed(), "access");
    // A valid token is not enough: its user must still be in the workspace, which tests may edit.
    if (!user || !m_workspace.userById(*user))
        return refuse(QStringLiteral("Could not validate credentials"));
    return user;
}

// ---- routes ----

ScriptedResponse StandinServer::answer(const RecordedRequest &request)
{
    // Scripts come before routing and credentials, so they can answer unknown paths and requests
    // without a token.
    if (auto scripted = takeScript(request))
        return *scripted;

    bool known = false;
    // known reports whether the path exists under some method, which separates the 404 here from
    // the 405 further down.
    const auto match = m_routes.find(request.method, pathSegments(request.rawPath), &known);
    if (!known)
        return ScriptedResponse::error(404, QStringLiteral("Not Found"));
    // These routes run without a bearer check and get an empty user id.
    if (match && (match->route->access == RouteAccess::open || match->route->access == RouteAccess::ownToken))
        return match->route->handler(RouteCall{*this, request, match->args, QString(), nullptr});

    // A known path with the wrong method is still checked for credentials first.
    ScriptedResponse refusal;
    const auto user = bearerUser(request, &refusal);
    if (!user)
        return refusal;
    if (!match)
        return ScriptedResponse::error(405, QStringLiteral("Method Not Allowed"));

    RouteCall call{*this, request, match->args, *user, nullptr};
    if (match->route->access == RouteAccess::deal) {
        // The first path argument is the deal's id; value(0) yields an empty string instead of
        // failing when there is none.
        call.deal = m_workspace.deal(call.args.value(0));
        if (!call.deal)
            return ScriptedResponse::error(404, QStringLiteral("Deal not found"));
    }
    return match->route->handler(call);
}

RouteTable &StandinServer::routes()
{
    return m_routes;
}

void StandinServer::recordUpload(RecordedUpload upload)
{
    m_uploads.append(std::move(upload));
}

// Counts up before returning, so the first upload gets 1; clearing the recorded requests doesn't
// restart it.
int StandinServer::nextUploadNumber()
{
    return ++m_uploadCounter;
}

} // namespace mvk::standin
