#pragma once
// One WebSocket connection at a time: text and binary messages out, every received message
// to the owner's handlers, one report when the connection ends. No reconnection, no
// keep-alive of its own. Main thread; handlers are called there, in arrival order.
//
// Plain ws:// is accepted only for loopback hosts; elsewhere the connection must be wss://.
#include "MarviskKit/Async/CancellationToken.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QWebSocket;

namespace mvk {

class WebSocketError : public std::exception
{
public:
    enum class Kind { connectionClosed, notConnected };

    static WebSocketError connectionClosed(int closeCode, std::optional<QString> reason)
    {
        return WebSocketError(Kind::connectionClosed, closeCode, std::move(reason));
    }
    static WebSocketError notConnected() { return WebSocketError(Kind::notConnected, 0, std::nullopt); }

    Kind kind() const { return m_kind; }
    int closeCode() const { return m_closeCode; }
    const std::optional<QString> &reason() const { return m_reason; }
    bool operator==(const WebSocketError &other) const
    {
        return m_kind == other.m_kind && m_closeCode == other.m_closeCode && m_reason == other.m_reason;
    }
    const char *what() const noexcept override
    {
        return m_kind == Kind::notConnected ? "The WebSocket is not connected." : "The WebSocket connection closed.";
    }

private:
    WebSocketError(Kind kind, int code, std::optional<QString> reason)
        : m_kind(kind), m_closeCode(code), m_reason(std::move(reason))
    {
    }
    Kind m_kind;
    int m_closeCode;
    std::optional<QString> m_reason;
};

class WebSocketClient
{
public:
    static constexpr int normalClosure = 1000;
    static constexpr int goingAway = 1001;

    using TextHandler = std::function<void(const QString &)>;
    using BinaryHandler = std::function<void(const QByteArray &)>;
    // Called once when a connection ends by itself or through disconnect(): the close code
    // and reason the connection ended with (1006 and the socket's error for a broken one).
    using DisconnectHandler = std::function<void(const WebSocketError &)>;

    WebSocketClient();
    ~WebSocketClient();
    WebSocketClient(const WebSocketClient &) = delete;
    WebSocketClient &operator=(const WebSocketClient &) = delete;

    // Replaces all three handlers at once.
    void setHandlers(TextHandler onText, BinaryHandler onBinary, DisconnectHandler onDisconnect);

    // Closes a current connection with 1001 (its end is not reported) and opens a new one;
    // returns without waiting for the handshake. A refused address (see above) is reported
    // through the disconnect handler with 1006, like a handshake that fails.
    void connect(const QUrl &url);

    // Sends one message, waiting for the handshake first when it is still running.
    // Throws WebSocketError::notConnected without a connection, connectionClosed when the
    // connection ends before the message is out, CancellationError.
    QCoro::Task<void> sendText(QString text, CancellationToken cancel = {});
    QCoro::Task<void> sendData(QByteArray data, CancellationToken cancel = {});

    // Closes the current connection with 1000 and forgets it; its end is still reported.
    void disconnect();

    bool isConnected() const;

private:
    struct Connection;
    QCoro::Task<void> send(QByteArray payload, bool binary, CancellationToken cancel);
    void ended(const std::shared_ptr<Connection> &connection);

    std::unique_ptr<QObject> m_context; // owns the sockets, and dies with the client
    std::shared_ptr<Connection> m_current;
    TextHandler m_onText;
    BinaryHandler m_onBinary;
    DisconnectHandler m_onDisconnect;
};

} // namespace mvk
