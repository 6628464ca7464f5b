// 100 reads of DeliverablesModel::rows after a load of 2,000 artifacts, against one
// buildRows of the same inputs. Counter `ratio` = reads ÷ one build (the aim is ≤ 1.5).
#include "MarviskMac/App/PerDealRegistry.h"
#include "MarviskMac/Citations/CitedFileExport.h"
#include "MarviskMac/Documents/DeliverablesModel.h"
#include "tests/support/StandinShell.h"

#include "BenchSupport.h"

#include <QElapsedTimer>

namespace {

void BM_RowsReads(benchmark::State &state)
{
    mvk::test::StandinShell shell;
    auto &artifacts = shell.server.workspace().artifacts;
    // 7919 shares no factor with 100,000, so the 2,000 times are distinct but out of order:
    // artifact 12 lies 95,028 seconds after the start, artifact 13 only 2,947. Every fifth
    // artifact, from 0, has a null string in place of a file name.
    for (int i = 0; i < 2000; ++i)
        artifacts.append(mvk::standin::SampleArtifact{
            QStringLiteral("a%1").arg(i), QStringLiteral("d-harbor"), i % 3 ? QStringLiteral("ic_memo") : QStringLiteral("excel_financial_model"),
            i % 5 ? QStringLiteral("File %1.pdf").arg(i) : QString(), "x",
            QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC).addSecs(i * 7919 % 100000), i % 7 == 0, true});
    shell.storeValidToken();
    mvk::AuthModel auth(shell.authService);
    QCoro::waitFor(auth.restoreSession());
    mvk::DeliverablesModel model(QStringLiteral("d-harbor"), shell.api, &auth, {}, mvk::citedExportRoot());
    QCoro::waitFor(model.loadDeliverables());
    // A short load would make both timings cheaper and the ratio meaningless, so the run stops
    // before measuring.
    if (model.files().size() != 2000) {
        state.SkipWithError("load failed");
        return;
    }
    std::vector<double> reads, builds;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        qsizetype total = 0;
        // One sample covers all 100 reads. If each read built the rows afresh, the ratio would
        // come out near 100.
        for (int i = 0; i < 100; ++i)
            total += model.rows().size();
        reads.push_back(double(timer.nsecsElapsed()));
        benchmark::DoNotOptimize(total);
        timer.restart();
        const auto rows = mvk::buildRows(model.cim(), model.files());
        builds.push_back(double(timer.nsecsElapsed()));
        benchmark::DoNotOptimize(rows.size());
    }
    // Medians keep a single slow iteration from shifting the result; the reads are not divided by
    // 100.
    state.counters["ratio"] = mvk::bench::median(reads) / mvk::bench::median(builds);
}

} // namespace

// The library's own time per iteration covers the 100 reads and the build together, so only the
// counter compares them.
BENCHMARK(BM_RowsReads)->Iterations(20)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return mvk::bench::runWidgetBenchmarks(argc, argv);
}
