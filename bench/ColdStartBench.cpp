// Cold start of `marvisk` to its first painted main window, against a baseline window
// started the same way in the same run (this program with --baseline-window): a 1180×760
// main window showing one line of text in the application's body font, so both pay the
// font configuration. Both run offscreen in a fresh home and are timed to the first frame
// by the same probe (FirstFrameProbe). Launches alternate, at least 21 of each; the figures
// are medians, and `ratio` is marvisk's median over the baseline's.
#include "bench/BenchSupport.h"
#include "MarviskMac/Shell/FirstFrameProbe.h"
#include "MarviskMac/Widgets/MacTheme.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr const char *kPainted = "main window painted";

int baselineWindow(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(1180, 760);
    auto *line = new QLabel(QStringLiteral("Marvisk deal workspace"));
    line->setFont(mvk::MacTheme::font(mvk::ThemeFont::body));
    window.setCentralWidget(line);
    new mvk::FirstFrameProbe(&window, [] {
        std::fprintf(stderr, "%s\n", kPainted);
        std::fflush(stderr);
    });
    window.show();
    return app.exec();
}

// Seconds from the start of `program` to its first painted frame; then it is ended.
double launch(const QString &program, const QStringList &arguments)
{
    QTemporaryDir home;
    QProcess process;
    process.setProcessEnvironment(
        mvk::bench::freshEnvironment(home.path(), QStringLiteral("*.debug=false;ai.marvisk.mac.app.info=true")));
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    QByteArray output;
    while (!output.contains(kPainted) && process.waitForReadyRead(30'000))
        output += process.readAll();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (!output.contains(kPainted))
        std::fprintf(stderr, "%s did not paint its window: %s\n", qPrintable(program), output.constData());
    process.terminate();
    if (!process.waitForFinished(10'000))
        process.kill();
    process.waitForFinished();
    return seconds;
}

void ColdStartToFirstFrame(benchmark::State &state)
{
    const QString self = QCoreApplication::applicationFilePath();
    const QString marvisk = QCoreApplication::applicationDirPath() + QStringLiteral("/../app/marvisk");
    // A loopback address nobody answers: nothing is requested before a sign-in.
    const QStringList marviskArguments{QStringLiteral("--local-server"), QStringLiteral("http://127.0.0.1:9")};
    std::vector<double> baseline;
    std::vector<double> app;
    for (auto _ : state) {
        baseline.push_back(launch(self, {QStringLiteral("--baseline-window")}));
        app.push_back(launch(marvisk, marviskArguments));
    }
    const double baselineMedian = mvk::bench::median(baseline);
    const double appMedian = mvk::bench::median(app);
    state.counters["baseline_ms"] = baselineMedian * 1000;
    state.counters["marvisk_ms"] = appMedian * 1000;
    state.counters["ratio"] = baselineMedian > 0 ? appMedian / baselineMedian : 0;
}

BENCHMARK(ColdStartToFirstFrame)->Iterations(21)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--baseline-window") == 0)
        return baselineWindow(argc, argv);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
