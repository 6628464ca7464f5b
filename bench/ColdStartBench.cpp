// Cold start of `marvisk` to its first shown main window, against a bare Qt Widgets
// window started the same way in the same run (this program with --bare-window). Both
// run offscreen in a fresh home; the counter `ratio` is marvisk's time over the bare one's.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

int bareWindow(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(1180, 760);
    window.show();
    std::fprintf(stderr, "main window shown\n");
    return 0;
}

QProcessEnvironment freshEnvironment(const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *sub : {"config", "data", "cache", "state", "run"})
        QDir(home).mkpath(QString::fromLatin1(sub));
    QFile::setPermissions(home + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/state"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=false;ai.marvisk.mac.app.info=true"));
    return environment;
}

// Seconds from the start of `program` to its "main window shown" line; then it is ended.
double launch(const QString &program, const QStringList &arguments)
{
    QTemporaryDir home;
    QProcess process;
    process.setProcessEnvironment(freshEnvironment(home.path()));
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    QByteArray output;
    while (!output.contains("main window shown") && process.waitForReadyRead(30'000))
        output += process.readAll();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (!output.contains("main window shown"))
        std::fprintf(stderr, "%s did not show its window: %s\n", qPrintable(program), output.constData());
    process.terminate();
    if (!process.waitForFinished(10'000))
        process.kill();
    process.waitForFinished();
    return seconds;
}

void ColdStartToFirstWindow(benchmark::State &state)
{
    const QString self = QCoreApplication::applicationFilePath();
    const QString marvisk = QCoreApplication::applicationDirPath() + QStringLiteral("/../app/marvisk");
    // A loopback address nobody answers: nothing is requested before a sign-in.
    const QStringList marviskArguments{QStringLiteral("--local-server"), QStringLiteral("http://127.0.0.1:9")};
    double bare = 0;
    double app = 0;
    for (auto _ : state) {
        bare += launch(self, {QStringLiteral("--bare-window")});
        app += launch(marvisk, marviskArguments);
    }
    const auto runs = double(state.iterations());
    state.counters["bare_ms"] = bare / runs * 1000;
    state.counters["marvisk_ms"] = app / runs * 1000;
    state.counters["ratio"] = bare > 0 ? app / bare : 0;
}

BENCHMARK(ColdStartToFirstWindow)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--bare-window") == 0)
        return bareWindow(argc, argv);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
