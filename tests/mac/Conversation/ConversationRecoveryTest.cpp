/*
 * Runs the conversation model against scripted server replies in which a submitted question gets
 * no usable answer, and checks how recovery settles it. A typical test restores the conversation,
 * queues a lost submit and a sequence of latest-turn replies, asks, and then compares the banner,
 * the follow-up action, the number of reads and the record left in the store. Queued replies have
 * to be in place before the ask, because the model starts reading the status as soon as the submit
 * is lost. The stored-turn tests begin from a saved record instead, and so cover what happens
 * after a restart.
 */
#include "mac/Conversation/ConversationFixture.h"

namespace mvk {
namespace {

using namespace conversationText;
using standin::ConversationRoutes;
using standin::ScriptedResponse;
using test::ConversationFixture;
using test::kDeal;
using test::kSession;
using test::spinUntil;
using Action = ConversationModel::FollowUpAction;
using namespace std::chrono_literals;

// Leaving out the dispatch status gives a reply with neither a result nor a state, which is what
// kUnknown stands for below.
ScriptedResponse status(bool hasResult, std::optional<QString> dispatch = std::nullopt)
{
    return ConversationRoutes::latestTurn(hasResult, dispatch);
}
const ScriptedResponse kRunning = status(false, "dispatching");
const ScriptedResponse kComplete = status(false, "complete");
const ScriptedResponse kUnknown = status(false);
const ScriptedResponse kAnswered = status(true, "complete");

// Status 0 together with the drop flag ends the submit without any reply. The time-out test uses
// status 0 without the flag, so there the request stays open instead.
ScriptedResponse dropped()
{
    ScriptedResponse r;
    r.status = 0;
    r.dropConnection = true;
    return r;
}

// Where a turn's record ends up: in neither place, in the abandoned list, or still in the pending
// slot.
enum class Record { cleared, abandoned, kept };

// The pending slot is looked at first and its id is not compared, so any pending turn of the deal
// reads as kept. An id found in neither place reads as cleared, which means a wrong id would look
// cleared too.
Record fate(const ConversationFixture &f, const QString &clientTurnId)
{
    if (f.store.pendingTurn(kDeal))
        return Record::kept;
    for (const PendingTurn &t : f.store.abandonedTurns(kDeal))
        if (t.clientTurnId == clientTurnId)
            return Record::abandoned;
    return Record::cleared;
}

// Each row loses the submit and lets the status reads alone decide the outcome. The rows differ in
// what those reads say and in whether the answer exists on the server.
TEST(ConversationRecovery, AnUnconfirmedQuestionSettlesByWhatTheStatusReadsSay)
{
    struct Case
    {
        const char *name;
        // Replies are served in order and the last one has to keep serving: the row that never
        // finishes lists a single reply for about 240 reads.
        QList<ScriptedResponse> statuses;
        bool serverFinishes; // the workspace stored the answer although the submit was lost
        std::optional<QString> banner;
        Record record;
        Action action;
        // True when the last message comes from the reloaded history, recognised by its "history-"
        // id. Otherwise the user's own question is still last.
        bool historyShown;
        // Counts every latest-turn request, including those that fail. The row with unknown, a 500
        // and unknown therefore expects 3.
        int reads;
    };
    // Completed without a result has to be read three times in a row before it is believed. In the
    // restart row two completed reads are wiped out by the running one, and three more are needed,
    // so 2 + 1 + 3 = 6 reads. Unknown needs two reads: a failed read between them does not reset
    // the count, but a running read does. With a 1200 s window, 240 reads come to one every 5 s.
    const Case cases[] = {
        {"answered at once", {kAnswered}, true, std::nullopt, Record::cleared, Action::none, true, 1},
        {"completed three times, no answer saved",
         {kRunning, kComplete, kComplete, kComplete}, false, kNoAnswerSaved, Record::cleared, Action::retry, false, 4},
        {"completed three times, answer saved", {kComplete, kComplete, kComplete}, true, std::nullopt,
         Record::cleared, Action::none, true, 3},
        {"a running read restarts the run",
         {kComplete, kComplete, kRunning, kComplete, kComplete, kComplete}, false, kNoAnswerSaved, Record::cleared,
         Action::retry, false, 6},
        {"failed with a message",
         {ScriptedResponse::json(200, R"({"has_result":false,"dispatch_status":"failed","dispatch_error_message":" Tool crashed "})")},
         false, QStringLiteral("Tool crashed"), Record::cleared, Action::retry, false, 1},
        {"rejected, not retryable",
         {ScriptedResponse::json(200, R"({"has_result":false,"dispatch_status":"rejected","dispatch_retryable":false})")},
         false, kCouldNotFinish, Record::cleared, Action::none, false, 1},
        {"unknown twice around a failed read",
         {kUnknown, ScriptedResponse::error(500, "oops"), kUnknown}, false, kNoRecordOfQuestion, Record::abandoned,
         Action::retry, false, 3},
        {"unknown, running, unknown does not end it",
         {kUnknown, kRunning, kUnknown, kAnswered}, true, std::nullopt, Record::cleared, Action::none, true, 4},
        {"a null status is a failed read",
         {ScriptedResponse::json(200, "null"), kAnswered}, true, std::nullopt, Record::cleared, Action::none, true, 2},
        {"conversation gone", {ScriptedResponse::error(404, "gone")}, false, kConversationGoneRecovery,
         Record::cleared, Action::none, false, 1},
        {"never finishes", {kRunning}, false, kCouldNotConfirm, Record::abandoned, Action::checkAgain, false, 240},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConversationFixture f(false);
        test::run(f.model->restoreLastConversation());
        f.routes().enqueueSubmit({dropped(), false, c.serverFinishes});
        // The turn id is made during the ask and is not known yet, so the sequence is set for "*"
        // rather than for one id.
        f.routes().setLatestTurnSequence("*", c.statuses);
        // Returns after recovery has ended as well, so the state can be checked without further
        // waiting.
        test::run(f.ask(QStringLiteral("Is the add-back supported?")));
        // The model can be gone after a turn, as the expired-session test shows, so the pointer is
        // checked before it is used.
        ASSERT_TRUE(f.model);
        EXPECT_FALSE(f.model->isSending());
        EXPECT_FALSE(f.model->isRecovering());
        // Taken from the body the server received, so the store is searched for the id that really
        // went out.
        const QString id = f.lastSubmit().value("client_turn_id").toString();
        EXPECT_EQ(f.model->errorMessage(), c.banner);
        EXPECT_EQ(fate(f, id), c.record);
        EXPECT_EQ(f.model->followUpAction(), c.action);
        // The window counts from the question's start, so the connect wait before the
        // submit (up to 5 s of the manual clock) may take one read of the 240.
        EXPECT_NEAR(f.requests("/latest-turn").size(), c.reads, c.reads > 200 ? 1 : 0);
        EXPECT_EQ(f.model->messages().last().id.startsWith("history-"), c.historyShown);
        if (c.historyShown)
            EXPECT_EQ(f.model->messages().last().text, ConversationRoutes::sampleAnswer());
        else
            EXPECT_EQ(f.model->messages().last().text, "Is the add-back supported?");
        // A retry needs the question's text, so the text must still be available wherever retry is
        // offered.
        if (c.action == Action::retry) {
            EXPECT_EQ(f.model->retryText(), "Is the add-back supported?");
        }
        // Of the rows above, just the one with two unknown reads is both abandoned and retryable.
        // The row that never finishes is abandoned too but offers to check again, as its question
        // may still be running.
        if (c.record == Record::abandoned && c.action == Action::retry) {
            // Try again resends it under the same id, marked as already sent.
            EXPECT_EQ(f.model->retryClientTurnId(), id);
            EXPECT_TRUE(f.model->retryIdWentOut());
        }
        // However many reads recovery took, the turn settles a single time.
        EXPECT_EQ(f.settled, 1);
    }
}

TEST(ConversationRecovery, ASubmitWhoseConnectionDropsGoesOutOnceAndRecoveryFollowsIt)
{
    // The history and settings reads leave kept-alive connections behind; the server reads the
    // submit, stores its answer and drops the connection. Whatever a second submit of the same
    // turn would have met (the workspace's 409, or a 401 once the session was revoked), none
    // is sent: the turn is unconfirmed and recovery finds the answer.
    struct Case
    {
        const char *name;
        // Queued behind the dropped submit, so it would be used up only if the model sent the turn
        // a second time.
        ScriptedResponse repeatWouldGet;
    };
    const Case cases[] = {
        {"a repeat would meet 409", ScriptedResponse::error(409, "This turn is already being answered")},
        {"a repeat would meet 401", ScriptedResponse::error(401, "Session revoked")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConversationFixture f(false);
        test::run(f.model->restoreLastConversation());
        // The last flag makes the server store the answer although the connection drops, which
        // gives recovery something to load.
        f.routes().enqueueSubmit({dropped(), false, true});
        f.routes().enqueueSubmit({c.repeatWouldGet, false, false});
        f.routes().setLatestTurnSequence("*", {kAnswered});
        QStringList progress;
        // The connection-lost message is gone by the time the ask returns, so each change is
        // recorded as it passes. The model is also the context object, which ends the connection
        // together with the model.
        QObject::connect(f.model.data(), &ConversationModel::progressMessageChanged, f.model.data(),
                         [&] { progress.append(f.model->progressMessage().value_or(QString())); });
        test::run(f.ask(QStringLiteral("Is the add-back supported?")));
        EXPECT_EQ(f.requests("/message/sync").size(), 1);
        ASSERT_TRUE(f.model);
        // In the 401 row a repeated submit would have ended the session, so a count of zero
        // confirms that the second reply was not used.
        EXPECT_EQ(f.sessionsEnded, 0);
        EXPECT_TRUE(progress.contains(kConnectionLost));
        EXPECT_EQ(f.requests("/latest-turn").size(), 1);
        EXPECT_EQ(f.model->errorMessage(), std::nullopt);
        EXPECT_FALSE(f.model->isSending());
        EXPECT_EQ(f.model->messages().last().text, ConversationRoutes::sampleAnswer());
        EXPECT_EQ(fate(f, f.lastSubmit().value("client_turn_id").toString()), Record::cleared);
    }
}

// Here the connection is lost while the conversation is being created, one step before the submit.
// No turn exists on the server, so there is nothing to poll for.
TEST(ConversationRecovery, ACreationWhoseConnectionDropsGoesOutOnceAndOffersARetry)
{
    ConversationFixture f(false);
    test::run(f.model->restoreLastConversation());
    // Leaves the restored conversation, so the next ask has to create one before it can submit.
    f.model->startNewConversation();
    ScriptedResponse lost = dropped();
    f.server.enqueue("POST", QStringLiteral("/api/adk/conversations/%1/new").arg(kDeal), lost);
    test::run(f.ask(QStringLiteral("Top customers?")));
    // Nothing was asked yet, so the question is refused with a retry rather than recovered.
    EXPECT_EQ(f.requests("/new").size(), 1);
    EXPECT_TRUE(f.requests("/message/sync").isEmpty());
    EXPECT_EQ(f.model->errorMessage(), kNoAnswer);
    EXPECT_EQ(f.model->retryText(), "Top customers?");
    // The failed creation must not leave a session id behind, or a retry would submit to a
    // conversation that was not confirmed.
    EXPECT_FALSE(f.model->sessionId());
}

TEST(ConversationRecovery, ASubmitThatNeverAnswersEndsAtItsTimeOutAndRecoveryLoadsTheAnswer)
{
    ConversationFixture f(false);
    ConversationModel::Timing timing = f.manualTiming();
    // Shortens the submit limit alone; the other values stay those of the manual timing. The model
    // is built again because it receives its timing on creation, and the restore has to follow on
    // the new model.
    timing.submitTimeout = 200ms;
    f.makeModel(timing);
    test::run(f.model->restoreLastConversation());
    // No status and no drop: the server stays silent, so the submit can end only by its own time
    // limit.
    ScriptedResponse never;
    never.status = 0;
    f.routes().enqueueSubmit({never, false, true});
    test::run(f.ask(QStringLiteral("Q?")));
    EXPECT_FALSE(f.model->isSending());
    EXPECT_EQ(f.model->errorMessage(), std::nullopt);
    EXPECT_EQ(f.requests("/latest-turn").size(), 1);
    EXPECT_TRUE(f.model->messages().last().id.startsWith("history-"));
    EXPECT_EQ(f.model->messages().last().text, ConversationRoutes::sampleAnswer());
    EXPECT_EQ(fate(f, f.lastSubmit().value("client_turn_id").toString()), Record::cleared);
}

// A 401 on a status read says nothing about the question itself, so its record must outlive the
// session.
TEST(ConversationRecovery, AnExpiredSessionDuringRecoveryEndsItAndKeepsTheRecord)
{
    ConversationFixture f(false);
    test::run(f.model->restoreLastConversation());
    f.routes().enqueueSubmit({dropped(), false, false});
    f.routes().setLatestTurnSequence("*", {kRunning, ScriptedResponse::error(401, "expired")});
    // Not run to its end like the other asks, because the session's end takes the model away in
    // the middle of the turn. The test watches the ended-session count instead.
    QCoro::Task<void> turn = f.ask(QStringLiteral("Q?"));
    ASSERT_TRUE(spinUntil([&] { return f.sessionsEnded > 0; }));
    EXPECT_EQ(f.auth->state(), AuthModel::State::failed(kSessionExpired));
    // The condition is never true, so this runs events for the whole period and lets late work
    // show itself before the checks.
    spinUntil([&] { return false; }, 100);
    EXPECT_FALSE(f.model);
    // The record stays in the pending slot rather than the abandoned list, which is where a later
    // restore looks for a turn to resume.
    EXPECT_TRUE(f.store.pendingTurn(kDeal));
}

TEST(ConversationRecovery, AStoredQuestionIsResumedAfterARestartAndFollowedUp)
{
    ConversationFixture f(false);
    // Younger than the window: resumed; its text is unknown, so "Check again" follows.
    f.store.savePendingTurn(f.storedTurn("mac-stored", f.now().addSecs(-30)));
    // Served for both reads that unknown needs before recovery gives up.
    f.routes().setLatestTurnSequence("mac-stored", {kUnknown});
    QStringList labels;
    QObject::connect(f.model, &ConversationModel::progressMessageChanged,
                     [&] { labels.append(f.model->progressMessage().value_or("(none)")); });
    test::run(f.model->restoreLastConversation());
    ASSERT_TRUE(f.settle());
    // The exact list matters: one label when the recovery resumes and one change back to none,
    // with no repeated notifications in between.
    EXPECT_EQ(labels, (QStringList{kStillWorking, "(none)"}));
    EXPECT_EQ(f.model->errorMessage(), kNoRecordOfLastQuestion);
    EXPECT_EQ(f.model->followUpAction(), Action::checkAgain);
    EXPECT_EQ(fate(f, "mac-stored"), Record::abandoned);

    // Check again once the workspace has the answer: the history loads and the record goes.
    f.routes().setLatestTurnSequence("mac-stored", {kAnswered});
    f.server.workspace().conversations.first().lastMessage = QStringLiteral("Loaded after all.");
    test::run(f.model->checkUncheckedTurn());
    EXPECT_EQ(f.model->followUpAction(), Action::none);
    EXPECT_EQ(f.model->errorMessage(), std::nullopt);
    EXPECT_TRUE(f.store.abandonedTurns(kDeal).isEmpty());
    EXPECT_FALSE(f.model->isLoadingHistory());
}

// A manual check makes one read and acts on it at once. An unclear reply leaves the banner, the
// action and the record as they were, while a definite one removes the record.
TEST(ConversationRecovery, CheckAgainActsOnWhatTheWorkspaceNowSays)
{
    struct Case
    {
        const char *name;
        ScriptedResponse status;
        std::optional<QString> banner;
        Action action;
        // Whether the check removes the turn from the abandoned list.
        bool forgotten;
    };
    // Failed offers no retry here, unlike during a normal recovery, because a stored turn has no
    // question text to resend. A single completed read is enough to clear the banner, where the
    // polling recovery needs three.
    const Case cases[] = {
        {"still running", kRunning, kNoRecordOfLastQuestion, Action::checkAgain, false},
        {"no status", ScriptedResponse::json(200, "null"), kNoRecordOfLastQuestion, Action::checkAgain, false},
        {"a failed read", ScriptedResponse::error(500, "oops"), kNoRecordOfLastQuestion, Action::checkAgain, false},
        {"failed",
         ScriptedResponse::json(200, R"({"has_result":false,"dispatch_status":"failed","dispatch_error_message":"Tool crashed"})"),
         QStringLiteral("Tool crashed"), Action::none, true},
        {"gone", ScriptedResponse::error(404, "gone"), kConversationGoneRecovery, Action::none, true},
        {"completed", kComplete, std::nullopt, Action::none, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConversationFixture f(false);
        f.store.savePendingTurn(f.storedTurn("mac-stored", f.now().addSecs(-30)));
        f.routes().setLatestTurnSequence("mac-stored", {kUnknown});
        test::run(f.model->restoreLastConversation());
        ASSERT_TRUE(f.settle());
        // Guards the starting point: without an unchecked turn the check below would have nothing
        // to act on, and the rows expecting no action could pass for the wrong reason.
        ASSERT_EQ(f.model->followUpAction(), Action::checkAgain);
        f.routes().setLatestTurnSequence("mac-stored", {c.status});
        test::run(f.model->checkUncheckedTurn());
        EXPECT_FALSE(f.model->isLoadingHistory());
        EXPECT_EQ(f.model->errorMessage(), c.banner);
        EXPECT_EQ(f.model->followUpAction(), c.action);
        EXPECT_EQ(f.store.abandonedTurns(kDeal).isEmpty(), c.forgotten);
    }
}

TEST(ConversationRecovery, AgesCountFromTheStartAndTheWindowAlsoEndsOnTheMonotonicClock)
{
    {
        // Started 1197 s ago: one read, then the next check finds the window spent.
        ConversationFixture f(false);
        // The first read happens at 1197 s; the next would fall 5 s later, at 1202 s, past the
        // 1200 s window.
        f.store.savePendingTurn(f.storedTurn("mac-old", f.now().addSecs(-1197)));
        f.routes().setLatestTurnSequence("mac-old", {kRunning});
        test::run(f.model->restoreLastConversation());
        ASSERT_TRUE(f.settle());
        EXPECT_EQ(f.requests("/latest-turn").size(), 1);
        EXPECT_EQ(f.model->errorMessage(), kCouldNotConfirm);
    }
    {
        // 1200 s old: moved to the abandoned list, never polled.
        ConversationFixture f(false);
        // An age equal to the window already counts as expired, so the limit itself is tested
        // here.
        f.store.savePendingTurn(f.storedTurn("mac-expired", f.now().addSecs(-1200)));
        test::run(f.model->restoreLastConversation());
        EXPECT_FALSE(f.model->isSending());
        EXPECT_EQ(fate(f, "mac-expired"), Record::abandoned);
        EXPECT_TRUE(f.requests("/latest-turn").isEmpty());
    }
    {
        // A start in the future (a moved clock, a corrupt record) resumes, but the recovery
        // still ends one window later by the monotonic clock.
        ConversationFixture f(false);
        // Judged by the start time alone, the window would close after two days and 1200 s, or
        // 174000 s, which is 34800 reads at 5 s each. The expected 240 shows that the other limit
        // ended it.
        f.store.savePendingTurn(f.storedTurn("mac-future", f.now().addDays(2)));
        f.routes().setLatestTurnSequence("mac-future", {kRunning});
        test::run(f.model->restoreLastConversation());
        ASSERT_TRUE(f.settle());
        EXPECT_EQ(f.model->errorMessage(), kCouldNotConfirm);
        EXPECT_EQ(f.requests("/latest-turn").size(), 240);
    }
}

TEST(ConversationRecovery, AnAnswerThatCouldNotBeLoadedIsOfferedForReload)
{
    ConversationFixture f(false);
    test::run(f.model->restoreLastConversation());
    f.routes().enqueueSubmit({dropped(), false, true});
    f.routes().setLatestTurnSequence("*", {kAnswered});
    // Queued after the restore, so the 503 meets the history read that follows the recovered
    // answer.
    f.server.enqueue("GET", "/api/adk/conversations/d-northwind/" + kSession, ScriptedResponse::error(503, "busy"));
    test::run(f.ask(QStringLiteral("Q?")));
    EXPECT_EQ(f.model->errorMessage(), kAnswerNotLoaded);
    EXPECT_EQ(f.model->followUpAction(), Action::loadAnswer);
    // The answer is known to exist, so the turn is settled and its record goes even though the
    // text is not on screen yet.
    EXPECT_EQ(fate(f, f.lastSubmit().value("client_turn_id").toString()), Record::cleared);

    // The queued 503 has been used up, so this read gets the stored conversation.
    test::run(f.model->reloadAnswer());
    EXPECT_EQ(f.model->errorMessage(), std::nullopt);
    EXPECT_EQ(f.model->followUpAction(), Action::none);
    EXPECT_EQ(f.model->messages().last().text, ConversationRoutes::sampleAnswer());
}

TEST(ConversationRecovery, StoppingDuringRecoveryDropsItsOutcome)
{
    ConversationFixture f(false);
    test::run(f.model->restoreLastConversation());
    f.routes().enqueueSubmit({dropped(), false, false});
    f.routes().setLatestTurnSequence("*", {kRunning});
    QCoro::Task<void> turn = f.ask(QStringLiteral("Q?"));
    // Stopping must happen while recovery is polling, so the test waits for that state first.
    ASSERT_TRUE(spinUntil([&] { return f.model->isRecovering(); }));
    EXPECT_EQ(f.model->progressMessage(), kConnectionLost);
    f.model->stopTurn();
    EXPECT_FALSE(f.model->isSending());
    // Gives a status read that was already under way time to arrive; its result must not bring
    // back a banner.
    spinUntil([&] { return false; }, 100);
    EXPECT_EQ(f.model->errorMessage(), std::nullopt);
    EXPECT_TRUE(f.model->turnWasStopped());
    // Stopping leaves the question's fate unknown, so the turn is set aside in the abandoned list
    // rather than forgotten.
    EXPECT_EQ(fate(f, f.lastSubmit().value("client_turn_id").toString()), Record::abandoned);
}

} // namespace
} // namespace mvk
