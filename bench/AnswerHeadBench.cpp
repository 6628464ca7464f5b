// A 64 KiB answer head (the reader's limit) fed to the send-once answer reader a byte at a
// time, as a slow or hostile server may send it, against the same head fed whole. Counter
// `ratio` = byte-at-a-time time / whole time. The search for the head's end resumes where
// it stopped, so the ratio is the per-call cost of 65,536 calls, the same at every size:
// `ratio_half` is that of a 32 KiB head, and the two agree when the reading is linear
// (≈ 9.6 and 9.4, 1.6 ms byte at a time; a search from byte 0 on every read took 3.7 s).
#include "MarviskKit/Transport/HTTPResponseParser.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

QByteArray makeHead(qsizetype size)
{
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n";
    int n = 0;
    const QByteArray tail = "\r\n\r\n";
    while (head.size() + 64 + tail.size() < size)
        head += "X-Field-" + QByteArray::number(n++) + ": " + QByteArray(40, 'v') + "\r\n";
    head += "X-Last: " + QByteArray(size - head.size() - tail.size() - 8 - 2, 'w') + "\r\n";
    head += "\r\n";
    return head + "ok";
}

double secondsToRead(const QByteArray &answer, qsizetype piece)
{
    const auto t0 = std::chrono::steady_clock::now();
    mvk::HTTPResponseParser parser;
    for (qsizetype at = 0; at < answer.size(); at += piece)
        parser.feed(QByteArrayView(answer).sliced(at, qMin(piece, answer.size() - at)));
    const auto t1 = std::chrono::steady_clock::now();
    if (!parser.isDone() || parser.body() != "ok")
        return -1;
    return std::chrono::duration<double>(t1 - t0).count();
}

void BM_AnswerHeadByteAtATime(benchmark::State &state)
{
    const QByteArray full = makeHead(mvk::HTTPResponseParser::kMaxHeadBytes - 2);
    const QByteArray half = makeHead(mvk::HTTPResponseParser::kMaxHeadBytes / 2);
    double whole = 0, bytes = 0, halfWhole = 0, halfBytes = 0;
    for (auto _ : state) {
        const double w = secondsToRead(full, full.size());
        const double b = secondsToRead(full, 1);
        const double hw = secondsToRead(half, half.size());
        const double hb = secondsToRead(half, 1);
        if (w < 0 || b < 0 || hw < 0 || hb < 0) {
            state.SkipWithError("the head was not read");
            return;
        }
        whole += w;
        bytes += b;
        halfWhole += hw;
        halfBytes += hb;
        state.SetIterationTime(b);
    }
    state.counters["ratio"] = bytes / whole;
    state.counters["ratio_half"] = halfBytes / halfWhole;
    state.counters["byte_ms"] = 1000 * bytes / double(state.iterations());
}

} // namespace

BENCHMARK(BM_AnswerHeadByteAtATime)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

BENCHMARK_MAIN();
