#pragma once
// The local stand-in workspace server: HTTP/1.1 on 127.0.0.1 over QTcpServer, so tests can
// script answers per route (status, body, delays, streamed chunks, wrong lengths, dropped
// connections) and assert on every request it received. A WebSocket echo runs beside it.
#include "standin/LiveStream.h"
#include "standin/JwtSigner.h"
#include "standin/MultipartParser.h"
#include "standin/RecordedRequest.h"
#include "standin/RouteTable.h"
#include "standin/SampleWorkspace.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QSslConfiguration;
class QTcpServer;
class QTcpSocket;
class QWebSocketServer;

namespace mvk::standin {

struct Chunk {
    std::chrono::milliseconds delay{0};
    QByteArray bytes;
};

struct ScriptedResponse {
    int status = 200;               // 0: write nothing; with dropConnection the connection is dropped, else it never answers
    QList<QPair<QByteArray, QByteArray>> headers;  // e.g. Content-Type, Content-Disposition
    QByteArray body;
    std::chrono::milliseconds delay{0};            // before the head is written
    QList<Chunk> chunks;        // non-empty: head without Content-Length, then each chunk flushed after its delay, then close
    std::optional<qint64> contentLength;           // overrides the Content-Length header (may lie)
    bool dropConnection = false;                   // close abruptly after what was written
    bool holdOpen = false;                         // after the chunks, keep the connection open until the client closes
    std::shared_ptr<LiveStream> live;              // head without Content-Length, then whatever the stream is told to write
    std::shared_ptr<ResponseGate> gate;            // nothing is written until the gate opens

    // A JSON answer ("application/json") with the given status.
    static ScriptedResponse json(int status, const QByteArray &body);
    // `{"detail": text}` with the given status, as the workspace reports failures.
    static ScriptedResponse error(int status, const QString &detail);
    // A "text/event-stream" answer flushing each line (plus `ending`) on its own, `interval` apart.
    static ScriptedResponse eventStream(const QList<QByteArray> &lines, const QByteArray &ending = "\n",
                                        std::chrono::milliseconds interval = std::chrono::milliseconds{0});
};

class ConversationRoutes;

class StandinServer : public QObject {
    Q_OBJECT
public:
    explicit StandinServer(QObject *parent = nullptr);   // loads the sample workspace
    ~StandinServer() override;

    // Before listen: answer over TLS with this configuration (its certificate and key);
    // baseUrl() then says https.
    void setTLSConfiguration(const QSslConfiguration &config);
    bool listen(quint16 port = 0);                       // 127.0.0.1 only
    quint16 port() const;
    QUrl baseUrl() const;          // "http://127.0.0.1:<port>" (no trailing slash)
    QUrl webSocketUrl() const;     // ws echo address

    // One-shot answers for an exact path (no query; matched against the path as sent or
    // percent-decoded), used in order before the built-in route. An empty method matches any.
    void enqueue(const QByteArray &method, const QString &path, ScriptedResponse r);
    // Answers every time until cleared (after the queue is used up).
    void setResponse(const QByteArray &method, const QString &path, ScriptedResponse r);
    void clearScripts();

    QList<RecordedRequest> requests() const;
    // The recorded requests for one path (as sent or percent-decoded), in order.
    QList<RecordedRequest> requestsTo(const QString &path) const;
    void clearRequests();
    QList<RecordedUpload> uploads() const;
    std::optional<RecordedUpload> lastUpload() const;

    void setClock(std::function<QDateTime()> clock);   // token expiry is judged by this clock
    // Each server signs with a fresh random key; the demo program hands in its kept one, so
    // tokens it issued stay valid across restarts. Tokens signed with the old key stop verifying.
    void setSigningKey(const QByteArray &key);
    QDateTime now() const;
    QString issueToken(const QString &userId, const QDateTime &expiresAt) const; // JWT-shaped, payload has "sub" and numeric "exp"
    QString issueStreamToken(const QString &userId, const QDateTime &expiresAt) const; // for the event stream only
    // The conversation engine's routes: detail, create, submit, latest turn, settings and
    // the live event stream, with their scripts.
    ConversationRoutes &conversations();
    // The token's user when signature, scope and expiry (by the server's clock) hold.
    std::optional<QString> verifyToken(const QByteArray &token, const QByteArray &scope) const;
    SampleWorkspace &workspace();                      // users (with passwords), deals, conversations, files, sse events — editable by tests
    const SampleWorkspace &workspace() const;

    // The built-in routes (standardRoutes()); a test may add its own entries.
    RouteTable &routes();
    // For upload handlers: keeps a parsed upload for uploads(), and numbers the stored files.
    void recordUpload(RecordedUpload upload);
    int nextUploadNumber();

    // A body refused as too large is read and thrown away after the 413, up to these limits,
    // before the connection closes: a client still writing it would otherwise see a reset
    // instead of the answer.
    static constexpr qint64 kDiscardBytes = qint64(1) << 30;
    static constexpr std::chrono::milliseconds kDiscardTime{60'000};
    void setDiscardLimits(qint64 bytes, std::chrono::milliseconds time);

    // Connections currently open (HTTP only), and those of them with a request not yet
    // answered in full.
    int openConnections() const;
    int busyConnections() const;

Q_SIGNALS:
    // Emitted before the answer is chosen, so a handler may still script it.
    void requestReceived(const mvk::standin::RecordedRequest &request);
    void connectionClosed(const QByteArray &rawPath);   // a client went away (lets an SSE test see the consumer closed it)

private:
    struct Connection;

    void onNewConnection();
    void onReadyRead(const std::shared_ptr<Connection> &c);
    void processBuffer(const std::shared_ptr<Connection> &c);
    ScriptedResponse answer(const RecordedRequest &request);
    std::optional<ScriptedResponse> takeScript(const RecordedRequest &request);
    void respond(const std::shared_ptr<Connection> &c, ScriptedResponse r, bool keepAlive);
    void writeChunk(const std::shared_ptr<Connection> &c, int index);
    void finish(const std::shared_ptr<Connection> &c);
    void closeConnection(const std::shared_ptr<Connection> &c, bool abruptly);

    std::optional<QString> bearerUser(const RecordedRequest &request, ScriptedResponse *refusal) const;

    QTcpServer *m_server = nullptr;
    bool m_tls = false;
    QWebSocketServer *m_webSockets = nullptr;
    QHash<QTcpSocket *, std::shared_ptr<Connection>> m_connections;
    struct Script {
        QByteArray method;
        QString path;
        QList<ScriptedResponse> queue;
        std::optional<ScriptedResponse> fallback;
    };
    QList<Script> m_scripts;
    QList<RecordedRequest> m_requests;
    QList<RecordedUpload> m_uploads;
    SampleWorkspace m_workspace;
    std::function<QDateTime()> m_clock;
    JwtSigner m_tokens;
    RouteTable m_routes;
    int m_uploadCounter = 0;
    qint64 m_discardBytes = kDiscardBytes;
    std::chrono::milliseconds m_discardTime = kDiscardTime;
    std::unique_ptr<ConversationRoutes> m_conversations;
};

} // namespace mvk::standin
