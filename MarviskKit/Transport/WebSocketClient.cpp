#include "MarviskKit/Transport/WebSocketClient.h"

#include "MarviskKit/Transport/ChangeNotifier.h"
#include "MarviskKit/Transport/LogRedaction.h"
#include "MarviskKit/Transport/TransportLogging.h"
#include "MarviskKit/Transport/TransportPolicy.h"

#include <QTimer>
#include <QWebSocket>

namespace mvk {

struct WebSocketClient::Connection
{
    QWebSocket *socket = nullptr;
    ChangeNotifier *changed = nullptr; // state changes, for sends waiting on the handshake
    bool report = true;                // whether its end reaches the disconnect handler
    bool closing = false;              // a close frame was sent or received
    bool over = false;
};

WebSocketClient::WebSocketClient() : m_context(std::make_unique<QObject>()) {}

WebSocketClient::~WebSocketClient()
{
    // No handler runs once the client is going; the sockets go with m_context.
    for (QObject *socket : m_context->children())
        socket->disconnect();
}

void WebSocketClient::setHandlers(TextHandler onText, BinaryHandler onBinary, DisconnectHandler onDisconnect)
{
    m_onText = std::move(onText);
    m_onBinary = std::move(onBinary);
    m_onDisconnect = std::move(onDisconnect);
}

bool WebSocketClient::isConnected() const
{
    return m_current && m_current->socket->state() == QAbstractSocket::ConnectedState;
}

void WebSocketClient::connect(const QUrl &url)
{
    if (m_current) {
        m_current->report = false; // replaced, not lost: the owner asked for it
        m_current->socket->close(QWebSocketProtocol::CloseCode(goingAway));
        m_current.reset();
    }
    qCInfo(lcWebSocket).noquote() << "Connecting to" << loggableURL(url);
    if (!isAllowedServerURL(url) || !(url.scheme() == u"ws" || url.scheme() == u"wss")) {
        qCWarning(lcWebSocket).noquote() << "Refusing to connect to" << loggableURL(url);
        // Reported like any connection that never came up, from the event loop as usual.
        QTimer::singleShot(0, m_context.get(), [this] {
            if (m_onDisconnect)
                m_onDisconnect(WebSocketError::connectionClosed(QWebSocketProtocol::CloseCodeAbnormalDisconnection,
                                                                QStringLiteral("Only wss://, or ws:// to this machine")));
        });
        return;
    }
    auto connection = std::make_shared<Connection>();
    auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, m_context.get());
    connection->socket = socket;
    connection->changed = new ChangeNotifier(socket);
    std::weak_ptr<Connection> weak = connection;
    QObject::connect(socket, &QWebSocket::textMessageReceived, socket, [this, weak](const QString &text) {
        qCDebug(lcWebSocketBody).noquote() << "Received text:" << maskSecrets(text.left(100));
        if (weak.lock() == m_current && m_onText)
            m_onText(text);
    });
    QObject::connect(socket, &QWebSocket::binaryMessageReceived, socket, [this, weak](const QByteArray &data) {
        qCDebug(lcWebSocket) << "Received binary:" << data.size() << "bytes";
        if (weak.lock() == m_current && m_onBinary)
            m_onBinary(data);
    });
    QObject::connect(socket, &QWebSocket::connected, connection->changed, &ChangeNotifier::notify);
    // QWebSocket announces both closing handshakes (ours and the peer's) here; a connection
    // that ends without one was broken, whatever close code the socket still holds.
    QObject::connect(socket, &QWebSocket::aboutToClose, socket, [weak] {
        if (auto c = weak.lock())
            c->closing = true;
    });
    QObject::connect(socket, &QWebSocket::disconnected, socket, [this, weak] {
        if (auto c = weak.lock())
            ended(c);
    });
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), socket, [this, weak](QAbstractSocket::SocketError) {
        auto c = weak.lock();
        // A handshake that fails never reaches "disconnected".
        if (c && c->socket->state() == QAbstractSocket::UnconnectedState)
            ended(c);
    });
    m_current = connection;
    // The connection holds itself until it ends, so a replaced or forgotten one still
    // reports its end and goes away.
    QObject::connect(socket, &QObject::destroyed, [keep = connection] { Q_UNUSED(keep); });
    socket->open(url);
}

void WebSocketClient::ended(const std::shared_ptr<Connection> &connection)
{
    if (connection->over)
        return;
    connection->over = true;
    QWebSocket *socket = connection->socket;
    const int code = connection->closing ? int(socket->closeCode()) : int(QWebSocketProtocol::CloseCodeAbnormalDisconnection);
    const QString reason = socket->closeReason().isEmpty() ? socket->errorString() : socket->closeReason();
    qCCritical(lcWebSocket).noquote() << "Receive loop ended:" << code << (socket->closeReason().isEmpty() ? QString() : reason);
    if (m_current == connection)
        m_current.reset();
    connection->changed->notify();
    socket->deleteLater();
    if (connection->report && m_onDisconnect)
        m_onDisconnect(WebSocketError::connectionClosed(code, reason.isEmpty() ? std::nullopt : std::optional(reason)));
}

void WebSocketClient::disconnect()
{
    qCInfo(lcWebSocket) << "Disconnecting";
    if (!m_current)
        return;
    const std::shared_ptr<Connection> connection = std::exchange(m_current, {});
    connection->socket->close(QWebSocketProtocol::CloseCode(normalClosure));
}

QCoro::Task<void> WebSocketClient::sendText(QString text, CancellationToken cancel)
{
    co_await send(text.toUtf8(), false, std::move(cancel));
}

QCoro::Task<void> WebSocketClient::sendData(QByteArray data, CancellationToken cancel)
{
    co_await send(std::move(data), true, std::move(cancel));
}

QCoro::Task<void> WebSocketClient::send(QByteArray payload, bool binary, CancellationToken cancel)
{
    cancel.throwIfCancelled();
    const std::shared_ptr<Connection> connection = m_current;
    if (!connection)
        throw WebSocketError::notConnected();
    // Wait out the handshake; the connection object outlives the wait even if the client moves on.
    QPointer<ChangeNotifier> changed = connection->changed;
    cancel.onCancel(changed, [changed] { changed->notify(); });
    while (!connection->over && connection->socket->state() != QAbstractSocket::ConnectedState
           && !cancel.isCancelled())
        co_await changed->changed();
    cancel.throwIfCancelled();
    if (connection->over || connection->socket->state() != QAbstractSocket::ConnectedState)
        throw WebSocketError::connectionClosed(connection->socket->closeCode(), std::nullopt);
    QWebSocket *socket = connection->socket;
    const qint64 sent = binary ? socket->sendBinaryMessage(payload) : socket->sendTextMessage(QString::fromUtf8(payload));
    if (sent < payload.size())
        throw WebSocketError::connectionClosed(socket->closeCode(), std::nullopt);
    socket->flush();
}

} // namespace mvk
