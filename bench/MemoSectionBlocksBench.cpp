// Splitting a memo section into blocks, on a section of about a million characters with
// 1,000 chart-data pairs against the same on a tenth of it with 100 pairs, both opening
// with a table-data marker that is never closed (the case where rescanning the rest for it
// at every pair would grow with the square of the length). Counter `ratio` = large time /
// small time in the same run, with a target of at most 20.
#include "MarviskMac/Valuation/MemoText.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

QString section(int pairs)
{
    const QString filler = QStringLiteral("Margins recover as the carrier mix shifts toward contract freight. ").repeated(14);
    QString text = QStringLiteral("[TABLE_DATA] the closing marker never comes\n");
    for (int i = 0; i < pairs; ++i) {
        text += filler;
        text += QStringLiteral("\n[CHART_DATA]{\"title\": \"Chart %1\"}[/CHART_DATA]\n").arg(i);
    }
    return text;
}

void SectionBlocks(benchmark::State &state)
{
    const QString large = section(1000);
    const QString small = section(100);
    using Clock = std::chrono::steady_clock;
    Clock::duration smallTime{}, largeTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(mvk::MemoText::sectionBlocks(small));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(mvk::MemoText::sectionBlocks(large));
        const auto t2 = Clock::now();
        smallTime += t1 - t0;
        largeTime += t2 - t1;
    }
    const double iterations = double(state.iterations());
    state.counters["characters"] = double(large.size());
    state.counters["small_ms"] = std::chrono::duration<double, std::milli>(smallTime).count() / iterations;
    state.counters["large_ms"] = std::chrono::duration<double, std::milli>(largeTime).count() / iterations;
    state.counters["ratio"] = double(largeTime.count()) / double(smallTime.count());
}

} // namespace

BENCHMARK(SectionBlocks)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
