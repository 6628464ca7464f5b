// loadDataRoom on a ledger of just under 1 MiB against one grapheme walk
// (QTextBoundaryFinder) over the same text, measured in the same run: each repetition times
// one load and one walk, so both meet the same state of the machine. The counter `ratio` is
// the median load time over the median walk time; the target is 2 or less.
#include "bench/BenchSupport.h"
#include "MarviskMac/LocalUnderwriting/Case/DataRoomReader.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBoundaryFinder>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

const char *const kDescriptions[] = {
    "Operations review by Calder Advisory",
    "\"Procurement program, phase one\"",
    "Warehouse racking repairs",
    "Café fit-out — Zürich office",
    "\"Network redesign, \"\"Project Tide\"\"\"",
    "Interim CFO services",
    "Annual software licences",
    "Relocation costs – Malmö depot",
};
const char *const kCodes[] = {"management_consulting", "none"};

QByteArray makeLedger()
{
    QByteArray ledger = "year,amount,adjustment_code,description\n";
    for (int i = 0;; ++i) {
        QByteArray line = QByteArray::number(2021 + i % 3) + ',' + QByteArray::number(1000 + (i * 7919) % 900000) +
                          '.' + QByteArray::number(10 + i % 90) + ',' + kCodes[i % 2] + ',' + kDescriptions[i % 8] +
                          '\n';
        if (i % 50 == 0)
            line.append('\n'); // a blank line now and then
        if (ledger.size() + line.size() > mvk::kCSVByteLimit)
            break;
        ledger.append(line);
    }
    return ledger;
}

double secondsOf(auto &&work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void loadVersusGraphemeWalk(benchmark::State &state)
{
    QTemporaryDir dir;
    const QByteArray ledger = makeLedger();
    {
        QFile earnings(dir.path() + "/earnings.csv");
        earnings.open(QIODevice::WriteOnly);
        earnings.write("name,period,reported_ebitda,claimed_add_back\nHarbor Point Logistics,2023,9000000,600000\n");
        QFile file(dir.path() + "/ledger.csv");
        file.open(QIODevice::WriteOnly);
        file.write(ledger);
    }
    const QUrl folder = QUrl::fromLocalFile(dir.path());
    const QString text = QString::fromUtf8(ledger);

    std::vector<double> loads;
    std::vector<double> walks;
    for (auto _ : state) {
        loads.push_back(secondsOf([&] { benchmark::DoNotOptimize(mvk::loadDataRoom(folder)); }));
        walks.push_back(secondsOf([&] {
            QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
            qsizetype count = 0;
            while (finder.toNextBoundary() > 0)
                ++count;
            benchmark::DoNotOptimize(count);
        }));
    }
    const double load = mvk::bench::median(loads);
    const double walk = mvk::bench::median(walks);
    state.counters["ledger_bytes"] = double(ledger.size());
    state.counters["load_ms"] = load * 1e3;
    state.counters["walk_ms"] = walk * 1e3;
    state.counters["ratio"] = load / walk;
}
BENCHMARK(loadVersusGraphemeWalk)->Unit(benchmark::kMillisecond)->Iterations(21);

} // namespace

int main(int argc, char **argv)
{
    return mvk::bench::runCoreBenchmarks(argc, argv);
}
