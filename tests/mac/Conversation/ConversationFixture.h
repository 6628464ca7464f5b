#pragma once
// A deal's conversation model against the stand-in server's sample workspace, signed in,
// on a manual monotonic clock whose pauses move it (and the wall clock with it).
#include "MarviskKit/Async/ManualMonotonicClock.h"
#include "MarviskKit/Transport/SSEClient.h"
#include "MarviskMac/Conversation/ConversationModel.h"
#include "MarviskMac/Conversation/ConversationTexts.h"
#include "fixtures/ShellFixture.h"
#include "standin/ConversationRoutes.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace mvk::test {

using namespace std::chrono_literals;

inline const QString kDeal = QStringLiteral("d-northwind");
// The deal's newest active sample conversation, which a restore picks.
inline const QString kSession = QStringLiteral("s-northwind-001");

// The wall time of a manual monotonic clock that started at `wallStart`.
inline QDateTime manualWallTime(const MonotonicClock &monotonic, const QDateTime &wallStart)
{
    return wallStart.addMSecs(
        std::chrono::duration_cast<std::chrono::milliseconds>(monotonic() - MonotonicTime{}).count());
}

// A conversation model's time on `monotonic`: its pauses move the clock, and the wall clock
// moves with it, so connect waits and recovery windows pass at once.
inline ConversationModel::Timing manualConversationTiming(const ManualMonotonicClock &monotonic,
                                                          const QDateTime &wallStart)
{
    ConversationModel::Timing t;
    t.clock = [clock = monotonic.clock(), wallStart] { return manualWallTime(clock, wallStart); };
    t.monotonicClock = monotonic.clock();
    t.sleep = monotonic.sleep();
    return t;
}

// An event stream that connects, starts the answer and then loses its connection: the
// declared length is never reached, so the cut is a transport failure, not an end.
inline standin::ScriptedResponse cutStream()
{
    const auto line = [](const QJsonObject &event) {
        return "data: " + QJsonDocument(event).toJson(QJsonDocument::Compact) + "\n\n";
    };
    standin::ScriptedResponse r;
    r.headers = {{"Content-Type", "text/event-stream"}, {"Cache-Control", "no-cache"}};
    r.body = ": stream open\n\n" + line({{"type", "CONNECTED"}}) + line({{"type", "THINKING"}}) +
             line({{"type", "TEXT_DELTA"}, {"text", "Diligence-adjusted EBITDA "}});
    r.contentLength = 1 << 20;
    r.dropConnection = true;
    return r;
}

struct ConversationFixture : ShellFixture
{
    std::unique_ptr<AuthModel> auth;
    std::shared_ptr<SSEClient> sse = std::make_shared<SSEClient>();
    PendingTurnStore store{QStringLiteral("local"), defaults};
    ManualMonotonicClock monotonic;
    const QDateTime wallStart = QDateTime::currentDateTimeUtc();
    QPointer<ConversationModel> model;
    int sessionsEnded = 0;
    int settled = 0;

    standin::ConversationRoutes &routes() { return server.conversations(); }

    // The wall clock moves with the monotonic one.
    QDateTime now() const { return manualWallTime(monotonic.clock(), wallStart); }

    ConversationModel::Timing manualTiming() { return manualConversationTiming(monotonic, wallStart); }

    // Pauses that take a real millisecond and leave the clock alone: a wait for CONNECTED
    // then ends only when the stream connects, however long the machine takes.
    ConversationModel::Timing connectingTiming()
    {
        ConversationModel::Timing t = manualTiming();
        t.sleep = [](std::chrono::nanoseconds, CancellationToken token) { return sleepFor(1ms, std::move(token)); };
        return t;
    }

    explicit ConversationFixture(bool connecting = true)
    {
        auth = std::make_unique<AuthModel>(authService);
        // As the root model does at a session's end: reset, then release the model. Here the
        // release is immediate, so a model touched after its own 401 fails under ASan.
        auth->setOnSessionEnded([this] {
            ++sessionsEnded;
            if (model) {
                model->cancelConversationWork();
                delete model.data();
            }
        });
        storeValidToken();
        run(auth->restoreSession());
        makeModel(connecting ? connectingTiming() : manualTiming());
    }
    ~ConversationFixture() { delete model.data(); }

    void makeModel(ConversationModel::Timing timing)
    {
        delete model.data();
        model = new ConversationModel(kDeal, api, sse, auth.get(), &store, std::move(timing));
        model->setOnTurnSettled([this] { ++settled; });
    }

    // Starts a question and leaves it running.
    QCoro::Task<void> ask(const QString &text)
    {
        model->setDraft(text);
        return model->sendDraft();
    }
    bool settle() { return spinUntil([&] { return !model || !model->isSending(); }); }

    QList<standin::RecordedRequest> requests(const QString &suffix) const
    {
        QList<standin::RecordedRequest> out;
        for (const auto &r : server.requests())
            if (QString::fromUtf8(r.decodedPath()).endsWith(suffix))
                out.append(r);
        return out;
    }
    QJsonObject lastSubmit() const
    {
        const auto submits = requests(QStringLiteral("/message/sync"));
        return submits.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(submits.last().body).object();
    }
    const ChatMessage *lastAssistant() const
    {
        const auto &m = model->messages();
        return !m.isEmpty() && m.last().role == ChatMessage::Role::assistant ? &m.last() : nullptr;
    }
    PendingTurn storedTurn(const QString &clientTurnId, QDateTime startedAt, const QString &session = kSession) const
    {
        return PendingTurn{store.server(), kDeal, session, clientTurnId, startedAt};
    }
};

} // namespace mvk::test
