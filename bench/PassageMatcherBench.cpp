// findPassageRanges against the cheapest comparable work in the same run.
// - matchVersusLowerAndSplit: a 700-unit snippet on a page of about 3,000 words, over
//   lower-casing the page and splitting it at spaces; the counter `ratio` should be 3 or less.
// - sameWordScaling: a page where every word is the same, at 3,000, 6,000 and 12,000 words;
//   the counter `ratio` (twice the words over the time of once) should be 2.2 or less, and
//   `ratio_4x` (four times the words) 4.4 or less.
#include "bench/BenchSupport.h"
#include "MarviskMac/Citations/PassageMatcher.h"

#include <QStringList>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

const char *const kWords[] = {"revenue", "EBITDA", "adjusted", "the", "consulting", "add-back", "of",
                              "$2.4M", "invoices", "margin", "FY2023", "customers", "retention", "net",
                              "working", "capital", "and", "supported", "by", "management", "accounts",
                              "(note", "12),", "\u2014", "reconciled", "to", "ledger.", "Quality", "earnings"};

QString makePage(int words)
{
    QString page;
    for (int i = 0; i < words; ++i) {
        page += QString::fromUtf8(kWords[(i * 7 + i / 13) % std::size(kWords)]);
        page += (i % 11 == 10) ? QStringLiteral("\n") : QStringLiteral(" ");
    }
    return page;
}

double secondsOf(auto &&work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best of `rounds` runs, in seconds.
double best(int rounds, auto &&work)
{
    double result = 1e9;
    for (int i = 0; i < rounds; ++i)
        result = std::min(result, secondsOf(work));
    return result;
}

void matchVersusLowerAndSplit(benchmark::State &state)
{
    const QString page = makePage(3000);
    const qsizetype middle = page.indexOf(u' ', page.size() / 2) + 1;
    const QString snippet = page.mid(middle, 700);
    double bestMatch = 1e9;
    for (auto _ : state) {
        bestMatch = std::min(bestMatch, secondsOf([&] {
            benchmark::DoNotOptimize(mvk::findPassageRanges(snippet, page));
        }));
    }
    const double bestSplit = best(50, [&] {
        benchmark::DoNotOptimize(page.toLower().split(u' ', Qt::SkipEmptyParts));
    });
    state.counters["page_units"] = double(page.size());
    state.counters["ranges"] = double(mvk::findPassageRanges(snippet, page).size());
    state.counters["match_us"] = bestMatch * 1e6;
    state.counters["lower_split_us"] = bestSplit * 1e6;
    state.counters["ratio"] = bestMatch / bestSplit;
}
BENCHMARK(matchVersusLowerAndSplit)->Unit(benchmark::kMicrosecond)->Iterations(50);

void sameWordScaling(benchmark::State &state)
{
    const auto page = [](int words) { return QStringLiteral("ebitda ").repeated(words); };
    const QString once = page(3000);
    const QString twice = page(6000);
    const QString fourTimes = page(12000);
    const QString snippet = once.left(700);
    double bestOnce = 1e9;
    for (auto _ : state)
        bestOnce = std::min(bestOnce,
                            secondsOf([&] { benchmark::DoNotOptimize(mvk::findPassageRanges(snippet, once)); }));
    const double bestTwice = best(50, [&] { benchmark::DoNotOptimize(mvk::findPassageRanges(snippet, twice)); });
    const double bestFourTimes = best(50, [&] { benchmark::DoNotOptimize(mvk::findPassageRanges(snippet, fourTimes)); });
    state.counters["ranges"] = double(mvk::findPassageRanges(snippet, twice).size());
    state.counters["once_us"] = bestOnce * 1e6;
    state.counters["twice_us"] = bestTwice * 1e6;
    state.counters["four_times_us"] = bestFourTimes * 1e6;
    state.counters["ratio"] = bestTwice / bestOnce;
    state.counters["ratio_4x"] = bestFourTimes / bestOnce;
}
BENCHMARK(sameWordScaling)->Unit(benchmark::kMicrosecond)->Iterations(50);

} // namespace

int main(int argc, char **argv)
{
    return mvk::bench::runCoreBenchmarks(argc, argv);
}
