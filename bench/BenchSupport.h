#pragma once
// Shared pieces of the benchmark programs: the median of a run's timings, the counters of a
// decode timed against QJsonDocument, a launched program's fresh environment, and the entry
// of a program (with widgets, offscreen unless told otherwise, or with a core application only).
#include "tests/support/ResidentMemory.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <vector>

namespace mvk::bench {

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

using test::resetPeak;
using test::statusKiB;

// The environment of a launched program: a fresh home (its XDG folders made, the runtime
// one private), offscreen, with the given logging rules.
inline QProcessEnvironment freshEnvironment(const QString &home, const QString &loggingRules)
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
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), loggingRules);
    return environment;
}

// Per-iteration times of QJsonDocument's parse (the baseline) and of the records' decode of
// the same bytes, and their ratio.
inline void reportDecodeAgainstQJsonDocument(benchmark::State &state, std::chrono::steady_clock::duration baseline,
                                             std::chrono::steady_clock::duration records)
{
    const double iterations = double(state.iterations());
    state.counters["qjsondocument_ms"] = std::chrono::duration<double, std::milli>(baseline).count() / iterations;
    state.counters["records_ms"] = std::chrono::duration<double, std::milli>(records).count() / iterations;
    state.counters["ratio"] = double(records.count()) / double(baseline.count());
}

inline int runCoreBenchmarks(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// `beforeExit` runs while the application still exists (widgets a benchmark kept go there).
inline int runWidgetBenchmarks(int argc, char **argv, const std::function<void()> &beforeExit = {})
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeExit)
        beforeExit();
    return 0;
}

} // namespace mvk::bench
