// Resident memory of the application: the real application object (MarviskMacApp, its main
// window offscreen) in a child process of this program (--child), against the stand-in
// server in this one, each child in a fresh home under a private session bus and keyring
// (dbus-run-session and gnome-keyring-daemon, as the test run uses). The child reads its own
// peak (VmHWM) and current (VmRSS) resident set from /proc/self/status at the end.
// - IdleAtSignIn: the main window showing the sign-in sheet; limit 60 MB.
// - SignedInDealsAnswerPDF: signed in through the sheet, 5,000 deals listed, a 50 KB answer
//   streamed into the deal's conversation and its first citation open on a 200-page PDF;
//   limit 150 MB.
// Three launches each, each against a fresh server; `ratio` = the median peak over its limit
// (1 or less), MB = 10^6 bytes;
// `launch_s` = the median seconds of a launch, from its start to the child's exit (a view that
// goes on laying itself out shows here first).
#include "bench/AppChild.h"
#include "bench/BenchSupport.h"
#include "MarviskMac/Citations/CitedPageModel.h"
#include "MarviskMac/Conversation/ConversationModel.h"
#include "MarviskMac/Shell/DealsModel.h"
#include "MarviskMac/Shell/MacAppModel.h"
#include "MarviskMac/Shell/PanelModel.h"
#include "standin/ConversationRoutes.h"
#include "standin/StandinServer.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace mvk {
namespace {

constexpr int kDeals = 5000;
constexpr int kAnswerBytes = 50 * 1024;
constexpr int kPdfPages = 200;
const QString kDeal = QStringLiteral("d-northwind");
const QString kCitedFile = QStringLiteral("f-northwind-qoe");

// Runs the event loop in steps of 10 ms until `done` or `steps` steps.
template <typename F> bool spin(F done, int steps = 3000)
{
    for (int i = 0; i < steps && !done(); ++i) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

void settle()
{
    spin([] { return false; }, 100);
}

// ---- the child: the application ----

int failChild(const char *step)
{
    std::fprintf(stderr, "child failed: %s\n", step);
    return 1;
}

int runChild(int argc, char **argv)
{
    // --child <idle|full> <server> <email> <password>
    if (argc < 6)
        return failChild("arguments");
    const bool full = std::strcmp(argv[2], "full") == 0;
    const QString server = QString::fromLocal8Bit(argv[3]);
    const QString email = QString::fromLocal8Bit(argv[4]);
    const QString password = QString::fromLocal8Bit(argv[5]);

    bench::AppChild child(argc, argv);
    if (!child.open(server))
        return failChild("sign-in sheet");
    settle();

    if (full) {
        MacAppModel *model = child.model();
        if (!child.signIn(email, password) || !spin([&] {
                return model->deals()->hasLoaded() && model->deals()->deals().size() >= kDeals;
            }))
            return failChild("signed in with the deals listed");
        model->deals()->setSelectedDealID(kDeal);
        settle();

        auto *conversation = qobject_cast<ConversationModel *>(model->conversationModel(kDeal));
        if (!conversation)
            return failChild("conversation model");
        conversation->setDraft(QStringLiteral("How did adjusted EBITDA develop?"));
        std::optional<QCoro::Task<void>> turn;
        turn.emplace(conversation->sendDraft());
        if (!spin([&] {
                const auto &messages = conversation->messages();
                return !conversation->isSending() && !messages.isEmpty() && messages.last().isFinal
                    && messages.last().text.toUtf8().size() >= kAnswerBytes;
            })) {
            const auto &messages = conversation->messages();
            std::fprintf(stderr, "sending %d, messages %d, last %d characters\n", int(conversation->isSending()),
                         int(messages.size()), messages.isEmpty() ? -1 : int(messages.last().text.size()));
            return failChild("answer streamed");
        }
        settle();

        const QList<AgentRuntimeCitation> citations = conversation->messages().last().citations;
        model->panel()->openSource(SourceSelection{citations}, std::nullopt);
        auto *citedPage = qobject_cast<CitedPageModel *>(model->citedPage());
        if (!citedPage || !spin([&] { return citedPage->state().kind() == CitedPageState::Kind::pdf; }))
            return failChild("cited PDF shown");
        settle();
    }
    std::fprintf(stderr, "resident peak %lld current %lld\n", static_cast<long long>(bench::statusKiB("VmHWM:")),
                 static_cast<long long>(bench::statusKiB("VmRSS:")));
    std::fflush(stderr);
    return 0;
}

// ---- this program: the server and the launches ----

QByteArray pdfOfPages(int pages)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        QPainter painter(&writer);
        for (int page = 1; page <= pages; ++page) {
            if (page > 1)
                writer.newPage();
            for (int line = 0; line < 40; ++line) {
                const QString text = line == 3
                    ? QStringLiteral("Consulting add-back of $2.4M not supported by invoices")
                    : QStringLiteral("Page %1, line %2: revenue, adjusted EBITDA and working capital by quarter.")
                          .arg(page)
                          .arg(line);
                painter.drawText(40, 60 + line * 16, text);
            }
        }
    }
    return buffer.data();
}

QString answerOf(int bytes)
{
    QString answer;
    while (answer.toUtf8().size() < bytes)
        answer += standin::ConversationRoutes::sampleAnswer() + QStringLiteral("\n\n");
    return answer;
}

struct Server
{
    standin::StandinServer server;
    bool listening = server.listen();

    Server()
    {
        standin::SampleWorkspace &workspace = server.workspace();
        const standin::SampleDeal model = workspace.deals.first();
        for (int i = int(workspace.deals.size()); i < kDeals; ++i) {
            standin::SampleDeal deal = model;
            deal.id = QStringLiteral("d-bench-%1").arg(i);
            deal.name = QStringLiteral("Bench deal %1").arg(i);
            workspace.deals.append(deal);
        }
        static const QByteArray pdf = pdfOfPages(kPdfPages);
        for (standin::SampleFile &file : workspace.files)
            if (file.id == kCitedFile)
                file.data = pdf;
        server.conversations().setAnswer(answerOf(kAnswerBytes));
    }
};

std::unique_ptr<Server> g_server;

Server &server()
{
    if (!g_server)
        g_server = std::make_unique<Server>();
    return *g_server;
}

// Each launch meets the workspace as the first one did: a server keeps every question asked,
// so a kept one would have the next launch restore each earlier launch's 50 KB answer beside
// its own (the third launch showed three), and the median was the second launch's.
Server &freshServer()
{
    g_server.reset();
    return server();
}

struct Resident
{
    qint64 peakKiB = -1;
    qint64 currentKiB = -1;
};

// The child's figures; none when it failed (its output is printed).
std::optional<Resident> launch(const char *mode)
{
    Server &s = freshServer();
    QTemporaryDir home;
    QProcess process;
    process.setProcessEnvironment(
        mvk::bench::freshEnvironment(home.path(), QStringLiteral("*.debug=false;*.info=false")));
    process.setProcessChannelMode(QProcess::MergedChannels);
    const standin::SampleUser user = s.server.workspace().users.first();
    bench::startChild(process, {QStringLiteral("--child"), QString::fromLatin1(mode), s.server.baseUrl().toString(),
                                user.email, user.password});
    QByteArray output;
    QObject::connect(&process, &QProcess::readyRead, [&] { output += process.readAll(); });
    // The server answers in this event loop.
    spin([&] { return process.state() == QProcess::NotRunning; }, 30000);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    output += process.readAll();
    const qsizetype at = output.indexOf("resident peak ");
    if (at < 0) {
        std::fprintf(stderr, "%s\n", output.constData());
        return std::nullopt;
    }
    const QList<QByteArray> words = output.mid(at).split('\n').first().split(' ');
    if (words.size() < 5)
        return std::nullopt;
    return Resident{words[2].toLongLong(), words[4].toLongLong()};
}

void measure(benchmark::State &state, const char *mode, double limitMB)
{
    if (!server().listening) {
        state.SkipWithError("the stand-in did not listen");
        return;
    }
    std::vector<double> peaks;
    std::vector<double> currents;
    std::vector<double> seconds;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::optional<Resident> figures = launch(mode);
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!figures) {
            state.SkipWithError("the application did not get there");
            return;
        }
        peaks.push_back(double(figures->peakKiB) * 1024 / 1e6);
        currents.push_back(double(figures->currentKiB) * 1024 / 1e6);
    }
    const double peak = bench::median(peaks);
    state.counters["peak_MB"] = peak;
    state.counters["current_MB"] = bench::median(currents);
    state.counters["launch_s"] = bench::median(seconds);
    state.counters["limit_MB"] = limitMB;
    state.counters["ratio"] = peak / limitMB;
}

void IdleAtSignIn(benchmark::State &state)
{
    measure(state, "idle", 60);
}
BENCHMARK(IdleAtSignIn)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void SignedInDealsAnswerPDF(benchmark::State &state)
{
    measure(state, "full", 150);
}
BENCHMARK(SignedInDealsAnswerPDF)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace mvk

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0)
        return mvk::runChild(argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    mvk::g_server.reset(); // while the application object still exists
    benchmark::Shutdown();
    return 0;
}
