// Memo PDF rendering time of a memo ten times the usual length against the usual memo, in
// the same run: pagination must stay linear in the memo's length (ratio near 10, not 100).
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

PEInvestmentMemo lengthened(PEInvestmentMemo memo, int times)
{
    for (auto &section : memo.sections) {
        QStringList copies;
        for (int i = 0; i < times; ++i)
            copies.append(section.body);
        section.body = copies.join(QStringLiteral("\n\n"));
    }
    return memo;
}

double secondsToRender(const PEInvestmentMemo &memo)
{
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(renderMemoPDF(memo));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_MemoPDFTenTimesLonger(benchmark::State &state)
{
    const PEInvestmentMemo usual = usualMemo();
    const PEInvestmentMemo longer = lengthened(usual, 10);
    double usualSeconds = 0;
    double longerSeconds = 0;
    for (auto _ : state) {
        usualSeconds += secondsToRender(usual);
        longerSeconds += secondsToRender(longer);
    }
    state.counters["usual_ms"] = usualSeconds * 1000 / double(state.iterations());
    state.counters["longer_ms"] = longerSeconds * 1000 / double(state.iterations());
    state.counters["ratio"] = longerSeconds / usualSeconds;
}
BENCHMARK(BM_MemoPDFTenTimesLonger)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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
