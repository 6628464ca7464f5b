// Event-stream framing over 64 MiB of events, against a bare memchr line split of the same
// bytes. Counter `ratio` = baseline time / framing time (higher is better; the aim is ≥ 0.5).
#include "MarviskKit/Transport/SSEParser.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

namespace {

// Appends whole events until the size is reached, so the result may overshoot by part of an event
// but never ends inside one. The extra 256 bytes reserved leave room for that.
QByteArray makeEvents(qsizetype size)
{
    QByteArray out;
    out.reserve(size + 256);
    int n = 0;
    while (out.size() < size) {
        out += "event: message\n";
        out += "data: {\"type\":\"token\",\"text\":\"The quarterly EBITDA bridge shows ";
        out += QByteArray::number(n++);
        out += "\"}\n";
        // n has already been incremented here, so the first keep-alive comment follows the event
        // numbered 15.
        if (n % 16 == 0)
            out += ": keep-alive\n";
        out += "\n";
    }
    return out;
}

// Counts only lines ended by a newline and adds their lengths without it: "a\nbc\n" gives 2 lines
// and adds 3 to the checksum.
size_t memchrLines(const QByteArray &bytes, size_t &checksum)
{
    const char *p = bytes.constData();
    const char *end = p + bytes.size();
    size_t lines = 0;
    while (p < end) {
        const char *nl = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
        if (!nl)
            break;
        checksum += size_t(nl - p);
        ++lines;
        p = nl + 1;
    }
    return lines;
}

// Every line is split and parsed, but only data fields count towards the result and checksum.
size_t frameEvents(const QByteArray &bytes, size_t &checksum)
{
    constexpr qsizetype chunk = 64 * 1024; // as a socket hands it over
    mvk::SSELineSplitter splitter;
    size_t values = 0;
    const auto onLine = [&](QByteArrayView line) {
        if (const auto field = mvk::parseEventLine(line)) {
            if (field->kind == mvk::SSEField::Kind::data) {
                checksum += size_t(field->value.size());
                ++values;
            }
        }
        return true;
    };
    // One splitter serves all chunks because a chunk border can fall inside a line. qMin shortens
    // the last chunk, since sliced() must stay within the array.
    for (qsizetype at = 0; at < bytes.size(); at += chunk)
        splitter.feed(QByteArrayView(bytes).sliced(at, qMin(chunk, bytes.size() - at)), onLine);
    splitter.finish(onLine);
    return values;
}

void BM_SSEFraming(benchmark::State &state)
{
    const QByteArray events = makeEvents(64 * 1024 * 1024);
    double baselineSeconds = 0;
    double framingSeconds = 0;
    for (auto _ : state) {
        // Both passes add to this sum, which is consumed after t2, so the compiler cannot drop
        // their work as unused.
        size_t sum = 0;
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(memchrLines(events, sum));
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(frameEvents(events, sum));
        auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(sum);
        baselineSeconds += std::chrono::duration<double>(t1 - t0).count();
        const double framing = std::chrono::duration<double>(t2 - t1).count();
        framingSeconds += framing;
        // Reports the framing pass alone as the iteration's time, so the throughput set below
        // leaves out the baseline.
        state.SetIterationTime(framing);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * events.size());
    // Baseline on top: 20 ms of memchr against 40 ms of framing gives 0.5.
    state.counters["ratio"] = baselineSeconds / framingSeconds;
}

} // namespace

BENCHMARK(BM_SSEFraming)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
