#include "standin/StandinServer.h"

#include "standin/AnalysisRoutes.h"

#include "standin/HttpRequestReader.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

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
    default: return "Status";
    }
}

bool hasHeader(const QList<QPair<QByteArray, QByteArray>> &headers, QByteArrayView name)
{
    return std::any_of(headers.begin(), headers.end(), [&](const auto &h) {
        return h.first.compare(name, Qt::CaseInsensitive) == 0;
    });
}

QByteArray base64Url(const QByteArray &bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray compact(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// "/api/deals/d1/files" → {"api", "deals", "d1", "files"}, each segment percent-decoded.
QStringList segmentsOf(const QByteArray &rawPath)
{
    QStringList out;
    const QList<QByteArray> raw = rawPath.split('/');
    for (qsizetype i = 1; i < raw.size(); ++i)
        out.append(QString::fromUtf8(QByteArray::fromPercentEncoding(raw[i])));
    return out;
}

// Matches segments against "api/deals/*/files"; "*" takes one non-empty segment.
bool matchPattern(const QStringList &segments, const char *pattern, QStringList *captures)
{
    const QStringList parts = QString::fromLatin1(pattern).split(QLatin1Char('/'));
    if (parts.size() != segments.size())
        return false;
    QStringList found;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts[i] == QLatin1String("*")) {
            if (segments[i].isEmpty())
                return false;
            found.append(segments[i]);
        } else if (parts[i] != segments[i]) {
            return false;
        }
    }
    *captures = found;
    return true;
}

// Content-Disposition for a download: a plain ASCII fallback name and the exact UTF-8 name.
QByteArray attachmentDisposition(const QString &name)
{
    QByteArray plain;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        plain += (u < 0x20 || u >= 0x7f || u == '"' || u == '\\') ? '_' : char(u);
    }
    return "attachment; filename=\"" + plain + "\"; filename*=UTF-8''" + name.toUtf8().toPercentEncoding();
}

std::optional<qint64> nonNegativeInteger(const QByteArray &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < 0)
        return std::nullopt;
    return value;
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
    return json(status, compact(QJsonObject{{QStringLiteral("detail"), detail}}));
}

ScriptedResponse ScriptedResponse::eventStream(const QList<QByteArray> &lines, const QByteArray &ending,
                                               std::chrono::milliseconds interval)
{
    ScriptedResponse r;
    r.headers = {{"Content-Type", "text/event-stream"}, {"Cache-Control", "no-cache"}};
    for (const QByteArray &line : lines)
        r.chunks.append(Chunk{r.chunks.isEmpty() ? std::chrono::milliseconds{0} : interval, line + ending});
    return r;
}

struct StandinServer::Connection {
    QTcpSocket *socket = nullptr;
    QByteArray buffer;
    HttpRequestReader reader;
    bool busy = false;      // an answer is being written; further requests wait in the buffer
    bool closing = false;   // the server ends this connection
    bool closed = false;
    QByteArray lastPath;
    ScriptedResponse current;
};

StandinServer::StandinServer(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
    , m_webSockets(new QWebSocketServer(QStringLiteral("marvisk-standin"), QWebSocketServer::NonSecureMode, this))
    , m_workspace(SampleWorkspace::standard())
    , m_clock([] { return QDateTime::currentDateTimeUtc(); })
{
    for (int i = 0; i < 4; ++i) {
        const quint64 word = QRandomGenerator::system()->generate64();
        m_secret.append(reinterpret_cast<const char *>(&word), sizeof word);
    }
    connect(m_server, &QTcpServer::newConnection, this, &StandinServer::onNewConnection);
    connect(m_webSockets, &QWebSocketServer::newConnection, this, [this] {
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
        c->socket->disconnect(this);
        c->socket->abort();
    }
}

bool StandinServer::listen(quint16 port)
{
    if (!m_server->listen(QHostAddress::LocalHost, port))
        return false;
    return m_webSockets->listen(QHostAddress::LocalHost, 0);
}

quint16 StandinServer::port() const
{
    return m_server->serverPort();
}

QUrl StandinServer::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server->serverPort()));
}

QUrl StandinServer::webSocketUrl() const
{
    return QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(m_webSockets->serverPort()));
}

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

// ---- connections ----

void StandinServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        auto c = std::make_shared<Connection>();
        c->socket = socket;
        m_connections.insert(socket, c);
        connect(socket, &QTcpSocket::readyRead, this, [this, c] { onReadyRead(c); });
        connect(socket, &QTcpSocket::disconnected, this, [this, c] {
            const bool byClient = !c->closing;
            c->closed = true;
            m_connections.remove(c->socket);
            c->socket->deleteLater();
            if (byClient)
                Q_EMIT connectionClosed(c->lastPath);
        });
    }
}

void StandinServer::onReadyRead(const std::shared_ptr<Connection> &c)
{
    if (c->closed)
        return;
    c->buffer += c->socket->readAll();
    processBuffer(c);
}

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
            respond(c, ScriptedResponse::error(c->reader.errorStatus(), QString::fromLatin1(c->reader.errorText())),
                    false);
            return;
        }
        RecordedRequest request = c->reader.take();
        c->lastPath = request.rawPath;
        m_requests.append(request);
        Q_EMIT requestReceived(request);
        if (c->closed)
            return;
        const QByteArray connection = request.header("Connection").toLower();
        const bool keepAlive = request.version == "HTTP/1.0" ? connection.contains("keep-alive")
                                                              : !connection.contains("close");
        c->busy = true;
        respond(c, answer(request), keepAlive);
    }
}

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
    const bool streamed = !r.chunks.isEmpty();
    if (r.status <= 0 && !r.dropConnection && !streamed)
        return; // a server that never answers: the connection stays busy until the client leaves
    const bool lengthLies = r.contentLength && *r.contentLength != r.body.size();
    const bool close = !keepAlive || streamed || lengthLies || r.dropConnection;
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
    c->current = std::move(r);
    if (streamed) {
        writeChunk(c, 0);
        return;
    }
    if (close)
        closeConnection(c, c->current.dropConnection);
    else
        finish(c);
}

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
    if (!c->buffer.isEmpty())
        QTimer::singleShot(0, c->socket, [this, c] { processBuffer(c); });
}

void StandinServer::closeConnection(const std::shared_ptr<Connection> &c, bool abruptly)
{
    c->closing = true;
    QTcpSocket *socket = c->socket;
    if (!abruptly) {
        socket->disconnectFromHost();
        return;
    }
    // Abrupt means no orderly end after the bytes already written; those still go out first.
    if (socket->bytesToWrite() == 0) {
        socket->abort();
        return;
    }
    connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
        if (socket->bytesToWrite() == 0)
            socket->abort();
    });
}

// ---- tokens ----

QString StandinServer::signToken(const QString &userId, const QDateTime &expiresAt, const QByteArray &scope) const
{
    const QByteArray header = base64Url(compact(QJsonObject{{QStringLiteral("alg"), QStringLiteral("HS256")},
                                                            {QStringLiteral("typ"), QStringLiteral("JWT")}}));
    const QByteArray payload = base64Url(compact(QJsonObject{
        {QStringLiteral("sub"), userId},
        {QStringLiteral("exp"), expiresAt.toSecsSinceEpoch()},
        {QStringLiteral("iat"), now().toSecsSinceEpoch()},
        {QStringLiteral("scope"), QString::fromLatin1(scope)}}));
    const QByteArray signingInput = header + '.' + payload;
    const QByteArray signature =
        QMessageAuthenticationCode::hash(signingInput, m_secret, QCryptographicHash::Sha256);
    return QString::fromLatin1(signingInput + '.' + base64Url(signature));
}

QString StandinServer::issueToken(const QString &userId, const QDateTime &expiresAt) const
{
    return signToken(userId, expiresAt, "access");
}

QString StandinServer::issueStreamToken(const QString &userId, const QDateTime &expiresAt) const
{
    return signToken(userId, expiresAt, "sse");
}

std::optional<QString> StandinServer::verifyToken(const QByteArray &token, const QByteArray &scope) const
{
    const QList<QByteArray> parts = token.split('.');
    if (parts.size() != 3)
        return std::nullopt;
    const QByteArray expected = base64Url(
        QMessageAuthenticationCode::hash(parts[0] + '.' + parts[1], m_secret, QCryptographicHash::Sha256));
    if (expected != parts[2])
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(
        parts[1], QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const QJsonObject payload = QJsonDocument::fromJson(*decoded).object();
    if (!payload.value(QStringLiteral("exp")).isDouble() ||
        payload.value(QStringLiteral("scope")).toString() != QString::fromLatin1(scope))
        return std::nullopt;
    // Expired only once the stated second has passed: "exp" equal to now is still valid.
    if (qint64(payload.value(QStringLiteral("exp")).toDouble()) < now().toSecsSinceEpoch())
        return std::nullopt;
    return payload.value(QStringLiteral("sub")).toString();
}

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
    if (!authorization.left(7).toLower().startsWith("bearer "))
        return refuse(QStringLiteral("Could not validate credentials"));
    const auto user = verifyToken(authorization.mid(7).trimmed(), "access");
    if (!user || !m_workspace.userById(*user))
        return refuse(QStringLiteral("Could not validate credentials"));
    return user;
}

// ---- routes ----

ScriptedResponse StandinServer::answer(const RecordedRequest &request)
{
    if (auto scripted = takeScript(request))
        return *scripted;

    const QStringList segments = segmentsOf(request.rawPath);
    QStringList args;
    const auto route = [&](const char *method, const char *pattern) {
        return request.method == method && matchPattern(segments, pattern, &args);
    };
    const auto dealRoute = [&](const char *method, const char *pattern) {
        return route(method, pattern) && !args.isEmpty();
    };

    if (route("GET", "api/health"))
        return ScriptedResponse::json(200, R"({"status":"ok"})");
    if (route("POST", "api/auth/login-hybrid"))
        return login(request);

    static const char *const kKnown[] = {
        "api/auth/me-hybrid", "api/auth/sse-token", "api/deals/", "api/deals/*", "api/adk/conversations/*",
        "api/sse/conversation/*", "api/deals/*/files/upload-multiple", "api/deals/*/files",
        "api/deals/*/files/*/download", "api/deals/*/team/work-items", "api/health", "api/auth/login-hybrid",
        "api/valuations/*", "api/financial/data/*"};
    bool known = false;
    for (const char *pattern : kKnown)
        known = known || matchPattern(segments, pattern, &args);
    if (!known)
        return ScriptedResponse::error(404, QStringLiteral("Not Found"));

    // The event stream is authorised by its query token, every other route by the bearer header.
    if (route("GET", "api/sse/conversation/*"))
        return conversationStream(request);

    ScriptedResponse refusal;
    const auto user = bearerUser(request, &refusal);
    if (!user)
        return refusal;

    if (route("GET", "api/auth/me-hybrid"))
        return ScriptedResponse::json(200, compact(m_workspace.userById(*user)->toJson()));
    if (route("GET", "api/auth/sse-token")) {
        const QDateTime expires = now().addSecs(m_workspace.streamTokenLifetime.count());
        return ScriptedResponse::json(
            200, compact(QJsonObject{{QStringLiteral("token"), issueStreamToken(*user, expires)},
                                     {QStringLiteral("expires_in"), qint64(m_workspace.streamTokenLifetime.count())}}));
    }
    if (route("GET", "api/deals/"))
        return deals();

    const bool dealScoped = dealRoute("GET", "api/deals/*") || dealRoute("GET", "api/adk/conversations/*") ||
                            dealRoute("POST", "api/deals/*/files/upload-multiple") ||
                            dealRoute("GET", "api/deals/*/files") || dealRoute("GET", "api/deals/*/files/*/download") ||
                            dealRoute("GET", "api/deals/*/team/work-items") || dealRoute("GET", "api/valuations/*") ||
                            dealRoute("GET", "api/financial/data/*");
    if (!dealScoped)
        return ScriptedResponse::error(405, QStringLiteral("Method Not Allowed"));
    const QString dealId = args.first();
    const SampleDeal *deal = m_workspace.deal(dealId);
    if (!deal)
        return ScriptedResponse::error(404, QStringLiteral("Deal not found"));

    if (route("GET", "api/valuations/*"))
        return publishedValuations(dealId);
    if (route("GET", "api/financial/data/*"))
        return financialData(dealId);
    if (route("GET", "api/deals/*"))
        return ScriptedResponse::json(200, compact(deal->toJson(m_workspace.filesOf(dealId).size())));
    if (route("GET", "api/adk/conversations/*"))
        return conversations(dealId, request);
    if (route("POST", "api/deals/*/files/upload-multiple"))
        return upload(dealId, request);
    if (route("GET", "api/deals/*/files"))
        return files(dealId);
    if (route("GET", "api/deals/*/files/*/download"))
        return download(dealId, args.value(1));
    return workItems(dealId, request);
}

ScriptedResponse StandinServer::login(const RecordedRequest &request)
{
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const QJsonValue email = body.value(QStringLiteral("email"));
    const QJsonValue password = body.value(QStringLiteral("password"));
    if (!email.isString() || !password.isString())
        return ScriptedResponse::error(422, QStringLiteral("Email and password are required."));
    const SampleUser *user = m_workspace.userByEmail(email.toString());
    if (!user || user->password != password.toString())
        return ScriptedResponse::error(401, QStringLiteral("Incorrect email or password"));
    if (!user->isActive)
        return ScriptedResponse::error(403, QStringLiteral("This account is disabled."));
    const QDateTime expires = now().addSecs(m_workspace.tokenLifetime.count());
    const QJsonObject token{{QStringLiteral("access_token"), issueToken(user->id, expires)},
                            {QStringLiteral("token_type"), QStringLiteral("bearer")}};
    return ScriptedResponse::json(200, compact(QJsonObject{{QStringLiteral("token"), token},
                                                           {QStringLiteral("user"), user->toJson()}}));
}

ScriptedResponse StandinServer::deals() const
{
    QJsonArray out;
    for (const SampleDeal &d : m_workspace.deals)
        out.append(d.toJson(m_workspace.filesOf(d.id).size()));
    return ScriptedResponse::json(200, compact(out));
}

ScriptedResponse StandinServer::conversations(const QString &dealId, const RecordedRequest &request) const
{
    const QList<SampleConversation> all = m_workspace.conversationsOf(dealId);
    qint64 offset = 0;
    qint64 limit = all.size();
    if (request.hasQueryItem("limit")) {
        const auto value = nonNegativeInteger(request.queryItem("limit"));
        if (!value)
            return ScriptedResponse::error(422, QStringLiteral("limit must be a non-negative integer"));
        limit = *value;
    }
    if (request.hasQueryItem("offset")) {
        const auto value = nonNegativeInteger(request.queryItem("offset"));
        if (!value)
            return ScriptedResponse::error(422, QStringLiteral("offset must be a non-negative integer"));
        offset = *value;
    }
    QJsonArray out;
    for (qint64 i = offset; i < all.size() && i - offset < limit; ++i)
        out.append(all[i].toJson());
    return ScriptedResponse::json(200, compact(out));
}

ScriptedResponse StandinServer::conversationStream(const RecordedRequest &request) const
{
    if (!request.hasQueryItem("token"))
        return ScriptedResponse::error(401, QStringLiteral("Missing stream token"));
    const auto user = verifyToken(request.queryItem("token"), "sse");
    if (!user || !m_workspace.userById(*user))
        return ScriptedResponse::error(401, QStringLiteral("Invalid or expired stream token"));
    return ScriptedResponse::eventStream(m_workspace.sseLines, m_workspace.sseLineEnding,
                                         m_workspace.sseLineInterval);
}

ScriptedResponse StandinServer::upload(const QString &dealId, const RecordedRequest &request)
{
    const auto boundary = MultipartParser::boundaryOf(request.header("Content-Type"));
    if (!boundary)
        return ScriptedResponse::error(400, QStringLiteral("Expected a multipart/form-data body"));
    QString problem;
    const auto parts = MultipartParser::parse(request.body, *boundary, &problem);
    if (!parts)
        return ScriptedResponse::error(400, QStringLiteral("Malformed multipart body: %1").arg(problem));
    RecordedUpload recorded{dealId, *boundary, *parts};
    m_uploads.append(recorded);

    const QList<UploadPart> uploaded = recorded.files();
    if (uploaded.isEmpty())
        return ScriptedResponse::error(400, QStringLiteral("No files were uploaded"));
    QJsonArray names;
    for (const UploadPart &part : uploaded) {
        SampleFile file;
        file.id = QStringLiteral("f-upload-%1").arg(++m_uploadCounter);
        file.dealId = dealId;
        file.name = *part.filename;
        file.contentType = part.contentType.isEmpty() ? QStringLiteral("application/octet-stream")
                                                      : QString::fromUtf8(part.contentType);
        file.data = part.data;
        file.uploadedAt = now();
        file.isProcessed = false;
        file.processingStatus = QStringLiteral("processing");
        file.extractionStatus = QStringLiteral("pending");
        file.chunkingStatus = QStringLiteral("pending");
        file.ragStatus = QStringLiteral("pending");
        file.ingestPipelineStatus = QStringLiteral("queued");
        m_workspace.files.append(file);
        names.append(QJsonValue(QJsonObject{{QStringLiteral("filename"), file.name}}));
    }
    return ScriptedResponse::json(
        200, compact(QJsonObject{{QStringLiteral("success"), true},
                                 {QStringLiteral("message"),
                                  QStringLiteral("%1 file(s) uploaded").arg(uploaded.size())},
                                 {QStringLiteral("uploaded_files"), names},
                                 {QStringLiteral("errors"), QJsonArray()}}));
}

ScriptedResponse StandinServer::files(const QString &dealId) const
{
    QJsonArray out;
    qint64 totalSize = 0;
    const QList<SampleFile> list = m_workspace.filesOf(dealId);
    for (const SampleFile &f : list) {
        out.append(f.toJson());
        totalSize += f.data.size();
    }
    return ScriptedResponse::json(200, compact(QJsonObject{{QStringLiteral("total_count"), qint64(list.size())},
                                                           {QStringLiteral("total_size"), totalSize},
                                                           {QStringLiteral("files"), out}}));
}

ScriptedResponse StandinServer::download(const QString &dealId, const QString &fileId) const
{
    const SampleFile *file = m_workspace.file(dealId, fileId);
    if (!file)
        return ScriptedResponse::error(404, QStringLiteral("File not found"));
    ScriptedResponse r;
    r.headers = {{"Content-Type", file->contentType.toUtf8()},
                 {"Content-Disposition", attachmentDisposition(file->name)}};
    r.body = file->data;
    return r;
}

ScriptedResponse StandinServer::workItems(const QString &dealId, const RecordedRequest &request) const
{
    if (!request.hasQueryItem("kind"))
        return ScriptedResponse::error(422, QStringLiteral("kind is required"));
    const QString kind = QString::fromUtf8(request.queryItem("kind"));
    const bool byStatus = request.hasQueryItem("status");
    const QString status = QString::fromUtf8(request.queryItem("status"));
    QJsonArray out;
    for (const SampleWorkItem &item : m_workspace.workItems) {
        if (item.dealId == dealId && item.kind == kind && (!byStatus || status.isEmpty() || item.status == status))
            out.append(item.toJson());
    }
    return ScriptedResponse::json(200, compact(out));
}

} // namespace mvk::standin
