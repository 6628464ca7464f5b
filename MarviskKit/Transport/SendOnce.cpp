#include "MarviskKit/Transport/SendOnce.h"

#include "MarviskKit/Async/TaskHandle.h"
#include "MarviskKit/Transport/APIError.h"
#include "MarviskKit/Transport/ChangeNotifier.h"
#include "MarviskKit/Transport/ClientIdentity.h"
#include "MarviskKit/Transport/HTTPResponseParser.h"
#include "MarviskKit/Transport/LogRedaction.h"
#include "MarviskKit/Transport/TransportError.h"
#include "MarviskKit/Transport/TransportPolicy.h"

#include <QAuthenticator>
#include <QFile>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <memory>
#include <optional>

namespace mvk {

namespace {

// Body bytes handed to the socket at a time, and how many may wait in its buffers (before
// encryption and after it) for the network.
constexpr qint64 kBodyChunk = 64 * 1024;
constexpr qint64 kWriteWindow = kSendOnceWindow;

TransportError failureFor(QNetworkReply::NetworkError code, const QUrl &url)
{
    const char *name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(code);
    return TransportError(code, QStringLiteral("%1 for %2").arg(QLatin1StringView(name ? name : "NetworkError"),
                                                               loggableURL(url)));
}

QNetworkReply::NetworkError networkError(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return QNetworkReply::ConnectionRefusedError;
    case QAbstractSocket::RemoteHostClosedError:
        return QNetworkReply::RemoteHostClosedError;
    case QAbstractSocket::HostNotFoundError:
        return QNetworkReply::HostNotFoundError;
    case QAbstractSocket::SocketTimeoutError:
        return QNetworkReply::TimeoutError;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return QNetworkReply::SslHandshakeFailedError;
    case QAbstractSocket::ProxyAuthenticationRequiredError:
        return QNetworkReply::ProxyAuthenticationRequiredError;
    case QAbstractSocket::ProxyConnectionRefusedError:
        return QNetworkReply::ProxyConnectionRefusedError;
    case QAbstractSocket::ProxyConnectionClosedError:
        return QNetworkReply::ProxyConnectionClosedError;
    case QAbstractSocket::ProxyConnectionTimeoutError:
        return QNetworkReply::ProxyTimeoutError;
    case QAbstractSocket::ProxyNotFoundError:
        return QNetworkReply::ProxyNotFoundError;
    case QAbstractSocket::NetworkError:
        return QNetworkReply::UnknownNetworkError;
    default:
        return QNetworkReply::UnknownNetworkError;
    }
}

bool isTLS(const QUrl &url)
{
    return url.scheme().compare(QLatin1StringView("https"), Qt::CaseInsensitive) == 0;
}

// The proxy the session would use for `url`: its factory's first usable answer, else its
// own proxy, else the application's. A tunnel is needed, so only SOCKS 5 and HTTP
// (CONNECT) proxies qualify.
std::optional<QNetworkProxy> proxyFor(QNetworkAccessManager *session, const QUrl &url)
{
    QList<QNetworkProxy> candidates;
    const QNetworkProxyQuery query(url);
    if (QNetworkProxyFactory *factory = session->proxyFactory())
        candidates = factory->queryProxy(query);
    else if (session->proxy().type() != QNetworkProxy::DefaultProxy)
        candidates = {session->proxy()};
    else
        candidates = QNetworkProxyFactory::proxyForQuery(query);
    if (candidates.isEmpty())
        return QNetworkProxy(QNetworkProxy::NoProxy);
    for (const QNetworkProxy &proxy : candidates) {
        const QNetworkProxy::ProxyType type = proxy.type();
        if (type == QNetworkProxy::NoProxy || type == QNetworkProxy::Socks5Proxy || type == QNetworkProxy::HttpProxy)
            return proxy;
    }
    return std::nullopt;
}

bool hasLineBreak(QByteArrayView text)
{
    return text.contains('\r') || text.contains('\n') || text.contains('\0');
}

// Headers the connection writes itself.
bool isConnectionHeader(QByteArrayView name)
{
    for (const char *own : {"Host", "Content-Length", "Connection", "Transfer-Encoding", "Keep-Alive", "TE", "Upgrade",
                            "Proxy-Connection", "Accept-Encoding", "Expect"})
        if (name.compare(own, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// One hop of an exchange: what goes out on one connection.
struct Hop
{
    QUrl url;
    QByteArray verb;
    QList<QPair<QByteArray, QByteArray>> headers;
    std::optional<QByteArray> body;
    QString bodyFile;
    QSslConfiguration tls;
    int timeoutMs = 0;
};

QByteArray requestHead(const Hop &hop, qint64 bodySize)
{
    const QUrl &url = hop.url;
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    const int defaultPort = isTLS(url) ? 443 : 80;
    if (url.port(defaultPort) != defaultPort)
        host += ':' + QByteArray::number(url.port());

    QByteArray head = hop.verb + ' ' + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    for (const auto &[name, value] : hop.headers)
        head += name + ": " + value + "\r\n";
    if (bodySize >= 0)
        head += "Content-Length: " + QByteArray::number(bodySize) + "\r\n";
    head += "Accept-Encoding: zstd, br, gzip, deflate\r\nConnection: close\r\n\r\n";
    return head;
}

// One request and its answer on a connection of its own. The socket and the body file die
// with it; a connection lost before the whole answer is in is a failure, never a resend.
class OneConnection : public QObject
{
public:
    OneConnection(QNetworkAccessManager *session, Hop hop, const SendOnceOptions &options, CancellationToken cancel)
        : m_hop(std::move(hop)), m_onProgress(options.onUploadProgress), m_clock(options.clock),
          m_cancel(std::move(cancel))
    {
        m_cancel.onCancel(this, [this] { end(); });

        const std::optional<QNetworkProxy> proxy = proxyFor(session, m_hop.url);
        if (!proxy) {
            fail(QNetworkReply::ProxyNotFoundError);
            return;
        }
        if (!openBody())
            return;
        m_socket.setProxy(*proxy);
        // A proxy asking for credentials asks the session's owner, as the session's requests do.
        connect(&m_socket, &QAbstractSocket::proxyAuthenticationRequired, session,
                &QNetworkAccessManager::proxyAuthenticationRequired);
        connect(&m_socket, &QAbstractSocket::readyRead, this, &OneConnection::readAnswer);
        // Over TLS, bytesWritten fires once bytes are encrypted into the socket's own buffer;
        // only encryptedBytesWritten says they left for the network (it fires for the
        // handshake too).
        if (isTLS(m_hop.url)) {
            connect(&m_socket, &QSslSocket::encryptedBytesWritten, this, &OneConnection::written);
            // Only the peer's close_notify says a body read to the close is whole; a TCP
            // close or a reset raises no alert.
            connect(&m_socket, &QSslSocket::alertReceived, this,
                    [this](QSsl::AlertLevel level, QSsl::AlertType type, const QString &) {
                        if (level == QSsl::AlertLevel::Warning && type == QSsl::AlertType::CloseNotify)
                            m_closeNotified = true;
                    });
        } else
            connect(&m_socket, &QAbstractSocket::bytesWritten, this, &OneConnection::written);
        connect(&m_socket, &QAbstractSocket::errorOccurred, this, &OneConnection::socketFailed);
        connect(&m_socket, &QAbstractSocket::disconnected, this, &OneConnection::closedByPeer);
        startWatch(options.sleep);
        const QString host = m_hop.url.host();
        const int port = m_hop.url.port(isTLS(m_hop.url) ? 443 : 80);
        if (isTLS(m_hop.url)) {
            if (!QSslSocket::supportsSsl()) {
                fail(QNetworkReply::SslHandshakeFailedError);
                return;
            }
            QSslConfiguration tls = m_hop.tls;
            // TLS errors are never ignored, whatever the request's configuration says.
            tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
            tls.setAllowedNextProtocols({QSslConfiguration::NextProtocolHttp1_1});
            m_socket.setSslConfiguration(tls);
            connect(&m_socket, &QSslSocket::encrypted, this, &OneConnection::sendHead);
            m_socket.connectToHostEncrypted(host, quint16(port));
        } else {
            connect(&m_socket, &QAbstractSocket::connected, this, [this] {
                holdArrivals();
                sendHead();
            });
            m_socket.connectToHost(host, quint16(port));
        }
    }

    ~OneConnection() override { end(); }

    QCoro::Task<void> finished()
    {
        while (!m_cancel.isCancelled() && !m_ended)
            co_await m_changed.changed();
        m_cancel.throwIfCancelled();
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

    HTTPResponseParser &answer() { return m_parser; }

private:
    bool openBody()
    {
        if (!m_hop.bodyFile.isEmpty()) {
            m_file = std::make_unique<QFile>(m_hop.bodyFile);
            if (!m_file->open(QIODevice::ReadOnly)) {
                m_failure = std::make_exception_ptr(
                    TransportError(QNetworkReply::UnknownNetworkError,
                                   QStringLiteral("The request body could not be read for %1").arg(loggableURL(m_hop.url))));
                end();
                return false;
            }
            m_bodySize = m_file->size();
        } else if (m_hop.body) {
            m_bodySize = m_hop.body->size();
        } else if (m_hop.verb == "POST" || m_hop.verb == "PATCH" || m_hop.verb == "PUT") {
            m_bodySize = 0; // a body-less POST still says so
        }
        return true;
    }

    // The transfer time-out: a deadline moved by any progress, waited out by a pause that
    // sleeps to the deadline as it stands and goes on sleeping while it has moved.
    void startWatch(SleepFunction sleep)
    {
        if (m_hop.timeoutMs <= 0)
            return;
        restartTimer();
        m_watch = TaskHandle::launch(
            [self = QPointer<OneConnection>(this), clock = m_clock, sleep = std::move(sleep)](CancellationToken token) {
                return watch(self, clock, sleep, std::move(token));
            });
    }

    static QCoro::Task<void> watch(QPointer<OneConnection> self, MonotonicClock clock, SleepFunction sleep,
                                   CancellationToken token)
    {
        for (;;) {
            if (!self || self->m_ended)
                co_return;
            const std::chrono::nanoseconds left = self->m_deadline - clock();
            if (left <= std::chrono::nanoseconds::zero()) {
                self->fail(QNetworkReply::TimeoutError);
                co_return;
            }
            co_await sleep(left, token);
        }
    }

    void restartTimer()
    {
        if (m_hop.timeoutMs > 0 && !m_ended)
            m_deadline = m_clock() + std::chrono::milliseconds(m_hop.timeoutMs);
    }

    // Bytes handed to the socket that have not yet left for the network: those still to be
    // encrypted and those encrypted but not yet taken by the system (over plain TCP the
    // second count is zero and the first is the socket's buffer).
    qint64 unsent() const { return m_socket.bytesToWrite() + m_socket.encryptedBytesToWrite(); }

    void sendHead()
    {
        restartTimer();
        const QByteArray head = requestHead(m_hop, m_bodySize);
        m_socket.write(head);
        m_headSent = true;
        pumpBody();
    }

    void pumpBody()
    {
        while (!m_ended && m_headSent && m_bodyQueued < m_bodySize && unsent() < kWriteWindow) {
            const qint64 want = qMin(kBodyChunk, m_bodySize - m_bodyQueued);
            const QByteArray chunk = m_file ? m_file->read(want) : m_hop.body->mid(m_bodyQueued, want);
            if (chunk.isEmpty()) {
                // The body file shrank under us: the server gets less than announced and
                // must not take it for the request.
                m_failure = std::make_exception_ptr(
                    TransportError(QNetworkReply::UnknownNetworkError,
                                   QStringLiteral("The request body ended early for %1").arg(loggableURL(m_hop.url))));
                end();
                return;
            }
            m_socket.write(chunk);
            m_bodyQueued += chunk.size();
        }
    }

    void written()
    {
        restartTimer();
        if (m_onProgress && m_headSent && m_bodySize > 0) {
            // What is still in the socket is the end of what was handed to it: the head went
            // first. Encrypted bytes count a little more than their plain text, so this never
            // runs ahead.
            const qint64 sent = qBound<qint64>(0, m_bodyQueued - unsent(), m_bodySize);
            if (sent > m_reported) {
                m_reported = sent;
                m_onProgress(sent, m_bodySize);
            }
        }
        pumpBody();
    }

    // A server may answer at once (413 before the body is in) and close without reading the
    // rest. A write failing then makes Qt close the socket before the answer already queued
    // for it is read, so over plain TCP a second handle on the socket keeps that answer
    // readable until this connection ends. It also tells a reset from an orderly close, which
    // Qt reports alike.
    void holdArrivals()
    {
        const qintptr descriptor = m_socket.socketDescriptor();
        if (descriptor >= 0 && m_held < 0)
            m_held = ::fcntl(int(descriptor), F_DUPFD_CLOEXEC, 0); // no child process inherits it
    }

    // What the system holds for the socket and Qt has not read.
    void readHeld()
    {
        if (m_held < 0)
            return;
        char bytes[16 * 1024];
        for (;;) {
            const ssize_t n = ::recv(m_held, bytes, sizeof bytes, MSG_DONTWAIT);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            m_parser.feed(QByteArrayView(bytes, n));
        }
    }

    // Whether the peer reset the connection: the reset's error is still pending, or (once Qt
    // has read it) the connection is closed outright, where an orderly close from the peer
    // leaves it waiting for this side's close.
    bool wasReset() const
    {
        if (m_held < 0)
            return false;
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(m_held, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == ECONNRESET)
            return true;
        tcp_info info{};
        size = sizeof info;
        return ::getsockopt(m_held, IPPROTO_TCP, TCP_INFO, &info, &size) == 0 && info.tcpi_state == TCP_CLOSE;
    }

    void releaseHeld()
    {
        if (m_held >= 0)
            ::close(m_held);
        m_held = -1;
    }

    // What the socket holds, a piece at a time, so no second copy of a large arrival is made.
    void readSocket()
    {
        char bytes[64 * 1024];
        while (!m_parser.isDone() && !m_parser.hasFailed()) {
            const qint64 n = m_socket.read(bytes, sizeof bytes);
            if (n <= 0)
                break;
            m_parser.feed(QByteArrayView(bytes, n));
        }
    }

    void readAnswer()
    {
        if (m_ended)
            return;
        restartTimer();
        readSocket();
        settleIfDone();
    }

    // A cut answer fails as a lost connection, a malformed one as ProtocolFailure, one over
    // the body limit as ResponseTooLargeError.
    void settleIfDone()
    {
        if (m_parser.hasFailed()) {
            switch (m_parser.failureKind()) {
            case HTTPResponseParser::Failure::cut:
                fail(QNetworkReply::RemoteHostClosedError);
                return;
            case HTTPResponseParser::Failure::tooLarge:
                m_failure = std::make_exception_ptr(ResponseTooLargeError(m_parser.bodyLimit()));
                break;
            case HTTPResponseParser::Failure::malformed:
            case HTTPResponseParser::Failure::none:
                m_failure = std::make_exception_ptr(TransportError(
                    QNetworkReply::ProtocolFailure, QStringLiteral("%1 for %2").arg(m_parser.failure(), loggableURL(m_hop.url))));
                break;
            }
            end();
        } else if (m_parser.isDone()) {
            end();
        }
    }

    void closedByPeer()
    {
        if (m_ended)
            return;
        readSocket();
        readHeld();
        if (!m_parser.isDone() && !m_parser.hasFailed()) {
            using Closure = HTTPResponseParser::Closure;
            const Closure how = isTLS(m_hop.url) ? (m_closeNotified ? Closure::confirmed : Closure::unconfirmed)
                                : wasReset()     ? Closure::reset
                                                 : Closure::confirmed;
            m_parser.closed(how);
        }
        settleIfDone();
        if (!m_ended)
            fail(QNetworkReply::RemoteHostClosedError);
    }

    void socketFailed(QAbstractSocket::SocketError error)
    {
        if (m_ended)
            return;
        if (error == QAbstractSocket::RemoteHostClosedError) {
            closedByPeer();
            return;
        }
        // Whatever failed, a complete answer that arrived first is the answer.
        readSocket();
        readHeld();
        if (m_parser.isDone())
            end();
        else
            fail(networkError(error));
    }

    void fail(QNetworkReply::NetworkError code)
    {
        if (m_ended)
            return;
        m_failure = std::make_exception_ptr(failureFor(code, m_hop.url));
        end();
    }

    void end()
    {
        if (m_ended)
            return;
        m_ended = true;
        m_watch.cancel();
        m_socket.disconnect(this);
        m_socket.abort();
        releaseHeld();
        m_changed.notify();
    }

    Hop m_hop;
    std::function<void(qint64, qint64)> m_onProgress;
    MonotonicClock m_clock;
    CancellationToken m_cancel;
    QSslSocket m_socket;
    MonotonicTime m_deadline;
    TaskHandle m_watch;
    ChangeNotifier m_changed;
    std::unique_ptr<QFile> m_file;
    HTTPResponseParser m_parser;
    std::exception_ptr m_failure;
    qint64 m_bodySize = -1;
    qint64 m_bodyQueued = 0;
    qint64 m_reported = 0;
    int m_held = -1;
    bool m_headSent = false;
    bool m_closeNotified = false;
    bool m_ended = false;
};

bool isFollowedRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

bool mustNotRepeat(HTTPMethod method)
{
    return method == HTTPMethod::post || method == HTTPMethod::patch;
}

QCoro::Task<HTTPAnswer> sendOnce(QNetworkAccessManager *session, HTTPRequest request, SendOnceOptions options,
                                 CancellationToken cancel)
{
    cancel.throwIfCancelled();
    if (!session)
        throw TransportError(QNetworkReply::UnknownNetworkError, QStringLiteral("The network session is gone"));
    const QPointer<QNetworkAccessManager> net = session;

    Hop hop;
    hop.url = request.request.url();
    hop.verb = rawValue(request.method);
    for (const QByteArray &name : request.request.rawHeaderList()) {
        const QByteArray value = request.request.rawHeader(name);
        if (hasLineBreak(name) || hasLineBreak(value))
            throw TransportError(QNetworkReply::ProtocolInvalidOperationError,
                                 QStringLiteral("A request header holds a line break for %1").arg(loggableURL(hop.url)));
        if (!isConnectionHeader(name))
            hop.headers.append({name, value});
    }
    // Named as the session's requests are.
    for (const auto &[name, value] : clientHeaders())
        if (!request.request.hasRawHeader(name))
            hop.headers.append({name, value});
    hop.body = std::move(request.body);
    hop.bodyFile = options.bodyFile;
    hop.tls = request.request.sslConfiguration();
    hop.timeoutMs = request.request.transferTimeout() > 0 ? request.request.transferTimeout() : session->transferTimeout();

    const QUrl origin = hop.url;
    const bool credentials = request.request.hasRawHeader("Authorization");
    int redirectsLeft = request.request.maximumRedirectsAllowed();
    for (;;) {
        if (!isAllowedServerURL(hop.url))
            throw TransportError(QNetworkReply::ProtocolUnknownError,
                                 QStringLiteral("Refused to send to %1 without TLS").arg(loggableURL(hop.url)));
        if (!net)
            throw TransportError(QNetworkReply::UnknownNetworkError, QStringLiteral("The network session is gone"));
        HTTPAnswer answer;
        {
            auto connection = std::make_unique<OneConnection>(net.data(), hop, options, cancel);
            co_await connection->finished();
            HTTPResponseParser &read = connection->answer();
            answer = HTTPAnswer{read.status(), read.headers(), read.takeBody()};
        } // the socket and the body file are closed here
        cancel.throwIfCancelled();

        const QByteArray location = answer.header("Location");
        if (!isFollowedRedirect(answer.status) || location.isEmpty())
            co_return answer;
        const QUrl target = hop.url.resolved(QUrl::fromEncoded(location));
        if (!target.isValid())
            co_return answer;
        if (redirectsLeft-- <= 0)
            throw failureFor(QNetworkReply::TooManyRedirectsError, hop.url);
        // Credentials stay with the first origin, and TLS is never given up.
        if (!isAllowedRedirect(hop.url, target, false) || (credentials && !isSameOrigin(origin, target)))
            throw TransportError(QNetworkReply::InsecureRedirectError,
                                 QStringLiteral("Refused a redirect away from %1").arg(loggableURL(hop.url)));
        hop.url = target;
        // 303 asks for a GET of the new address (a HEAD stays one); 301 and 302 turn only a
        // POST into a GET; everything else goes on with its method and body.
        const bool toGet = answer.status == 303 ? hop.verb != "HEAD"
                                                : (answer.status == 301 || answer.status == 302) && hop.verb == "POST";
        if (toGet) {
            hop.verb = "GET";
            hop.body.reset();
            hop.bodyFile.clear();
            hop.headers.removeIf([](const auto &header) {
                return QByteArrayView(header.first).compare("Content-Type", Qt::CaseInsensitive) == 0;
            });
        }
    }
}

} // namespace mvk
