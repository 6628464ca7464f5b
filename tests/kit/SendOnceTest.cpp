// A POST on the kit's own connection keeps the session's rules: TLS is verified (a request
// may name its own authority, never skip the check), a redirect never leaves TLS, and the
// session's proxy carries the connection. It reads every framing a server may send, takes an
// answer given before the body was read, and over TLS sends its body at the pace of the
// server's reading: flat memory, honest progress, a time-out that only silence ends.
#include "MarviskKit/Transport/APIClient.h"
#include "MarviskKit/Transport/APIError.h"
#include "MarviskKit/Transport/NetworkSession.h"
#include "MarviskKit/Transport/SendOnce.h"
#include "MarviskKit/Transport/TransportError.h"

#include "MarviskKit/Async/ManualMonotonicClock.h"

#include "AnswerFramings.h"
#include "RawServer.h"
#include "TransportTestSupport.h"
#include "fixtures/StandinTLS.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTimer>

#include <memory>

#include <sys/ioctl.h>
#include <sys/socket.h>
#include <linux/sockios.h>

using mvk::APIClient;
using mvk::Endpoint;
using mvk::HTTPMethod;
using mvk::standin::ScriptedResponse;
using mvk::test::RawServer;
using mvk::test::RequestReader;
using namespace std::chrono_literals;

namespace {

mvk::HTTPRequest post(const QUrl &url, QByteArray body)
{
    mvk::HTTPRequest request{QNetworkRequest(url), HTTPMethod::post, std::move(body)};
    request.request.setRawHeader("Content-Type", "application/json");
    QSslConfiguration tls = request.request.sslConfiguration();
    tls.setCaCertificates({mvk::test::standinCertificate()});
    request.request.setSslConfiguration(tls);
    return request;
}

// A clock for the transfer time-out that moves only when the test moves it: a pause through
// sleep() ends once the test has advanced the clock past its end.
struct SteppedClock
{
    mvk::ManualMonotonicClock manual;

    mvk::SleepFunction sleep() const
    {
        return [manual = manual](std::chrono::nanoseconds d, mvk::CancellationToken t) {
            return waitUntil(manual, manual.now() + d, std::move(t));
        };
    }
    static QCoro::Task<void> waitUntil(mvk::ManualMonotonicClock clock, mvk::MonotonicTime end,
                                       mvk::CancellationToken token)
    {
        while (clock.now() < end)
            co_await mvk::sleepFor(1ms, token); // a poll of the test's clock; throws once cancelled
    }
};

// The third field of a "min default max" line of /proc/sys (the system's largest buffer of
// that kind), or a generous guess.
qint64 systemBufferMax(const char *path)
{
    QFile file(QString::fromLatin1(path));
    const QList<QByteArray> fields = file.open(QIODevice::ReadOnly) ? file.readAll().simplified().split(' ') : QList<QByteArray>{};
    return fields.size() == 3 ? fields[2].toLongLong() : 64LL * 1024 * 1024;
}

// A TLS server whose reading the test paces: each turn of the event loop it reads at most
// one slice of the request (after `beforeRead`, where a test may step its clock); once the
// whole body is in it answers 200. Counts what it has read of the body.
class PacedTLSReader : public QObject
{
public:
    static constexpr qint64 kReceiveLimit = 64 * 1024;
    static constexpr qint64 kSlice = 16 * 1024;

    PacedTLSReader() : server(true)
    {
        server.receiveLimit = kReceiveLimit;
        server.onConnection = [this](QSslSocket *socket) {
            m_socket = socket;
            tick();
        };
    }

    // How far a client's progress may run ahead of this reader: its window and one chunk,
    // the system's buffers on both sides (the client's send buffer at its largest; this
    // reader's receive buffer, which the system doubles, with what it had offered before the
    // limit), Qt's read buffers here (encrypted, and decrypted past the limit by up to as
    // much again), and a TLS record or so.
    static qint64 slack()
    {
        return mvk::kSendOnceWindow + 64 * 1024 + systemBufferMax("/proc/sys/net/ipv4/tcp_wmem") + 4 * kReceiveLimit
               + 3 * kReceiveLimit + 64 * 1024;
    }

    RawServer server;
    RequestReader request;
    std::function<void()> beforeRead;

private:
    void tick()
    {
        if (!m_socket || request.complete())
            return;
        if (m_socket->bytesAvailable() > 0) {
            if (beforeRead)
                beforeRead();
            request.take(m_socket->read(kSlice));
            if (request.complete()) {
                m_socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}");
                m_socket->disconnectFromHost();
                return;
            }
        }
        QTimer::singleShot(0, this, [this] { tick(); });
    }

    QPointer<QSslSocket> m_socket;
};

// A body file of `size` bytes that takes no memory and no disk (sparse).
QString sparseBodyFile(qint64 size)
{
    const QString path = QDir(mvk::test::testHome()).filePath(QStringLiteral("body.bin"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
        return {};
    return path;
}

mvk::HTTPRequest trustingPost(const APIClient &api, const Endpoint &endpoint)
{
    mvk::HTTPRequest request =
        api.makeEncodedRequest(endpoint, HTTPMethod::post, QByteArray(R"({"deal_id":"d1"})"), QStringLiteral("t"));
    QSslConfiguration tls = request.request.sslConfiguration();
    tls.setCaCertificates({mvk::test::standinCertificate()});
    request.request.setSslConfiguration(tls);
    return request;
}

// Hands each connection of `server` to `answer` once its whole request is in.
void answerEachRequest(RawServer &server, std::function<void(QSslSocket *, const RequestReader &)> answer)
{
    server.onConnection = [answer = std::move(answer)](QSslSocket *socket) {
        auto reader = std::make_shared<RequestReader>();
        QObject::connect(socket, &QIODevice::readyRead, socket, [socket, reader, answer] {
            if (!reader->complete() && reader->take(socket->readAll()))
                answer(socket, *reader);
        });
    };
}

} // namespace

TEST(SendOnce, TLSIsVerifiedAndARedirectNeverLeavesIt)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS backend";
    mvk::standin::StandinServer tls;
    tls.setTLSConfiguration(mvk::test::standinTLSConfiguration());
    ASSERT_TRUE(tls.listen());
    mvk::standin::StandinServer plain;
    ASSERT_TRUE(plain.listen());
    const APIClient api(tls.baseUrl(), mvk::noCacheSession());
    tls.setResponse("POST", "/api/health", ScriptedResponse::json(200, R"({"status":"ok"})"));
    tls.setResponse("POST", "/api/deals/away",
                    ScriptedResponse{.status = 307, .headers = {{"Location", plain.baseUrl().toEncoded() + "/api/health"}}});

    // The system's authorities do not know the certificate.
    const auto untrusted = mvk::test::failureOf<mvk::TransportError>(
        api.sendBytes(Endpoint::health(), HTTPMethod::post, QByteArray("{}"), QStringLiteral("t")));
    EXPECT_EQ(untrusted.code(), QNetworkReply::SslHandshakeFailedError);
    EXPECT_TRUE(tls.requests().isEmpty());

    EXPECT_EQ(mvk::test::run(api.performBytes(trustingPost(api, Endpoint::health()))), R"({"status":"ok"})");
    ASSERT_EQ(tls.requests().size(), 1);
    EXPECT_EQ(tls.requests().first().body, R"({"deal_id":"d1"})");
    EXPECT_EQ(tls.requests().first().header("Authorization"), "Bearer t");

    const auto downgrade = mvk::test::failureOf<mvk::TransportError>(api.performBytes(trustingPost(api, Endpoint::deal("away"))));
    EXPECT_EQ(downgrade.code(), QNetworkReply::InsecureRedirectError);
    EXPECT_TRUE(plain.requests().isEmpty());
}

TEST(SendOnce, TheSessionsProxyCarriesTheConnection)
{
    mvk::standin::StandinServer server;
    ASSERT_TRUE(server.listen());
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    struct Case
    {
        const char *name;
        QNetworkProxy proxy;
        QNetworkReply::NetworkError expected;
    };
    const Case cases[] = {
        {"an unreachable SOCKS proxy", QNetworkProxy(QNetworkProxy::Socks5Proxy, QStringLiteral("127.0.0.1"), closedPort),
         QNetworkReply::ProxyConnectionRefusedError},
        {"an unreachable HTTP proxy", QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), closedPort),
         QNetworkReply::ProxyConnectionRefusedError},
        {"only a caching proxy, which cannot tunnel",
         QNetworkProxy(QNetworkProxy::HttpCachingProxy, QStringLiteral("127.0.0.1"), closedPort),
         QNetworkReply::ProxyNotFoundError},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        mvk::NetworkSession session;
        session.setProxy(c.proxy);
        const APIClient api(server.baseUrl(), &session);
        const auto failure = mvk::test::failureOf<mvk::TransportError>(
            api.sendBytes(Endpoint::health(), HTTPMethod::post, QByteArray("{}"), std::nullopt));
        EXPECT_EQ(failure.code(), c.expected);
        EXPECT_TRUE(server.requests().isEmpty());
    }
}

// Ends a connection as `ending` says once all that was written has left this side: a close
// (over TLS after a close_notify), a close with no close_notify (a shutdown of the TCP
// stream under TLS), or a reset (a close that discards, with lingering off).
static void endConnection(QSslSocket *socket, mvk::test::Ending ending)
{
    using mvk::test::Ending;
    if (ending == Ending::open)
        return;
    if (ending == Ending::close || (ending == Ending::abort && !socket->isEncrypted())) {
        socket->disconnectFromHost();
        return;
    }
    const int fd = int(socket->socketDescriptor());
    int queued = 0;
    if (socket->bytesToWrite() > 0 || socket->encryptedBytesToWrite() > 0 || ::ioctl(fd, SIOCOUTQ, &queued) != 0
        || queued > 0) {
        QTimer::singleShot(1, socket, [socket, ending] { endConnection(socket, ending); });
        return;
    }
    if (ending == Ending::abort) {
        ::shutdown(fd, SHUT_WR);
        return;
    }
    const linger discard{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &discard, sizeof discard);
    socket->abort();
}

// Each framing written by a server as it stands, after the request was read, plain and over
// TLS, and the connection ended as the case says: what the parser makes of it is what
// sendOnce answers; a malformed answer is ProtocolFailure, one cut short (by a close, a
// reset, or over TLS a close without close_notify) RemoteHostClosedError, one over the
// answer limit ResponseTooLargeError.
TEST(SendOnce, ReadsEveryFramingAServerMaySend)
{
    using mvk::test::Outcome;
    for (bool tls : {false, true}) {
        if (tls && !QSslSocket::supportsSsl())
            continue;
        for (const mvk::test::AnswerFraming &c : mvk::test::answerFramings()) {
            SCOPED_TRACE(std::string(c.name) + (tls ? ", TLS" : ", plain"));
            RawServer server(tls);
            ASSERT_TRUE(server.isListening());
            answerEachRequest(server, [&c](QSslSocket *socket, const RequestReader &) {
                socket->write(c.wire);
                endConnection(socket, c.ending);
            });
            QNetworkAccessManager session;
            mvk::HTTPRequest request = post(server.url(QStringLiteral("/api/x")), "{}");
            request.request.setTransferTimeout(60'000); // keeps a broken case from hanging only
            switch (c.expected(tls)) {
            case Outcome::done: {
                const mvk::HTTPAnswer answer = mvk::test::run(mvk::sendOnce(&session, std::move(request)));
                EXPECT_EQ(answer.status, c.status);
                EXPECT_EQ(answer.body, c.body);
                break;
            }
            case Outcome::tooLarge: {
                const auto failure = mvk::test::failureOf<mvk::ResponseTooLargeError>(mvk::sendOnce(&session, std::move(request)));
                EXPECT_EQ(failure.limit(), mvk::kAnswerBodyLimit);
                break;
            }
            case Outcome::malformed:
            case Outcome::cut: {
                const auto failure = mvk::test::failureOf<mvk::TransportError>(mvk::sendOnce(&session, std::move(request)));
                EXPECT_EQ(failure.code(), c.expected(tls) == Outcome::cut ? QNetworkReply::RemoteHostClosedError
                                                                          : QNetworkReply::ProtocolFailure);
                break;
            }
            }
        }
    }
}

// A large coded answer over TLS: the process holds about one copy of the decoded body, never
// the coded bytes beside growing copies of it.
TEST(SendOnce, ALargeAnswerIsHeldOnce)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS backend";
    constexpr qint64 size = 64LL * 1024 * 1024;
    QByteArray text(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        text[i] = char('a' + (i * 7919 % 26));
    const QByteArray wire = "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n"
                            + mvk::test::chunked(mvk::test::gzipped(text), 256 * 1024);
    const QByteArray expected = text.first(4096);
    text = {};
    RawServer server(true);
    ASSERT_TRUE(server.isListening());
    answerEachRequest(server, [&wire](QSslSocket *socket, const RequestReader &) { socket->write(wire); });
    QNetworkAccessManager session;
    mvk::test::resetPeak();
    const qint64 before = mvk::test::statusKiB("VmRSS:");
    const mvk::HTTPAnswer answer = mvk::test::run(mvk::sendOnce(&session, post(server.url(QStringLiteral("/big")), "{}")));
    const qint64 grownKiB = mvk::test::statusKiB("VmHWM:") - before;
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body.size(), size);
    EXPECT_EQ(answer.body.first(4096), expected);
    if (!mvk::test::kSanitized) {
        EXPECT_LT(grownKiB, size / 1024 * 3 / 2);
    }
}

TEST(SendOnce, ARedirectBecomesAGetOnlyWhereItsStatusSaysSo)
{
    mvk::standin::StandinServer server;
    ASSERT_TRUE(server.listen());
    server.setResponse("", QStringLiteral("/api/to"), ScriptedResponse::json(200, "{}"));
    struct Case
    {
        HTTPMethod method;
        int status;
        QByteArray then; // the method of the second request; a GET goes without the body
    };
    const Case cases[] = {
        {HTTPMethod::post, 301, "GET"},    {HTTPMethod::patch, 301, "PATCH"}, {HTTPMethod::put, 301, "PUT"},
        {HTTPMethod::post, 302, "GET"},    {HTTPMethod::patch, 302, "PATCH"}, {HTTPMethod::delete_, 302, "DELETE"},
        {HTTPMethod::post, 303, "GET"},    {HTTPMethod::patch, 303, "GET"},   {HTTPMethod::put, 303, "GET"},
        {HTTPMethod::patch, 307, "PATCH"}, {HTTPMethod::post, 308, "POST"},
    };
    const QByteArray body = R"({"title":"t"})";
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(mvk::rawValue(c.method).constData()) + " " + std::to_string(c.status));
        server.clearRequests();
        server.enqueue(mvk::rawValue(c.method), QStringLiteral("/api/from"),
                       ScriptedResponse{.status = c.status, .headers = {{"Location", "/api/to"}}});
        mvk::HTTPRequest request = post(QUrl(server.baseUrl().toString() + QStringLiteral("/api/from")), body);
        request.method = c.method;
        EXPECT_EQ(mvk::test::run(mvk::sendOnce(mvk::noCacheSession(), std::move(request))).status, 200);
        const auto second = server.requestsTo(QStringLiteral("/api/to"));
        ASSERT_EQ(second.size(), 1);
        EXPECT_EQ(second[0].method, c.then);
        const bool keepsBody = c.then != "GET";
        EXPECT_EQ(second[0].body, keepsBody ? body : QByteArray());
        EXPECT_EQ(second[0].hasHeader("Content-Type"), keepsBody);
    }
}

// The server refuses at the head and closes with the body unread, so the client's next
// write fails while the answer waits for it: the answer is what the exchange returns.
TEST(SendOnce, AnAnswerGivenBeforeTheBodyIsReadWinsOverTheFailedWrite)
{
    const QByteArray refusal = R"({"detail":"too big"})";
    RawServer server;
    ASSERT_TRUE(server.isListening());
    server.onConnection = [&refusal](QSslSocket *socket) {
        auto head = std::make_shared<QByteArray>();
        QObject::connect(socket, &QIODevice::readyRead, socket, [socket, head, &refusal] {
            if (head->contains("\r\n\r\n"))
                return;
            *head += socket->read(4096);
            if (!head->contains("\r\n\r\n"))
                return;
            socket->write("HTTP/1.1 413 Content Too Large\r\nContent-Length: " + QByteArray::number(refusal.size())
                          + "\r\nConnection: close\r\n\r\n" + refusal);
            socket->disconnectFromHost(); // what is still unread makes the system reset the connection
        });
    };
    QNetworkAccessManager session;
    const QByteArray body(32 * 1024 * 1024, 'b');
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        const mvk::HTTPAnswer answer = mvk::test::run(mvk::sendOnce(&session, post(server.url(QStringLiteral("/upload")), body)));
        EXPECT_EQ(answer.status, 413);
        EXPECT_EQ(answer.body, refusal);
    }
}

// A TLS reader slower than the client: the body leaves as the server takes it, so the
// process never holds it, and each progress report is at most the window and the system's
// buffers ahead of what the server has read.
TEST(SendOnce, AnUploadOverTLSGoesAtThePaceOfItsReader)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS backend";
    PacedTLSReader reader;
    ASSERT_TRUE(reader.server.isListening());
    const qint64 size = std::max<qint64>(64LL * 1024 * 1024, 8 * PacedTLSReader::slack());
    const QString bodyFile = sparseBodyFile(size);
    ASSERT_FALSE(bodyFile.isEmpty());

    qint64 reported = 0;
    qint64 mostAhead = 0;
    mvk::SendOnceOptions options;
    options.bodyFile = bodyFile;
    options.onUploadProgress = [&](qint64 sent, qint64 total) {
        EXPECT_EQ(total, size);
        reported = sent;
        mostAhead = std::max(mostAhead, sent - reader.request.bodyRead);
    };
    QNetworkAccessManager session;
    mvk::test::resetPeak();
    const qint64 before = mvk::test::statusKiB("VmRSS:");
    const mvk::HTTPAnswer answer =
        mvk::test::run(mvk::sendOnce(&session, post(reader.server.url(QStringLiteral("/upload")), {}), options));
    const qint64 grownKiB = mvk::test::statusKiB("VmHWM:") - before;

    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(reader.request.bodyRead, size);
    EXPECT_EQ(reported, size);
    EXPECT_LE(mostAhead, PacedTLSReader::slack());
    if (!mvk::test::kSanitized) {
        EXPECT_LT(grownKiB, 16 * 1024);
    }
}

// A short transfer time-out over the same slow TLS reader, on a clock the test moves: between
// two steps of its clock (each 0.6 of the time-out) the server reads until the client's
// progress moves, or a slice larger than all the buffers between them. Bytes leave the client
// in every step, so the time-out never comes, however long the upload.
TEST(SendOnce, ATransferTimeOutWaitsWhileTheServerKeepsReading)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS backend";
    PacedTLSReader reader;
    ASSERT_TRUE(reader.server.isListening());
    const qint64 step = 2 * PacedTLSReader::slack(); // what the server reads at most per step of the clock
    const qint64 size = std::max<qint64>(64LL * 1024 * 1024, 8 * step);
    const QString bodyFile = sparseBodyFile(size);
    ASSERT_FALSE(bodyFile.isEmpty());

    SteppedClock clock;
    constexpr std::chrono::milliseconds timeout = 10s;
    qint64 reported = 0;
    qint64 reportedAtStep = 0;
    qint64 readAtStep = 0;
    int steps = 0;
    reader.beforeRead = [&] {
        if (reported > reportedAtStep || reader.request.bodyRead - readAtStep >= step) {
            clock.manual.advance(timeout * 6 / 10);
            ++steps;
            reportedAtStep = reported;
            readAtStep = reader.request.bodyRead;
        }
    };
    mvk::SendOnceOptions options;
    options.bodyFile = bodyFile;
    options.onUploadProgress = [&](qint64 sent, qint64) { reported = sent; };
    options.clock = clock.manual.clock();
    options.sleep = clock.sleep();
    mvk::HTTPRequest request = post(reader.server.url(QStringLiteral("/upload")), {});
    request.request.setTransferTimeout(int(timeout.count()));
    QNetworkAccessManager session;
    const mvk::HTTPAnswer answer = mvk::test::run(mvk::sendOnce(&session, std::move(request), options));

    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(reader.request.bodyRead, size);
    EXPECT_GT(steps, 10); // the upload took several times the time-out
}

// The same clock ends an exchange that falls silent: the request is in, nothing comes back,
// and once the clock has moved past the time-out the exchange fails as TimeoutError.
TEST(SendOnce, ATransferTimeOutEndsAnExchangeThatFallsSilent)
{
    SteppedClock clock;
    constexpr std::chrono::milliseconds timeout = 300s;
    RawServer server;
    ASSERT_TRUE(server.isListening());
    server.onConnection = [&clock, timeout](QSslSocket *socket) {
        auto reader = std::make_shared<RequestReader>();
        QObject::connect(socket, &QIODevice::readyRead, socket, [socket, reader, &clock, timeout] {
            if (reader->take(socket->readAll()))
                clock.manual.advance(timeout); // and no answer
        });
    };
    mvk::SendOnceOptions options;
    options.clock = clock.manual.clock();
    options.sleep = clock.sleep();
    mvk::HTTPRequest request = post(server.url(QStringLiteral("/api/x")), "{}");
    request.request.setTransferTimeout(int(timeout.count()));
    QNetworkAccessManager session;
    const auto failure = mvk::test::failureOf<mvk::TransportError>(mvk::sendOnce(&session, std::move(request), options));
    EXPECT_EQ(failure.code(), QNetworkReply::TimeoutError);
}

// Both roads ask for the same content codings: what Qt's layer asks for on a GET is what a
// POST asks for, so a server that compresses treats them alike.
TEST(SendOnce, AsksForTheCodingsTheGetRoadAsksFor)
{
    RawServer server;
    ASSERT_TRUE(server.isListening());
    QList<QByteArray> asked;
    answerEachRequest(server, [&asked](QSslSocket *socket, const RequestReader &request) {
        QByteArray value;
        for (const QByteArray &line : request.head.split('\n'))
            if (line.toLower().startsWith("accept-encoding:"))
                value = line.mid(16).trimmed();
        asked.append(value);
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}");
        socket->disconnectFromHost();
    });
    QNetworkAccessManager session;
    {
        std::unique_ptr<QNetworkReply> reply(session.get(QNetworkRequest(server.url(QStringLiteral("/get")))));
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    EXPECT_EQ(mvk::test::run(mvk::sendOnce(&session, post(server.url(QStringLiteral("/post")), "{}"))).status, 200);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_FALSE(asked[0].isEmpty());
    EXPECT_EQ(asked[1], asked[0]);
}
