// Building the StatementTable of a 40-period balance sheet (12 rows) against building the
// same statement cut to its first 4 periods, offscreen. The grid is built in full, so the
// cost should grow with the cells; counter `ratio` = 40-period time / 4-period time, in
// the same run, with a target of at most 12.
#include "MarviskMac/Analysis/StatementTable.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

mvk::PublishedStatement balanceSheet(int periods)
{
    mvk::PublishedStatement statement;
    statement.kind = mvk::StatementKind::balanceSheet;
    for (int p = 0; p < periods; ++p) {
        const QString label = QStringLiteral("FY%1").arg(1980 + p);
        statement.periods.append({label, label, 0.9});
    }
    for (const auto &[key, label] : mvk::rowTemplates(mvk::StatementKind::balanceSheet)) {
        mvk::StatementRow row{key, label, {}};
        for (int p = 0; p < periods; ++p)
            row.values.append(p % 7 == 3 ? std::nullopt : std::optional<double>(1'250'000.0 * (p + 1) + row.key.size()));
        statement.rows.append(row);
    }
    return statement;
}

void StatementTableBuild(benchmark::State &state)
{
    const mvk::PublishedStatement wide = balanceSheet(40);
    const mvk::PublishedStatement narrow = balanceSheet(4);
    const mvk::PublishedStatements snapshot{"fs-1", QStringLiteral("pub-1"), std::nullopt, {wide}};
    using Clock = std::chrono::steady_clock;
    Clock::duration narrowTime{}, wideTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            mvk::StatementTable table(narrow, snapshot);
            benchmark::DoNotOptimize(table.sizeHint());
        }
        const auto t1 = Clock::now();
        {
            mvk::StatementTable table(wide, snapshot);
            benchmark::DoNotOptimize(table.sizeHint());
        }
        const auto t2 = Clock::now();
        narrowTime += t1 - t0;
        wideTime += t2 - t1;
    }
    const double iterations = double(state.iterations());
    state.counters["four_periods_ms"] = std::chrono::duration<double, std::milli>(narrowTime).count() / iterations;
    state.counters["forty_periods_ms"] = std::chrono::duration<double, std::milli>(wideTime).count() / iterations;
    state.counters["ratio"] = double(wideTime.count()) / double(narrowTime.count());
}

} // namespace

BENCHMARK(StatementTableBuild)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
