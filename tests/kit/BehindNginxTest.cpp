// The kit's own connection behind a real web server: the stand-in (plain http, in this
// process) behind Debian's nginx over TLS, with HTTP/2 offered on the port, gzip on, a small
// body limit on one location, a 308 and keep-alive off. Each request reaches the stand-in
// exactly once (the refused upload never), and each answer is read as nginx wrote it.
#include "MarviskKit/Transport/NetworkSession.h"
#include "MarviskKit/Transport/SendOnce.h"

#include "TransportTestSupport.h"
#include "fixtures/StandinTLS.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <memory>

using mvk::HTTPMethod;
using mvk::standin::ScriptedResponse;

namespace {

const QString kNginx = QStringLiteral("/usr/sbin/nginx");

// nginx as a child of the test, with a configuration, certificate and every file it writes
// (error log, pid, temporary bodies) in a directory of its own. It dies with the object, or
// with the test process if that dies first.
class Nginx
{
public:
    // Starts nginx in front of `backend` (plain http on loopback) and waits until it accepts
    // connections. A port someone else took in the meantime is given up for another.
    bool start(quint16 backend)
    {
        if (!m_dir.isValid() || !writeFile(QStringLiteral("cert.pem"), mvk::test::standinCertificate().toPem())
            || !writeFile(QStringLiteral("key.pem"), mvk::test::standinTLSConfiguration().privateKey().toPem()))
            return false;
        for (int attempt = 0; attempt < 5; ++attempt) {
            const quint16 port = freePort();
            if (port == 0 || !writeFile(QStringLiteral("nginx.conf"), configuration(port, backend)))
                return false;
            if (launch(port)) {
                m_port = port;
                return true;
            }
            if (!log().contains("Address already in use"))
                return false;
        }
        return false;
    }

    ~Nginx() { stop(); }

    QUrl url(const QString &path) const { return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(m_port).arg(path)); }

    // What nginx said: its error log and anything it wrote to the console.
    QByteArray log() const
    {
        QFile file(path(QStringLiteral("error.log")));
        return (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray()) + m_console;
    }

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    bool writeFile(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()
            && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // A port that was free a moment ago; nginx may still find it taken.
    static quint16 freePort()
    {
        QTcpServer probe;
        return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
    }

    QByteArray configuration(quint16 port, quint16 backend) const
    {
        const QByteArray dir = QFile::encodeName(m_dir.path());
        const QByteArray upstream = "http://127.0.0.1:" + QByteArray::number(backend);
        const QByteArray proxy = "proxy_pass " + upstream + "; proxy_http_version 1.1;";
        QByteArray user;
        if (::geteuid() == 0) {
            // As root nginx takes "nobody" for its user unless told, who cannot enter this directory.
            const passwd *self = ::getpwuid(::geteuid());
            const group *own = ::getgrgid(::getegid());
            if (self && own)
                user = QByteArray("user ") + self->pw_name + ' ' + own->gr_name + ';';
        }
        return user + R"(
master_process off;
pid )" + dir + R"(/nginx.pid;
lock_file )" + dir + R"(/nginx.lock;
error_log )" + dir + R"(/error.log info;
events { worker_connections 64; }
http {
    access_log off;
    client_body_temp_path )" + dir + R"(/body;
    proxy_temp_path )" + dir + R"(/proxy;
    fastcgi_temp_path )" + dir + R"(/fastcgi;
    uwsgi_temp_path )" + dir + R"(/uwsgi;
    scgi_temp_path )" + dir + R"(/scgi;
    gzip on;
    gzip_types application/json;
    gzip_min_length 16;
    gzip_proxied any;
    server {
        listen 127.0.0.1:)" + QByteArray::number(port) + R"( ssl http2;
        ssl_certificate )" + dir + R"(/cert.pem;
        ssl_certificate_key )" + dir + R"(/key.pem;
        location / { )" + proxy + R"( }
        location = /api/small { client_max_body_size 1m; )" + proxy + R"( }
        location = /api/moved { return 308 /api/moved-here; }
        location /api/closing { keepalive_timeout 0; )" + proxy + R"( }
    }
}
)";
    }

    // Starts nginx on `port` and waits until it listens there, or has ended. It writes its pid
    // file once its port is bound (someone else may accept on a port nginx failed to take), and
    // then takes connections.
    bool launch(quint16 port)
    {
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::MergedChannels);
        // Killed with the test process, whichever way that ends.
        m_process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        const QString dir = m_dir.path();
        m_process->start(kNginx, {QStringLiteral("-p"), dir + u'/', QStringLiteral("-c"), path(QStringLiteral("nginx.conf")),
                                  QStringLiteral("-e"), path(QStringLiteral("error.log")), QStringLiteral("-g"),
                                  QStringLiteral("daemon off;")});
        if (!m_process->waitForStarted())
            return false;
        const QByteArray pid = QByteArray::number(m_process->processId());
        const bool accepting = mvk::test::spinUntil(
            [&] {
                if (m_process->state() != QProcess::Running)
                    return true;
                QFile pidFile(path(QStringLiteral("nginx.pid")));
                if (!pidFile.open(QIODevice::ReadOnly) || pidFile.readAll().trimmed() != pid)
                    return false;
                QTcpSocket probe;
                probe.connectToHost(QHostAddress::LocalHost, port);
                return probe.waitForConnected(1000);
            },
            20'000);
        if (accepting && m_process->state() == QProcess::Running)
            return true;
        stop();
        return false;
    }

    void stop()
    {
        if (!m_process)
            return;
        if (m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished();
        }
        m_console += m_process->readAll();
        m_process.reset();
    }

    QTemporaryDir m_dir{QDir(mvk::test::testHome()).filePath(QStringLiteral("nginx-XXXXXX"))};
    std::unique_ptr<QProcess> m_process;
    QByteArray m_console;
    quint16 m_port = 0;
};

class BehindNginx : public mvk::test::StandinTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(listening);
        ASSERT_TRUE(QFileInfo(kNginx).isExecutable()) << "nginx is missing: tools/setup.sh installs it";
        ASSERT_TRUE(nginx.start(server.port())) << nginx.log().toStdString();
    }

    void TearDown() override
    {
        if (HasFailure() && !nginx.log().isEmpty())
            ADD_FAILURE() << "nginx said:\n" << nginx.log().toStdString();
    }

    // A request to nginx, trusting its certificate as the other TLS tests trust the stand-in's.
    mvk::HTTPRequest request(HTTPMethod method, const QString &path, QByteArray body) const
    {
        mvk::HTTPRequest request{QNetworkRequest(nginx.url(path)), method, std::move(body)};
        request.request.setRawHeader("Content-Type", "application/json");
        request.request.setRawHeader("Authorization", "Bearer t");
        request.request.setTransferTimeout(60'000); // keeps a broken case from hanging only
        QSslConfiguration tls = request.request.sslConfiguration();
        tls.setCaCertificates({mvk::test::standinCertificate()});
        request.request.setSslConfiguration(tls);
        return request;
    }

    mvk::HTTPAnswer send(mvk::HTTPRequest request)
    {
        return mvk::test::run(mvk::sendOnce(mvk::noCacheSession(), std::move(request)));
    }

    Nginx nginx;
};

// An answer long enough for nginx to compress it when the client accepts gzip.
const QByteArray kAnswer = R"({"received": true, "items": [1, 2, 3], "note": "one copy of the request reached the server"})";

// The body as JSON, whether or not it came compressed.
QJsonDocument json(const QByteArray &body)
{
    return QJsonDocument::fromJson(body);
}

} // namespace

TEST_F(BehindNginx, AJSONPostIsAnsweredOnce)
{
    server.setResponse("POST", QStringLiteral("/api/json"), ScriptedResponse::json(201, kAnswer));
    const QByteArray body = R"({"question":"What is the deal's revenue?"})";

    const mvk::HTTPAnswer answer = send(request(HTTPMethod::post, QStringLiteral("/api/json"), body));

    EXPECT_EQ(answer.status, 201);
    EXPECT_TRUE(answer.header("Server").startsWith("nginx")); // nginx answered, with what the stand-in wrote
    EXPECT_EQ(json(answer.body), json(kAnswer));
    const auto arrived = server.requestsTo(QStringLiteral("/api/json"));
    ASSERT_EQ(arrived.size(), 1);
    EXPECT_EQ(arrived[0].method, "POST");
    EXPECT_EQ(arrived[0].body, body);
    EXPECT_EQ(arrived[0].header("Authorization"), "Bearer t");
    EXPECT_EQ(server.requests().size(), 1);
}

// nginx refuses at the head, with 20 MiB still to come: the answer is its 413, read whole,
// and nothing reaches the stand-in.
TEST_F(BehindNginx, AnUploadOverTheLimitGetsTheEarly413)
{
    server.setResponse("POST", QStringLiteral("/api/small"), ScriptedResponse::json(200, kAnswer));

    const mvk::HTTPAnswer answer = send(request(HTTPMethod::post, QStringLiteral("/api/small"), QByteArray(20 << 20, 'u')));

    EXPECT_EQ(answer.status, 413);
    EXPECT_TRUE(answer.body.contains("<title>413 Request Entity Too Large</title>")) << answer.body.toStdString();
    EXPECT_TRUE(answer.body.endsWith("</html>\r\n")) << answer.body.toStdString();
    EXPECT_TRUE(server.requests().isEmpty());
}

// nginx answers the PATCH itself with 308; the kit follows with the same method and body to
// the new address, which nginx passes on.
TEST_F(BehindNginx, APatchRedirectedWith308ArrivesOnceAtItsNewAddress)
{
    server.setResponse("PATCH", QStringLiteral("/api/moved-here"), ScriptedResponse::json(200, kAnswer));
    const QByteArray body = R"({"title":"Renamed"})";

    const mvk::HTTPAnswer answer = send(request(HTTPMethod::patch, QStringLiteral("/api/moved"), body));

    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(json(answer.body), json(kAnswer));
    const auto arrived = server.requestsTo(QStringLiteral("/api/moved-here"));
    ASSERT_EQ(arrived.size(), 1);
    EXPECT_EQ(arrived[0].method, "PATCH");
    EXPECT_EQ(arrived[0].body, body);
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(BehindNginx, ThreePostsInARowWithKeepAliveOffEachArriveOnce)
{
    const QString path = QStringLiteral("/api/closing/turns");
    for (int i = 1; i <= 3; ++i)
        server.enqueue("POST", path, ScriptedResponse::json(200, R"({"turn": )" + QByteArray::number(i) + "}"));

    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        const mvk::HTTPAnswer answer = send(request(HTTPMethod::post, path, R"({"n":)" + QByteArray::number(i) + "}"));
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(json(answer.body), json(R"({"turn": )" + QByteArray::number(i) + "}"));
        EXPECT_EQ(answer.header("Connection"), "close");
    }
    const auto arrived = server.requestsTo(path);
    ASSERT_EQ(arrived.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(arrived[i].body, R"({"n":)" + QByteArray::number(i + 1) + "}");
    EXPECT_EQ(server.requests().size(), 3);
}
