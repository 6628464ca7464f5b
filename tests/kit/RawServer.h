#pragma once
// A server on a free loopback port that hands each connection to the test, plain or over TLS
// (the stand-in's certificate), so the test writes an answer byte for byte and reads the
// request at a pace of its own.
#include "fixtures/StandinTLS.h"

#include <QSslSocket>
#include <QTcpServer>
#include <QUrl>

#include <functional>

namespace mvk::test {

class RawServer : public QTcpServer
{
public:
    explicit RawServer(bool tls = false) : m_tls(tls) { listen(QHostAddress::LocalHost, 0); }

    // Called with each connection once it is open (encrypted, over TLS). The server owns the
    // socket; it is deleted once closed.
    std::function<void(QSslSocket *)> onConnection;
    // When set, what a connection keeps unread: Qt's buffers (before and after decryption)
    // and the system's receive buffer, so a writer waits for the test's reads.
    qint64 receiveLimit = 0;

    QUrl url(const QString &path = QStringLiteral("/")) const
    {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(QLatin1StringView(m_tls ? "https" : "http")).arg(serverPort()).arg(path));
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
        if (receiveLimit > 0) {
            socket->setReadBufferSize(receiveLimit);
            socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, int(receiveLimit));
        }
        if (!m_tls) {
            if (onConnection)
                onConnection(socket);
            return;
        }
        socket->setSslConfiguration(standinTLSConfiguration());
        connect(socket, &QSslSocket::encrypted, this, [this, socket] {
            if (onConnection)
                onConnection(socket);
        });
        socket->startServerEncryption();
    }

private:
    bool m_tls;
};

// Reads one request from a connection as it arrives: the head, then a body of the head's
// Content-Length.
struct RequestReader
{
    QByteArray head;
    qint64 bodyLength = -1; // known once the head is in
    qint64 bodyRead = 0;

    // Takes bytes of the connection; true once the whole request is in.
    bool take(QByteArrayView bytes)
    {
        if (bodyLength < 0) {
            head += bytes;
            const qsizetype end = head.indexOf("\r\n\r\n");
            if (end < 0)
                return false;
            bodyRead = head.size() - (end + 4);
            head.truncate(end + 4);
            bodyLength = 0;
            for (const QByteArray &line : head.split('\n'))
                if (line.toLower().startsWith("content-length:"))
                    bodyLength = line.mid(15).trimmed().toLongLong();
        } else {
            bodyRead += bytes.size();
        }
        return bodyRead >= bodyLength;
    }
    bool complete() const { return bodyLength >= 0 && bodyRead >= bodyLength; }
};

} // namespace mvk::test
