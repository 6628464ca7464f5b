// What an animation costs once the web engine has shown a search suggestion: the real
// application object (MarviskMacApp, its main window on an X display) in a child process of
// this program (--child), against the stand-in server in this one, each child in a fresh
// home under a private session bus and keyring (AppChild.h). Without a display this program
// starts its own Xvfb (no GPU: the case of a virtual or remote desktop).
// In one child: signed in, a question is asked whose answer the stand-in holds, so the
// thinking dots, the elapsed time and the sidebar's spinner run; the child's CPU (its own
// and its web engine processes', utime + stime from /proc) is read over 3 s, 2 s after the
// turn started (`before_pct`, per cent of a core). The answer is let go; it carries one
// search suggestion, whose page loads. A second held question runs the same animations,
// measured the same way (`after_pct`). Once that answer is in, nothing animates
// (`idle_pct`). `ratio` = the median of after over before across the launches; goal 1.5.
#include "bench/AppChild.h"
#include "bench/BenchSupport.h"
#include "MarviskMac/Answers/SearchSuggestionsView.h"
#include "MarviskMac/Answers/ThinkingDots.h"
#include "MarviskMac/Conversation/ConversationModel.h"
#include "MarviskMac/Shell/DealsModel.h"
#include "MarviskMac/Shell/MacAppModel.h"
#include "standin/ConversationRoutes.h"
#include "standin/StandinServer.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <unistd.h>
#include <vector>

namespace mvk {
namespace {

const QString kDeal = QStringLiteral("d-northwind");
constexpr int kSettleMs = 2000;
constexpr int kMeasureMs = 3000;

// Runs the event loop for `ms` (the window's animations and the engine go on meanwhile).
void runFor(int ms)
{
    test::spinUntil([] { return false; }, ms);
}

// ---- the child: the application ----

// CPU ticks (utime + stime) of a process and, per process, its parent.
struct ProcessTicks
{
    qint64 parent = 0;
    qint64 ticks = 0;
};

std::optional<ProcessTicks> readStat(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = file.readAll();
    // The command name is in parentheses and may hold spaces: fields count after its end.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // After the name: state(3) ppid(4) … utime(14) stime(15), numbered from the pid as 1.
    if (fields.size() < 13)
        return std::nullopt;
    return ProcessTicks{fields[1].toLongLong(), fields[11].toLongLong() + fields[12].toLongLong()};
}

// This process's ticks and those of every process below it (the engine's helpers).
qint64 treeTicks()
{
    std::map<qint64, ProcessTicks> all;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        bool number = false;
        const qint64 id = pid.toLongLong(&number);
        if (!number)
            continue;
        if (const auto stat = readStat(QStringLiteral("/proc/%1/stat").arg(pid)))
            all.emplace(id, *stat);
    }
    const qint64 self = getpid();
    qint64 sum = 0;
    for (const auto &[id, stat] : all) {
        for (qint64 at = id; at > 1;) {
            if (at == self) {
                sum += stat.ticks;
                break;
            }
            const auto up = all.find(at);
            if (up == all.end())
                break;
            at = up->second.parent;
        }
    }
    return sum;
}

// Per cent of a core over `kMeasureMs` of the event loop.
double cpuPercent()
{
    const qint64 ticks = treeTicks();
    const auto start = std::chrono::steady_clock::now();
    runFor(kMeasureMs);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return double(treeTicks() - ticks) / double(sysconf(_SC_CLK_TCK)) / seconds * 100;
}

int failChild(const char *step)
{
    std::fprintf(stderr, "child failed: %s\n", step);
    return 1;
}

// Asks the parent, which holds the server, to let the held answer go.
void askRelease()
{
    std::printf("release\n");
    std::fflush(stdout);
}

bool dotsRunning(QWidget *window)
{
    for (const ThinkingDots *dots : window->findChildren<ThinkingDots *>())
        if (dots->isAnimated() && dots->isVisible())
            return true;
    return false;
}

bool suggestionShown(QWidget *window)
{
    for (const SearchSuggestionsSnippetView *snippet : window->findChildren<SearchSuggestionsSnippetView *>())
        if (snippet->isVisible() && snippet->loads() > 0 && snippet->webWidget()->focusProxy())
            return true;
    return false;
}

int runChild(int argc, char **argv)
{
    // --child <server> <email> <password>
    if (argc < 5)
        return failChild("arguments");
    const QString server = QString::fromLocal8Bit(argv[2]);
    const QString email = QString::fromLocal8Bit(argv[3]);
    const QString password = QString::fromLocal8Bit(argv[4]);

    bench::AppChild child(argc, argv);
    if (!child.open(server))
        return failChild("sign-in sheet");
    MacAppModel *model = child.model();
    if (!child.signIn(email, password) || !test::spinUntil([&] { return model->deals()->hasLoaded(); }, 30000))
        return failChild("signed in");
    QMainWindow *window = child.window();
    model->deals()->setSelectedDealID(kDeal);
    auto *conversation = qobject_cast<ConversationModel *>(model->conversationModel(kDeal));
    if (!conversation)
        return failChild("conversation model");
    runFor(kSettleMs);

    std::vector<QCoro::Task<void>> turns;
    const auto ask = [&](const char *question) {
        conversation->setDraft(QString::fromLatin1(question));
        turns.push_back(conversation->sendDraft());
        return test::spinUntil([&] { return conversation->isSending() && dotsRunning(window); }, 30000);
    };
    const auto answered = [&] {
        askRelease();
        return test::spinUntil(
            [&] {
                return !conversation->isSending() && !conversation->messages().isEmpty()
                    && conversation->messages().last().isFinal;
            },
            30000);
    };

    if (!ask("How did adjusted EBITDA develop?"))
        return failChild("first turn running");
    runFor(kSettleMs);
    const double before = cpuPercent();
    if (!answered())
        return failChild("first answer");
    if (!test::spinUntil([&] { return suggestionShown(window); }, 60000))
        return failChild("search suggestion shown");
    runFor(kSettleMs);

    if (!ask("And the working capital?"))
        return failChild("second turn running");
    runFor(kSettleMs);
    const double after = cpuPercent();
    if (!answered())
        return failChild("second answer");
    runFor(kSettleMs);
    const double idle = cpuPercent();

    std::printf("cpu before %.3f after %.3f idle %.3f\n", before, after, idle);
    std::fflush(stdout);
    return 0;
}

// ---- this program: the display, the server and the launches ----

// An Xvfb of this program's own when no display is set; stopped at exit.
class OwnDisplay
{
public:
    bool start()
    {
        if (qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariable("DISPLAY").isEmpty())
            return true;
        m_server.setProgram(QStringLiteral("Xvfb"));
        m_server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                               QStringLiteral("0"), QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"),
                               QStringLiteral("tcp")});
        m_server.start();
        if (!m_server.waitForStarted(10000))
            return false;
        QByteArray number;
        while (!number.contains('\n') && m_server.waitForReadyRead(10000))
            number += m_server.readAllStandardOutput();
        number = number.trimmed();
        if (number.isEmpty())
            return false;
        qputenv("DISPLAY", ":" + number);
        return true;
    }
    ~OwnDisplay()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(5000))
                m_server.kill();
            m_server.waitForFinished();
        }
    }

private:
    QProcess m_server;
};

struct Figures
{
    double before = 0;
    double after = 0;
    double idle = 0;
};

// One launch against a fresh server: its two held answers, the second and later carrying
// the sample search suggestion, as every answer does.
std::optional<Figures> launch()
{
    standin::StandinServer server;
    if (!server.listen())
        return std::nullopt;
    standin::ConversationRoutes &routes = server.conversations();
    routes.setHoldSubmits(true);
    for (int i = 0; i < 2; ++i)
        routes.enqueueSubmit({std::nullopt, false, true});

    QTemporaryDir home;
    QProcessEnvironment environment =
        bench::freshEnvironment(home.path(), QStringLiteral("*.debug=false;*.info=false"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess process;
    process.setProcessEnvironment(environment);
    const standin::SampleUser user = server.workspace().users.first();
    QByteArray output;
    QByteArray errors;
    QObject::connect(&process, &QProcess::readyReadStandardOutput, [&] {
        output += process.readAllStandardOutput();
        qsizetype at;
        while ((at = output.indexOf("release\n")) >= 0) {
            output.remove(at, 8);
            routes.releaseSubmits();
        }
    });
    QObject::connect(&process, &QProcess::readyReadStandardError, [&] { errors += process.readAllStandardError(); });
    bench::startChild(process, {QStringLiteral("--child"), server.baseUrl().toString(), user.email, user.password});
    // The server answers in this event loop.
    test::spinUntil([&] { return process.state() == QProcess::NotRunning; }, 180000);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    output += process.readAllStandardOutput();
    const qsizetype at = output.indexOf("cpu before ");
    const QList<QByteArray> words = at < 0 ? QList<QByteArray>{} : output.mid(at).split('\n').first().split(' ');
    if (words.size() < 7) {
        std::fprintf(stderr, "%s\n%s\n", output.constData(), errors.constData());
        return std::nullopt;
    }
    return Figures{words[2].toDouble(), words[4].toDouble(), words[6].toDouble()};
}

void RunningTurnAfterASuggestion(benchmark::State &state)
{
    std::vector<double> before;
    std::vector<double> after;
    std::vector<double> idle;
    std::vector<double> ratios;
    for (auto _ : state) {
        const std::optional<Figures> figures = launch();
        if (!figures) {
            state.SkipWithError("the application did not get there");
            return;
        }
        before.push_back(figures->before);
        after.push_back(figures->after);
        idle.push_back(figures->idle);
        ratios.push_back(figures->before > 0 ? figures->after / figures->before : 0);
    }
    state.counters["before_pct"] = bench::median(before);
    state.counters["after_pct"] = bench::median(after);
    state.counters["idle_pct"] = bench::median(idle);
    state.counters["ratio"] = bench::median(ratios);
}
BENCHMARK(RunningTurnAfterASuggestion)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace mvk

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0)
        return mvk::runChild(argc, argv);
    QCoreApplication app(argc, argv);
    mvk::OwnDisplay display;
    if (!display.start()) {
        std::fprintf(stderr, "no display: Xvfb did not start\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
