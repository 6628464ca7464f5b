// Streamed answer text through ConversationModel: 2,000 and 4,000 TEXT_DELTA lines (a 50 KB
// and a 100 KB answer) handled by the model, against decoding the same lines with the same
// decoder and appending their texts to one string. Counters: `vsBaseline` = model time /
// baseline time (aim ≤ 3); on the 4,000-line run, `doubled` = its time over the 2,000-line
// time (aim ≤ 2.5: linear, never copying or comparing the whole answer per delta).
#include "MarviskKit/Async/ManualMonotonicClock.h"
#include "MarviskKit/Transport/SSEClient.h"
#include "MarviskMac/Conversation/ConversationModel.h"
#include "standin/ConversationRoutes.h"
#include "tests/support/StandinShell.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>

namespace {

using Clock = std::chrono::steady_clock;

// Each text is padded with x up to answerBytes / count characters, so count must not be zero. The
// benchmark asks for 25 per delta, more than the longest prefix, "EBITDA 3999 " at 12, so every
// text is exactly 25 long and 2,000 lines make 50,000 characters. A share shorter than the prefix
// would leave texts longer than asked.
QList<QString> deltaLines(int count, int answerBytes)
{
    const int piece = answerBytes / count;
    QList<QString> lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString text = QStringLiteral("EBITDA %1 ").arg(i);
        while (text.size() < piece)
            text += QLatin1Char('x');
        lines.append(QString::fromUtf8(QJsonDocument(QJsonObject{{"type", "TEXT_DELTA"}, {"text", text}})
                                           .toJson(QJsonDocument::Compact)));
    }
    return lines;
}

// Runs the event loop in steps of about 1 ms until done() holds, giving up after 4,000 steps. The
// final call of done() also catches a condition met during the last step.
template <typename F> bool spin(F done)
{
    for (int i = 0; i < 4000 && !done(); ++i) {
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

// Members are destroyed in reverse order, so turn and model go before the auth and store that the
// model is given pointers to, and shell goes last.
struct Bench
{
    mvk::test::StandinShell shell;
    std::unique_ptr<mvk::AuthModel> auth = std::make_unique<mvk::AuthModel>(shell.authService);
    mvk::PendingTurnStore store{QStringLiteral("local"), nullptr};
    mvk::ManualMonotonicClock monotonic;
    std::unique_ptr<mvk::ConversationModel> model;
    // Keeps the task of the current sendDraft alive while its submit is held; the next turn
    // replaces it.
    std::optional<QCoro::Task<void>> turn;

    Bench()
    {
        shell.storeValidToken();
        QCoro::waitFor(auth->restoreSession());
        mvk::ConversationTiming timing;
        timing.monotonicClock = monotonic.clock();
        timing.sleep = monotonic.sleep();
        model = std::make_unique<mvk::ConversationModel>(QStringLiteral("d-northwind"), shell.api,
                                                         std::make_shared<mvk::SSEClient>(), auth.get(), &store,
                                                         timing);
        shell.server.conversations().setHoldSubmits(true);
        model->startNewConversation();
    }

    // A question in flight whose submit is held, so stream lines apply to its answer.
    void beginTurn()
    {
        model->stopTurn();
        shell.server.conversations().enqueueSubmit({std::nullopt, false, true});
        // Counted before sending, so the search below looks only at requests that follow; an
        // earlier turn's submit cannot end the wait.
        const int before = int(shell.server.requests().size());
        model->setDraft(QStringLiteral("How did adjusted EBITDA develop?"));
        turn.emplace(model->sendDraft());
        spin([&] {
            const auto requests = shell.server.requests();
            for (qsizetype i = before; i < requests.size(); ++i)
                if (requests[i].decodedPath().endsWith("/message/sync"))
                    return true;
            return false;
        });
    }
};

std::unique_ptr<Bench> g_bench;

// Built on first use, after main has created the application object whose event loop it needs, and
// shared by both runs.
Bench &bench()
{
    if (!g_bench)
        g_bench = std::make_unique<Bench>();
    return *g_bench;
}

std::map<int, double> g_modelSeconds;

void BM_StreamedAnswer(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QList<QString> lines = deltaLines(count, count * 25);
    Bench &b = bench();
    double modelTotal = 0;
    double baselineTotal = 0;
    for (auto _ : state) {
        // Starting the turn stays out of the library's reported time. That time still includes the
        // baseline loop below, so the counters rest on the Clock readings instead.
        state.PauseTiming();
        b.beginTurn();
        state.ResumeTiming();

        const auto start = Clock::now();
        for (const QString &line : lines)
            b.model->handleStreamEvent(line);
        const auto modelEnd = Clock::now();
        QString answer;
        for (const QString &line : lines) {
            const auto event = mvk::decode<mvk::ConversationStreamEvent>(line.toUtf8(), mvk::APIClient::makeDecoder());
            if (event.text)
                answer += *event.text;
        }
        const auto baselineEnd = Clock::now();
        benchmark::DoNotOptimize(answer);
        modelTotal += std::chrono::duration<double>(modelEnd - start).count();
        baselineTotal += std::chrono::duration<double>(baselineEnd - modelEnd).count();
        // Compares lengths only, after both timings are taken. It catches deltas that the model
        // dropped or applied to another message.
        if (b.model->messages().last().text.size() != answer.size())
            state.SkipWithError("the model's answer differs from the baseline's");
    }
    state.counters["vsBaseline"] = modelTotal / baselineTotal;
    state.counters["modelMs"] = 1000 * modelTotal / double(state.iterations());
    g_modelSeconds[count] = modelTotal / double(state.iterations());
    // The 2,000 run finds no entry for 1,000 and sets no doubled counter; the 4,000 run divides by
    // the entry for 2,000.
    if (const auto half = g_modelSeconds.find(count / 2); half != g_modelSeconds.end() && half->second > 0)
        state.counters["doubled"] = g_modelSeconds[count] / half->second;
}
// The order matters: 2,000 has to run first to leave the entry that doubled divides by.
BENCHMARK(BM_StreamedAnswer)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    g_bench.reset(); // while the application object still exists
    benchmark::Shutdown();
    return 0;
}
