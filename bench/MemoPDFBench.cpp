// Memo PDF rendering time over a sweep of lengths, the usual memo and memos of 10 and 100
// times its characters, in the same run: pagination must stay linear in the memo's length.
// Two lengths alone let the fixed cost of a render hide a superlinear term, so the figure
// that counts is the 100× memo against the 10× one (at most 12).
#include "MarviskMac/LocalUnderwriting/Memo/MemoBuilder.h"
#include "MarviskMac/LocalUnderwriting/Memo/MemoPDFWriter.h"
#include "tests/support/DecimalLiteral.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

using namespace mvk;

namespace {

using test::d;

PEInvestmentMemo usualMemo()
{
    PEDataRoom room;
    room.name = QStringLiteral("Harbor Point Logistics");
    room.reportedEBITDA = d("9000000");
    room.claimedAddBack = d("600000");
    room.period = 2023;
    room.ledger = {
        {2, 2021, d("185000"), kManagementConsulting, QStringLiteral("Operations review")},
        {3, 2022, d("210000"), kManagementConsulting, QStringLiteral("Procurement program")},
        {4, 2023, d("350000"), kManagementConsulting, QStringLiteral("Network redesign")},
        {5, 2023, d("250000"), kManagementConsulting, QStringLiteral("Interim CFO services")},
        {6, 2023, d("98000"), QStringLiteral("none"), QStringLiteral("Software licences")},
    };
    PEQoEDecision decision;
    decision.id = QUuid::createUuid();
    decision.actor = QStringLiteral("jdoe");
    decision.decidedAt = ReferenceTime::now();
    decision.rationale = QStringLiteral("The costs recur across three fiscal years.");
    decision.accepted = d("0");
    decision.revisedEBITDA = room.reportedEBITDA;
    return buildInvestmentMemo(room, decision, QDateTime::currentDateTimeUtc(), {5, 600000, 100000000});
}

qsizetype characters(const PEInvestmentMemo &memo)
{
    qsizetype count = memo.title.size() + memo.coverSummary.size() + memo.companyName.size();
    for (const auto &section : memo.sections)
        count += section.title.size() + section.body.size();
    return count;
}

// The memo with its section bodies grown (by repeating their paragraphs) until the whole
// memo holds `times` as many characters as the usual one, fixed texts included.
PEInvestmentMemo lengthened(PEInvestmentMemo memo, int times)
{
    const qsizetype target = characters(memo) * times;
    qsizetype bodies = 0;
    for (const auto &section : memo.sections)
        bodies += section.body.size();
    const qsizetype fixed = characters(memo) - bodies;
    qsizetype wanted = target - fixed;
    for (qsizetype i = 0; i < memo.sections.size(); ++i) {
        auto &section = memo.sections[i];
        const bool last = i + 1 == memo.sections.size();
        const qsizetype size = last ? wanted : section.body.size() * (target - fixed) / bodies;
        const QString paragraph = section.body;
        while (section.body.size() < size)
            section.body += QStringLiteral("\n\n") + paragraph;
        section.body.truncate(size);
        if (!section.body.isEmpty() && section.body.back().isHighSurrogate())
            section.body.back() = QLatin1Char(' ');
        wanted -= size;
    }
    return memo;
}

double secondsToRender(const PEInvestmentMemo &memo)
{
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(renderMemoPDF(memo));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_MemoPDFLengthSweep(benchmark::State &state)
{
    const PEInvestmentMemo usual = usualMemo();
    const PEInvestmentMemo tenfold = lengthened(usual, 10);
    const PEInvestmentMemo hundredfold = lengthened(usual, 100);
    double seconds[3] = {0, 0, 0};
    for (auto _ : state) {
        seconds[0] += secondsToRender(usual);
        seconds[1] += secondsToRender(tenfold);
        seconds[2] += secondsToRender(hundredfold);
    }
    const double runs = double(state.iterations());
    state.counters["x1_ms"] = seconds[0] * 1000 / runs;
    state.counters["x10_ms"] = seconds[1] * 1000 / runs;
    state.counters["x100_ms"] = seconds[2] * 1000 / runs;
    state.counters["chars_x10"] = double(characters(tenfold)) / double(characters(usual));
    state.counters["chars_x100"] = double(characters(hundredfold)) / double(characters(usual));
    state.counters["ratio_10_over_1"] = seconds[1] / seconds[0];
    state.counters["ratio_100_over_10"] = seconds[2] / seconds[1];
    if (seconds[2] > 12 * seconds[1])
        state.SkipWithError("the 100× memo takes more than 12 times the 10× one");
}
BENCHMARK(BM_MemoPDFLengthSweep)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv); // fonts and QPdfWriter need a GUI application
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
