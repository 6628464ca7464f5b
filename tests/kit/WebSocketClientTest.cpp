// The WebSocket client against loopback servers: the stand-in's echo for messages, and a
// small recording server for the close codes each side sees.
#include "MarviskKit/Transport/WebSocketClient.h"

#include "TransportTestSupport.h"

#include <QWebSocket>
#include <QWebSocketServer>

using mvk::WebSocketClient;
using mvk::WebSocketError;

namespace {

// Records the close code of every connection; "close <code>" makes it close with that code,
// "abort" drops the connection without a closing handshake.
class ClosingServer : public QObject
{
public:
    ClosingServer() : server(QStringLiteral("closing"), QWebSocketServer::NonSecureMode)
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QWebSocketServer::newConnection, this, [this] {
            QWebSocket *ws = server.nextPendingConnection();
            ++opened;
            QObject::connect(ws, &QWebSocket::textMessageReceived, ws, [ws](const QString &text) {
                if (text.startsWith(QLatin1StringView("close ")))
                    ws->close(QWebSocketProtocol::CloseCode(text.sliced(6).toInt()), QStringLiteral("bye"));
                else if (text == u"abort")
                    ws->abort();
            });
            QObject::connect(ws, &QWebSocket::disconnected, this, [this, ws] {
                closeCodes << ws->closeCode();
                ws->deleteLater();
            });
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(server.serverPort())); }

    QWebSocketServer server;
    int opened = 0;
    QList<int> closeCodes;
};

struct Received
{
    QStringList texts;
    QList<QByteArray> binaries;
    QList<WebSocketError> ends;
};

void record(WebSocketClient &client, Received &received)
{
    client.setHandlers([&received](const QString &t) { received.texts << t; },
                       [&received](const QByteArray &b) { received.binaries << b; },
                       [&received](const WebSocketError &e) { received.ends << e; });
}

} // namespace

class WebSocketClientTest : public mvk::test::StandinTest
{
};

TEST_F(WebSocketClientTest, TextAndBinaryRoundTripThroughTheEcho)
{
    WebSocketClient client;
    Received received;
    record(client, received);
    client.connect(server.webSocketUrl());
    const QString long250(250, QLatin1Char('x'));
    mvk::test::run(client.sendText(long250));
    mvk::test::run(client.sendData(QByteArray("\x00\x01\xff", 3)));
    ASSERT_TRUE(mvk::test::spinUntil([&] { return received.texts.size() == 1 && received.binaries.size() == 1; }));
    EXPECT_EQ(received.texts.first(), long250);
    EXPECT_EQ(received.binaries.first(), QByteArray("\x00\x01\xff", 3));
    EXPECT_TRUE(received.ends.isEmpty());
}

TEST_F(WebSocketClientTest, SendingWithoutAConnectionFails)
{
    WebSocketClient client;
    Received received;
    record(client, received);
    EXPECT_EQ(mvk::test::failureOf<WebSocketError>(client.sendText(QStringLiteral("x"))), WebSocketError::notConnected());
    client.disconnect(); // nothing to close: only logged
    client.connect(server.webSocketUrl());
    client.disconnect();
    EXPECT_EQ(mvk::test::failureOf<WebSocketError>(client.sendData("x")), WebSocketError::notConnected());
    // Plain ws:// leaves the machine never.
    client.connect(QUrl(QStringLiteral("ws://example.com/socket?token=secret")));
    EXPECT_FALSE(client.isConnected());
    EXPECT_EQ(mvk::test::failureOf<WebSocketError>(client.sendText(QStringLiteral("x"))), WebSocketError::notConnected());
    // The refusal reaches the owner like a connection that never came up.
    EXPECT_TRUE(mvk::test::spinUntil([&] {
        return std::any_of(received.ends.begin(), received.ends.end(),
                           [](const WebSocketError &e) { return e.closeCode() == 1006; });
    }));
}

TEST_F(WebSocketClientTest, CloseCodesPassBothWays)
{
    ClosingServer peer;
    WebSocketClient client;
    Received received;
    record(client, received);

    // disconnect closes with 1000, and the end is still reported once.
    client.connect(peer.url());
    mvk::test::run(client.sendText(QStringLiteral("hello")));
    client.disconnect();
    ASSERT_TRUE(mvk::test::spinUntil([&] { return peer.closeCodes.size() == 1 && received.ends.size() == 1; }));
    EXPECT_EQ(peer.closeCodes.first(), 1000);
    EXPECT_EQ(received.ends.first().closeCode(), 1000);

    // connect while connected closes the old connection with 1001, silently.
    client.connect(peer.url());
    mvk::test::run(client.sendText(QStringLiteral("hello")));
    client.connect(peer.url());
    mvk::test::run(client.sendText(QStringLiteral("again")));
    ASSERT_TRUE(mvk::test::spinUntil([&] { return peer.closeCodes.size() == 2; }));
    EXPECT_EQ(peer.closeCodes[1], 1001);
    EXPECT_TRUE(client.isConnected());
    EXPECT_EQ(received.ends.size(), 1);

    // The server's own close code and reason reach the handler.
    mvk::test::run(client.sendText(QStringLiteral("close 4001")));
    ASSERT_TRUE(mvk::test::spinUntil([&] { return received.ends.size() == 2; }));
    EXPECT_EQ(received.ends[1], WebSocketError::connectionClosed(4001, QStringLiteral("bye")));
    EXPECT_FALSE(client.isConnected());
    EXPECT_EQ(peer.opened, 3);

    // A connection dropped without a closing handshake ends abnormally, not as a normal close.
    client.connect(peer.url());
    mvk::test::run(client.sendText(QStringLiteral("abort")));
    ASSERT_TRUE(mvk::test::spinUntil([&] { return received.ends.size() == 3; }));
    EXPECT_EQ(received.ends[2].closeCode(), 1006);
}
