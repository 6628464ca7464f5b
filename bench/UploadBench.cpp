// A 200 MiB file uploaded through FileUploader to a server in another process that keeps
// no bodies, against the same two steps done plainly in the same run (a chunked QFile copy
// into the same folder, then a plain QNetworkAccessManager post of that file), once over
// plain http and once over TLS (the server's certificate trusted by the process's default
// configuration, for both roads).
// Counters: `peakMiB` = peak resident growth of the upload (the aim is ≤ 16), `ratio` =
// plain time ÷ uploader time, that is the uploader's relative throughput (the aim is ≥ 0.8).
#include "MarviskKit/Transport/NetworkSession.h"
#include "MarviskMac/Conversation/ConversationRecords.h"
#include "MarviskMac/Documents/FileUploader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include "BenchSupport.h"
#include "tests/fixtures/StandinTLS.h"

#include <benchmark/benchmark.h>
#include <qcorotask.h>

#include <cstdio>

namespace {

constexpr qint64 kFileSize = 200LL * 1024 * 1024;

// Reads each request of a connection to its declared length, discards it, answers.
void serve(QTcpSocket *socket)
{
    auto *head = new QByteArray;
    auto *left = new qint64(-1);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, head, left] {
        while (socket->bytesAvailable() > 0) {
            if (*left < 0) {
                *head += socket->readAll();
                const qsizetype end = head->indexOf("\r\n\r\n");
                if (end < 0)
                    continue;
                qint64 length = 0;
                for (const QByteArray &line : head->left(end).split('\n'))
                    if (line.toLower().startsWith("content-length:"))
                        length = line.mid(15).trimmed().toLongLong();
                *left = length - (head->size() - end - 4);
                head->clear();
            } else {
                *left -= socket->skip(socket->bytesAvailable());
            }
        }
        if (*left == 0) {
            *left = -2;
            const QByteArray body = R"({"success":true})";
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                          QByteArray::number(body.size()) + "\r\n\r\n" + body);
            socket->disconnectFromHost();
        }
    });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, [socket, head, left] {
        delete head;
        delete left;
        socket->deleteLater();
    });
}

// The sink's listener; over TLS each connection is encrypted first (the stand-in's certificate).
class SinkServer : public QTcpServer
{
public:
    explicit SinkServer(bool tls) : m_tls(tls) {}

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        if (!m_tls) {
            serve(socket);
            return;
        }
        socket->setSslConfiguration(mvk::test::standinTLSConfiguration());
        serve(socket);
        socket->startServerEncryption();
    }

private:
    bool m_tls;
};

// The child process.
int runSink(bool tls)
{
    SinkServer server(tls);
    server.listen(QHostAddress::LocalHost, 0);
    std::printf("%u\n", unsigned(server.serverPort()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}

// The plain road: copy in 1 MiB chunks, post the copy, wait, delete it.
bool plainUpload(const QString &source, const QUrl &url)
{
    const QString copyPath = mvk::FileUploader::bodyDirectory() + QStringLiteral("/plain-copy");
    {
        QFile in(source);
        QFile out(copyPath);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
            return false;
        QByteArray chunk(1024 * 1024, Qt::Uninitialized);
        for (qint64 n; (n = in.read(chunk.data(), chunk.size())) > 0;)
            out.write(chunk.constData(), n);
    }
    QFile body(copyPath);
    body.open(QIODevice::ReadOnly);
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setRawHeader("Content-Type", "multipart/form-data; boundary=x");
    QNetworkReply *reply = manager.post(request, &body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const bool ok = reply->error() == QNetworkReply::NoError;
    delete reply;
    body.close();
    QFile::remove(copyPath);
    return ok;
}

void uploadAgainstPlain(benchmark::State &state, bool tls)
{
    QProcess sink;
    sink.start(QCoreApplication::applicationFilePath(), {tls ? QStringLiteral("--tls-sink") : QStringLiteral("--sink")});
    if (!sink.waitForReadyRead(10000)) {
        state.SkipWithError("no sink server");
        return;
    }
    const quint16 port = quint16(sink.readLine().trimmed().toUInt());
    const QUrl base(QStringLiteral("%1://127.0.0.1:%2").arg(tls ? QStringLiteral("https") : QStringLiteral("http")).arg(port));
    if (tls) {
        // Both roads build their requests from the default configuration.
        QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
        trusting.addCaCertificate(mvk::test::standinCertificate());
        QSslConfiguration::setDefaultConfiguration(trusting);
    }

    QTemporaryDir dir(mvk::FileUploader::bodyDirectory() + QStringLiteral("/../bench-XXXXXX"));
    const QString source = dir.filePath(QStringLiteral("large.pdf"));
    {
        QFile file(source);
        file.open(QIODevice::WriteOnly);
        const QByteArray block(1024 * 1024, 'u');
        for (qint64 written = 0; written < kFileSize; written += block.size())
            file.write(block);
    }
    const mvk::FileUploader uploader{base, mvk::noCacheSession(), mvk::FileUploader::kDefaultTimeout};
    double worstPeak = 0;
    double uploaderSeconds = 0;
    double plainSeconds = 0;
    for (auto _ : state) {
        mvk::bench::resetPeak();
        const qint64 idle = mvk::bench::statusKiB("VmRSS:");
        QElapsedTimer timer;
        timer.start();
        const auto answer = QCoro::waitFor(
            uploader.uploadFile(QUrl::fromLocalFile(source), QStringLiteral("d-bench"), QStringLiteral("t"), {}));
        uploaderSeconds += timer.nsecsElapsed() / 1e9;
        const qint64 peak = mvk::bench::statusKiB("VmHWM:");
        if (!answer.success)
            state.SkipWithError("upload refused");
        worstPeak = qMax(worstPeak, double(peak - idle) / 1024.0);

        timer.restart();
        if (!plainUpload(source, base.resolved(QUrl(QStringLiteral("/plain")))))
            state.SkipWithError("plain upload failed");
        plainSeconds += timer.nsecsElapsed() / 1e9;
    }
    state.counters["peakMiB"] = worstPeak;
    state.counters["ratio"] = uploaderSeconds > 0 ? plainSeconds / uploaderSeconds : 0;
    sink.kill();
    sink.waitForFinished();
}

void BM_Upload200MiB(benchmark::State &state)
{
    uploadAgainstPlain(state, false);
}

void BM_Upload200MiBOverTLS(benchmark::State &state)
{
    uploadAgainstPlain(state, true);
}

} // namespace

BENCHMARK(BM_Upload200MiB)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Upload200MiBOverTLS)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--sink") == 0)
        return runSink(false);
    if (argc > 1 && qstrcmp(argv[1], "--tls-sink") == 0)
        return runSink(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
