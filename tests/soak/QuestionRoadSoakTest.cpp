// 500 questions in a row through the root model's conversation model against the stand-in,
// with the server's faults mixed in by a fixed pattern: dropped streams, hung submits, 503s
// and expired tokens. The process's resident memory and open descriptors after question 500
// are compared with those after question 50 (the stand-in runs in this process, so its
// sockets count too). Labelled "soak": `ctest -L soak` runs it, the default run leaves it out.
#include "MarviskKit/Async/ManualMonotonicClock.h"
#include "MarviskKit/Transport/APIClient.h"
#include "MarviskKit/Transport/SSEClient.h"
#include "mac/Conversation/ConversationFixture.h"

#include <QElapsedTimer>
#include <QMap>

#include <filesystem>
#include <iostream>
#include <malloc.h>

namespace mvk {
namespace {

using namespace std::chrono_literals;
using namespace conversationText;
using standin::ConversationRoutes;
using standin::RecordedRequest;
using standin::ScriptedResponse;
using test::kDeal;
using test::spinUntil;

constexpr int kQuestions = 500;
constexpr int kBaselineQuestion = 50;
constexpr int kQuestionsPerConversation = 10;

using test::kSanitized;

enum class Fault { none, droppedStream, hungSubmit, busy, expiredToken };

// The fixed mix: every 17th question meets an expired token, every 13th a 503, every 11th a
// submit that never answers, every 7th a stream dropped mid-answer (the first that applies).
Fault faultOf(int question)
{
    if (question % 17 == 0)
        return Fault::expiredToken;
    if (question % 13 == 0)
        return Fault::busy;
    if (question % 11 == 0)
        return Fault::hungSubmit;
    if (question % 7 == 0)
        return Fault::droppedStream;
    return Fault::none;
}

struct Usage
{
    qint64 residentKiB = 0;
    int descriptors = 0;
};

int openDescriptors()
{
    int n = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

struct QuestionRoad : test::ShellFixture
{
    ManualMonotonicClock monotonic;
    const QDateTime wallStart = QDateTime::currentDateTimeUtc();
    qint64 serverSkew = 0; // seconds the server's clock runs ahead: it expires tokens
    QPointer<ConversationModel> model;
    PendingTurnStore *store = nullptr;
    Fault armed = Fault::none; // a fault the next matching request meets
    QMap<Fault, int> met;      // faults a request of the question road met

    QuestionRoad()
    {
        server.setClock([this] { return QDateTime::currentDateTimeUtc().addSecs(serverSkew); });
        // The 503 and the dropped stream are scripted on the paths the question really takes.
        QObject::connect(&server, &standin::StandinServer::requestReceived, &server,
                         [this](const RecordedRequest &r) { arm(r); });
        storeValidToken();
        ConversationModel::Timing timing = test::manualConversationTiming(monotonic, wallStart);
        // The one real-time wait: a submit that never answers ends at its transfer time-out.
        timing.submitTimeout = 400ms;
        // Until a stream armed to drop has been asked for, a pause takes a real millisecond and
        // leaves the clock alone, so the wait for CONNECTED cannot run out before the stream's
        // request arrives (the submit, on a connection of its own, can beat it there).
        timing.sleep = [this, manual = monotonic.sleep()](std::chrono::nanoseconds d, CancellationToken token) {
            if (armed == Fault::droppedStream)
                return sleepFor(1ms, std::move(token));
            return manual(d, std::move(token));
        };
        auto environment = MacAppEnvironment::local(server.baseUrl().toString());
        app = std::make_unique<MacAppModel>(*environment, api, authService, std::make_shared<SSEClient>(), defaults);
        registerStandardPerDealModels(*app, std::nullopt, timing);
        store = dynamic_cast<PendingTurnStore *>(app->turnRecords());
        test::run(app->start());
    }

    void arm(const RecordedRequest &r)
    {
        const QString path = QString::fromUtf8(r.decodedPath());
        if (armed == Fault::droppedStream && r.method == "GET" && path.startsWith("/api/sse/conversation/")) {
            armed = Fault::none;
            ++met[Fault::droppedStream];
            server.enqueue("GET", path, test::cutStream());
        } else if (armed == Fault::busy && r.method == "POST" && path.endsWith("/message/sync")) {
            // In front of the workspace: the question never reaches it.
            armed = Fault::none;
            ++met[Fault::busy];
            server.enqueue("POST", path, ScriptedResponse::error(503, QStringLiteral("Service Unavailable")));
        }
    }

    // The deal's conversation model of the signed-in session, its last conversation open.
    void openDeal()
    {
        model = qobject_cast<ConversationModel *>(app->conversationModel(kDeal));
        ASSERT_TRUE(model);
        test::run(model->restoreLastConversation());
    }

    // Signs in again as the user would after "Your session expired".
    void signInAgain()
    {
        const auto &user = server.workspace().users.first();
        test::run(app->auth()->signIn(user.email, user.password));
        ASSERT_TRUE(app->auth()->isSignedIn());
        test::run(app->beginSession());
        openDeal();
    }

    // A point where nothing of the last question is in flight: its follow-ups (settings, the
    // conversation list) have answered, released models are gone and idle connections closed.
    Usage measure()
    {
        // Clearing the connection cache strands a reply in flight: wait for the server to be
        // idle twice, a few event-loop turns apart.
        for (int idle = 0, turns = 0; idle < 2 && turns < 250; ++turns) {
            spinUntil([] { return false; }, 20);
            idle = server.busyConnections() == 0 ? idle + 1 : 0;
        }
        app->apiClient()->session()->clearConnectionCache();
        spinUntil([&] { return server.openConnections() == 0; }, 2000);
        if (!kSanitized)
            malloc_trim(0);
        return Usage{test::statusKiB("VmRSS:"), openDescriptors()};
    }
};

bool answered(const ConversationModel &model, const QString &question)
{
    const QList<ChatMessage> &m = model.messages();
    if (m.size() < 2 || model.errorMessage())
        return false;
    const ChatMessage &answer = m.last();
    const ChatMessage &asked = m[m.size() - 2];
    return answer.role == ChatMessage::Role::assistant && answer.isFinal &&
           answer.text == ConversationRoutes::sampleAnswer() && asked.role == ChatMessage::Role::user &&
           asked.text == question;
}

TEST(QuestionRoadSoak, FiveHundredQuestionsWithFaultsLeaveNoGrowthAndNothingBehind)
{
    QElapsedTimer elapsed;
    elapsed.start();
    QuestionRoad road;
    ASSERT_TRUE(road.store);
    ASSERT_TRUE(road.app->auth()->isSignedIn());
    road.openDeal();
    ASSERT_TRUE(road.model);

    QMap<Fault, int> faults;
    int answeredAtOnce = 0;
    int answeredOnRetry = 0;
    int sessionsExpired = 0;
    QMap<QString, int> failures; // failure text shown -> questions
    QStringList problems;
    const auto problem = [&](int question, const QString &what) {
        problems.append(QStringLiteral("question %1 (fault %2): %3").arg(question).arg(int(faultOf(question))).arg(what));
    };
    Usage baseline;

    for (int question = 1; question <= kQuestions; ++question) {
        const Fault fault = faultOf(question);
        ++faults[fault];
        if (question > 1 && question % kQuestionsPerConversation == 1)
            road.model->startNewConversation();
        switch (fault) {
        case Fault::none:
            break;
        case Fault::droppedStream:
        case Fault::busy:
            road.armed = fault;
            break;
        case Fault::hungSubmit: {
            // The workspace finishes the turn, but the submit's answer never comes.
            ScriptedResponse never;
            never.status = 0;
            road.server.conversations().enqueueSubmit({never, false, true});
            break;
        }
        case Fault::expiredToken:
            // The server's clock passes the token's expiry: every request is refused with 401.
            road.serverSkew += 9 * 3600;
            break;
        }

        const QString text = QStringLiteral("Question %1: how did the adjusted EBITDA move?").arg(question);
        road.model->setDraft(text);
        test::run(road.model->sendDraft());
        road.armed = Fault::none;

        if (!road.app->auth()->isSignedIn()) {
            // The session ended: the model goes with it, and the sign-in says why.
            ++sessionsExpired;
            if (road.app->auth()->state() != AuthModel::State::failed(kSessionExpired))
                problem(question, QStringLiteral("the session ended without its notice"));
            // Released by the root model, and really gone.
            if (!spinUntil([&] { return !road.model; }))
                problem(question, QStringLiteral("the released conversation model stayed"));
            if (road.store->pendingTurn(kDeal) || !road.store->abandonedTurns(kDeal).isEmpty())
                problem(question, QStringLiteral("turn records outlived the session"));
            road.signInAgain();
            if (!road.model)
                return;
            continue;
        }
        if (!road.model) {
            problem(question, QStringLiteral("the conversation model went away while signed in"));
            return;
        }
        ConversationModel &model = *road.model;
        if (model.isSending())
            problem(question, QStringLiteral("left sending"));
        bool retried = false;
        if (!answered(model, text) && model.followUpAction() == ConversationModel::FollowUpAction::retry) {
            // "Try again", as the user would.
            retried = true;
            // Only a question the workspace never saw asks for it.
            if (fault != Fault::busy)
                problem(question, QStringLiteral("offered Try again: ") + model.errorMessage().value_or(QString()));
            test::run(model.retryTurn());
            if (model.isSending())
                problem(question, QStringLiteral("left sending after Try again"));
        }
        if (answered(model, text)) {
            ++(retried ? answeredOnRetry : answeredAtOnce);
            // A submit that never answered is settled by recovery, which loads the history.
            if (fault == Fault::hungSubmit && !model.messages().last().id.startsWith(QStringLiteral("history-")))
                problem(question, QStringLiteral("a hung submit was answered without recovery"));
        } else if (model.errorMessage() && !model.errorMessage()->isEmpty()) {
            ++failures[*model.errorMessage()];
        } else {
            problem(question, QStringLiteral("neither answered nor a failure shown; last entry \"%1\"")
                                  .arg(model.messages().isEmpty() ? QString() : model.messages().last().text.left(60)));
        }
        if (road.store->pendingTurn(kDeal))
            problem(question, QStringLiteral("a pending turn was left in the store"));
        // The stand-in's own log is not the app's memory.
        road.server.clearRequests();

        if (question == kBaselineQuestion)
            baseline = road.measure();
    }
    const Usage end = road.measure();
    const qint64 seconds = elapsed.elapsed() / 1000;

    std::cout << "[soak] " << kQuestions << " questions in " << seconds << " s; faults: dropped streams "
              << faults[Fault::droppedStream] << ", hung submits " << faults[Fault::hungSubmit] << ", 503s "
              << faults[Fault::busy] << ", expired tokens " << faults[Fault::expiredToken] << ", none "
              << faults[Fault::none] << "\n[soak] answered " << answeredAtOnce << " at once, " << answeredOnRetry
              << " after Try again; sessions expired " << sessionsExpired << "\n";
    for (auto it = failures.cbegin(); it != failures.cend(); ++it)
        std::cout << "[soak] failed " << it.value() << "x: " << it.key().toStdString() << "\n";
    std::cout << "[soak] after question " << kBaselineQuestion << ": " << baseline.residentKiB << " KiB resident, "
              << baseline.descriptors << " descriptors; after " << kQuestions << ": " << end.residentKiB
              << " KiB, " << end.descriptors << " descriptors" << std::endl;

    EXPECT_TRUE(problems.isEmpty()) << problems.size() << " problems, first: "
                                    << problems.mid(0, 10).join("\n").toStdString();
    EXPECT_EQ(sessionsExpired, faults[Fault::expiredToken]);
    EXPECT_EQ(road.met[Fault::droppedStream], faults[Fault::droppedStream]);
    EXPECT_EQ(road.met[Fault::busy], faults[Fault::busy]);
    int failedShown = 0;
    for (int n : failures)
        failedShown += n;
    EXPECT_EQ(answeredAtOnce + answeredOnRetry + sessionsExpired + failedShown, kQuestions);
    ASSERT_TRUE(road.model);
    EXPECT_FALSE(road.model->isSending());
    EXPECT_FALSE(road.model->isRecovering());
    EXPECT_EQ(road.store->pendingTurn(kDeal), std::nullopt);
    EXPECT_TRUE(road.store->abandonedTurns(kDeal).isEmpty());
    for (const QString &key : road.defaults->keys())
        EXPECT_FALSE(key.startsWith(PendingTurnStore::kPendingPrefix)) << key.toStdString();

    // Noise: the pool of kept-alive connections is closed before each count, so descriptors
    // must match within two; a leak of one per fault of any kind would add 25 or more.
    EXPECT_LE(end.descriptors, baseline.descriptors + 2);
    // Memory: under 4 MiB of growth over 450 questions (about 9 KiB each), where a kept reply,
    // stream or model per question would cost far more. The stand-in's own conversations
    // grow inside that bound. Not judged under the sanitizer, whose quarantine holds freed
    // memory on purpose.
    if (!kSanitized) {
        EXPECT_LE(end.residentKiB - baseline.residentKiB, 4 * 1024);
    }
}

} // namespace
} // namespace mvk
