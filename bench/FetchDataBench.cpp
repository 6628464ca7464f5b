// Peak memory of a 200 MiB fetchData against the body's size. A local server generates the
// body as the client reads it, so the process's peak resident set grows only by what the
// client holds. Counter `ratio` = peak growth / body size (the aim is ≤ 1.1).
#include "MarviskKit/Transport/APIClient.h"

#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <qcorotask.h>

namespace {

constexpr qint64 kBody = 200LL * 1024 * 1024;

// Serves every request with `kBody` bytes, written while the socket keeps up.
class BodyServer : public QTcpServer
{
public:
    BodyServer()
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = nextPendingConnection();
            auto *left = new qint64(-1);
            const auto pump = [socket, left] {
                static const QByteArray block(1024 * 1024, 'b');
                while (*left > 0 && socket->bytesToWrite() < 4 * 1024 * 1024) {
                    const qint64 n = qMin<qint64>(*left, block.size());
                    socket->write(block.constData(), n);
                    *left -= n;
                }
                if (*left == 0) {
                    *left = -2;
                    socket->disconnectFromHost();
                }
            };
            connect(socket, &QTcpSocket::readyRead, socket, [socket, left, pump] {
                if (*left != -1 || !socket->readAll().contains("\r\n\r\n"))
                    return;
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
                              + QByteArray::number(kBody) + "\r\nConnection: close\r\n\r\n");
                *left = kBody;
                pump();
            });
            connect(socket, &QTcpSocket::bytesWritten, socket, pump);
            connect(socket, &QTcpSocket::disconnected, socket, [socket, left] {
                delete left;
                socket->deleteLater();
            });
        });
    }
};

void BM_FetchData200MiB(benchmark::State &state)
{
    BodyServer server;
    const mvk::APIClient api(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort())));
    const bool limited = state.range(0) != 0;
    double worst = 0;
    for (auto _ : state) {
        mvk::bench::resetPeak();
        const qint64 before = mvk::bench::statusKiB("VmRSS:");
        QByteArray body = QCoro::waitFor(api.fetchData(mvk::Endpoint::fileDownload("d1", "f1"), std::nullopt, std::nullopt,
                                                       limited ? std::optional<qint64>(kBody) : std::nullopt));
        const qint64 peak = mvk::bench::statusKiB("VmHWM:");
        if (body.size() != kBody)
            state.SkipWithError("short body");
        worst = qMax(worst, double(peak - before) * 1024.0 / double(kBody));
    }
    state.counters["ratio"] = worst;
}

} // namespace

// 1: with the application's 200 MiB limit; 0: without a limit (the declared length is a hint).
BENCHMARK(BM_FetchData200MiB)->Arg(1)->Arg(0)->Iterations(2)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return mvk::bench::runCoreBenchmarks(argc, argv);
}
