/*
 * Drives whole conversation turns against the scripted server: restore or open a conversation,
 * ask, follow the stream, and settle with the submit's answer. A turn has two channels, the event
 * stream and the submit, and most tests hold, cut or fail one of them to see what the other does.
 * The store's pending and abandoned turns are checked beside the transcript, because they let a
 * later turn or session learn an outcome. Where a test acts in mid-turn, it keeps the task from
 * ask and waits with spinUntil for a request or an entry before the next step.
 */
#include "mac/Conversation/ConversationFixture.h"

#include "MarviskKit/Records/ConversationDetail.h"

#include <QRegularExpression>

namespace mvk {
namespace {

using namespace conversationText;
using standin::ConversationRoutes;
using standin::ScriptedResponse;
using test::ConversationFixture;
using test::kDeal;
using test::kSession;
using test::spinUntil;

// How often a signal fired.
template <typename Signal> std::shared_ptr<int> count(ConversationModel *model, Signal signal)
{
    // The counter is shared with the connected lambda, so it stays valid whichever of the two goes
    // first. The model is also the connection's context, so counting ends when the model is
    // destroyed.
    auto n = std::make_shared<int>(0);
    QObject::connect(model, signal, model, [n] { ++*n; });
    return n;
}

// The stream and the submit write into one assistant entry. Deltas grow it while the submit is
// held; the submit's answer then replaces the text and marks it final under the same id, so the
// row is updated and not added twice.
TEST(ConversationModel, AQuestionToTheSampleWorkspaceStreamsItsAnswerAndTheSubmitsAnswerWins)
{
    ConversationFixture f;
    test::run(f.model->restoreLastConversation());
    ASSERT_EQ(f.model->sessionId(), kSession);
    ASSERT_EQ(f.model->messages().size(), 2);
    EXPECT_EQ(f.model->messages().first().id, "history-user-1");
    EXPECT_EQ(f.model->firstQuestionTitle(), f.model->messages().first().text);

    QStringList labels;
    QObject::connect(f.model, &ConversationModel::progressMessageChanged,
                     [&] { labels.append(f.model->progressMessage().value_or("(none)")); });
    const auto sending = count(f.model.data(), &ConversationModel::isSendingChanged);
    const auto titles = count(f.model.data(), &ConversationModel::firstQuestionTitleChanged);
    const auto sessions = count(f.model.data(), &ConversationModel::sessionIdChanged);
    const auto rows = count(f.model.data(), &ConversationModel::messageChanged);

    // Without the hold, the submit's answer could settle the turn before the streamed text was
    // seen.
    f.routes().setHoldSubmits(true);
    QCoro::Task<void> turn = f.ask(QStringLiteral("  What is the diligence-adjusted EBITDA?\n"));
    EXPECT_EQ(f.model->draft(), "");
    ASSERT_TRUE(spinUntil([&] { return f.lastAssistant() && f.lastAssistant()->text.contains("| Revenue |"); }));
    // Streamed while the submit's answer is held: a growing, unfinished entry.
    const ChatMessage streamed = *f.lastAssistant();
    EXPECT_TRUE(streamed.id.startsWith("assistant-"));
    EXPECT_TRUE(f.model->isSending());
    EXPECT_TRUE(f.store.pendingTurn(kDeal));
    EXPECT_GT(*rows, 3);

    f.routes().releaseSubmits();
    ASSERT_TRUE(f.settle());
    const ChatMessage &answer = f.model->messages().last();
    EXPECT_EQ(answer.id, streamed.id);
    EXPECT_EQ(answer.text, ConversationRoutes::sampleAnswer());
    EXPECT_TRUE(answer.isFinal);
    EXPECT_EQ(answer.citations.size(), 2);
    EXPECT_EQ(answer.searchSuggestions, QList<QString>{"Northwind consulting fees FY2023"});
    // Index 2 follows the two history entries. The question is stored and sent without the spaces
    // and line break around it.
    EXPECT_EQ(f.model->messages()[2].text, "What is the diligence-adjusted EBITDA?");
    EXPECT_FALSE(f.store.pendingTurn(kDeal));
    EXPECT_EQ(f.settled, 1);
    EXPECT_EQ(f.model->progressMessage(), std::nullopt);
    EXPECT_EQ(labels.mid(0, 4), (QStringList{kConnecting, kCheckingEvidence, "Reading the deal documents…", kWriting}));

    // Observed values the sidebar follows notify on change only, never per delta.
    EXPECT_EQ(*sending, 2);
    EXPECT_EQ(*titles, 0);
    EXPECT_EQ(*sessions, 0);

    // The wire: stream token, the stream with its token and presentation, the submit.
    const auto stream = f.requests("/api/sse/conversation/" + kSession);
    ASSERT_EQ(stream.size(), 1);
    EXPECT_EQ(stream.first().queryItem("presentation"), "mobile");
    EXPECT_FALSE(stream.first().queryItem("token").isEmpty());
    // The stream carries its token in the query, so the Authorization header must stay absent.
    EXPECT_FALSE(stream.first().hasHeader("Authorization"));
    const QJsonObject submit = f.lastSubmit();
    EXPECT_EQ(submit.value("message").toString(), "What is the diligence-adjusted EBITDA?");
    // The client turn id is mac- and a lowercase UUID, while the transcript's own id below is
    // user- and an uppercase one. The two are separate ids for the same question.
    EXPECT_TRUE(QRegularExpression("^mac-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$")
                    .match(submit.value("client_turn_id").toString())
                    .hasMatch());
    // The toggle was not touched, so the key is left out altogether and not sent as false.
    EXPECT_FALSE(submit.contains("web_tools_enabled"));
    EXPECT_TRUE(QRegularExpression("^user-[0-9A-F]{8}-[0-9A-F]{4}-").match(f.model->messages()[2].id).hasMatch());
}

// Starting a new conversation sends no create request; the first question does, and the session id
// comes from that answer. The title is taken from the question with each run of white space made
// one space, and it changes once, from none to its text.
TEST(ConversationModel, ANewConversationIsCreatedByItsFirstQuestionAndAnOpenLoadsHistory)
{
    ConversationFixture f;
    f.model->startNewConversation();
    EXPECT_TRUE(f.model->hasLoadedHistory());
    EXPECT_TRUE(f.model->showsEmptyState());
    const auto titles = count(f.model.data(), &ConversationModel::firstQuestionTitleChanged);
    test::run(f.ask(QStringLiteral("Top   customers\n\nby revenue?")));
    const auto creates = f.requests("/new");
    ASSERT_EQ(creates.size(), 1);
    EXPECT_EQ(creates.first().body, R"({"deal_id":"d-northwind"})");
    ASSERT_TRUE(f.model->sessionId());
    EXPECT_TRUE(f.model->sessionId()->startsWith("s-new-"));
    EXPECT_EQ(f.model->firstQuestionTitle(), "Top customers by revenue?");
    EXPECT_EQ(*titles, 1);
    EXPECT_EQ(f.model->messages().last().text, ConversationRoutes::sampleAnswer());

    // The other conversation opens with its history; the first one reloads from the server.
    test::run(f.model->openConversation(kSession));
    EXPECT_EQ(f.model->sessionId(), kSession);
    ASSERT_EQ(f.model->messages().size(), 2);
    EXPECT_EQ(f.model->messages().last().id, "history-assistant-1");
    const QString created = *f.model->sessionId() == kSession ? creates.first().rawPath : QString();
    Q_UNUSED(created);
}

TEST(ConversationModel, WithoutConnectedInTimeTheStatusSaysSoAndTheAnswerStillComes)
{
    ConversationFixture f(false);
    // The stream never reports that it is connected, so the turn has to give up waiting and submit
    // anyway. Holding the submit keeps the turn open while the status texts are recorded.
    f.routes().setConnected(ConversationRoutes::Connected::never);
    f.routes().setHoldSubmits(true);
    test::run(f.model->restoreLastConversation());
    // The labels are recorded as shown: once the submit is out, the stream's own progress
    // events may replace the waiting text before the test looks.
    QStringList shown;
    QObject::connect(f.model, &ConversationModel::progressMessageChanged, f.model,
                     [&] { shown.append(f.model->progressMessage().value_or(QString())); });
    QCoro::Task<void> turn = f.ask(QStringLiteral("How is churn?"));
    ASSERT_TRUE(spinUntil([&] { return !f.requests("/message/sync").isEmpty(); }));
    // Five seconds of 50 ms checks on the manual clock, then the waiting text.
    EXPECT_GE(f.monotonic.sleepCount(), 100);
    EXPECT_TRUE(shown.contains(kLiveUnavailable)) << shown.join(" | ").toStdString();
    f.routes().releaseSubmits();
    ASSERT_TRUE(f.settle());
    EXPECT_EQ(f.model->messages().last().text, ConversationRoutes::sampleAnswer());
}

// An abandoned turn of the same conversation may still be running on the server, so the model asks
// for its state before it opens a stream. If it is running, the new question goes out without live
// updates and is answered by its submit alone.
TEST(ConversationModel, AnEarlierTurnStillRunningTurnsLiveUpdatesOff)
{
    ConversationFixture f;
    test::run(f.model->restoreLastConversation());
    // The three records differ in one respect each. The one from 10 minutes ago is asked about,
    // the one from 70 minutes ago is past the age limit, and the third belongs to another session,
    // so it is neither asked about nor dropped.
    f.store.abandonPendingTurn(f.storedTurn("mac-earlier", f.now().addSecs(-600)));
    f.store.abandonPendingTurn(f.storedTurn("mac-ancient", f.now().addSecs(-4200)));
    f.store.abandonPendingTurn(f.storedTurn("mac-elsewhere", f.now().addSecs(-60), "s-northwind-002"));
    // A status of dispatching without a result counts as running, which is what turns live updates
    // off.
    f.routes().setLatestTurnSequence("mac-earlier", {ConversationRoutes::latestTurn(false, "dispatching")});
    f.routes().setHoldSubmits(true);
    QCoro::Task<void> turn = f.ask(QStringLiteral("And the margin?"));
    ASSERT_TRUE(spinUntil([&] { return !f.requests("/message/sync").isEmpty(); }));
    EXPECT_EQ(f.model->progressMessage(), kLiveOff);
    // No token request means that no stream was even prepared.
    EXPECT_TRUE(f.requests("/api/auth/sse-token").isEmpty());
    // Only this conversation's recent turn was asked about; the too-old one is dropped.
    EXPECT_EQ(f.requests("/latest-turn").size(), 1);
    QStringList kept;
    for (const PendingTurn &t : f.store.abandonedTurns(kDeal))
        kept.append(t.clientTurnId);
    EXPECT_EQ(kept, (QStringList{"mac-earlier", "mac-elsewhere"}));
    f.routes().releaseSubmits();
    ASSERT_TRUE(f.settle());
}

TEST(ConversationModel, AStreamCutAsTheSubmitGoesOutLeavesTheSubmitAlone)
{
    // With the stream and the submit in one connection pool, about one cut in four took the
    // submit with it (never sent, so its outcome was open and recovery found no record).
    ConversationFixture f(false);
    test::run(f.model->restoreLastConversation());
    // With one loss in four cuts, 20 questions would pass by luck about 0.3 percent of the time,
    // as 0.75 to the power of 20 is about 0.003.
    constexpr int kQuestions = 20;
    for (int i = 0; i < kQuestions; ++i) {
        SCOPED_TRACE(i);
        f.server.enqueue("GET", "/api/sse/conversation/" + kSession, test::cutStream());
        test::run(f.ask(QStringLiteral("Question %1?").arg(i)));
        EXPECT_EQ(f.model->errorMessage(), std::nullopt);
        EXPECT_EQ(f.model->messages().last().text, ConversationRoutes::sampleAnswer());
    }
    // One submit per question shows that none was lost or repeated, and the absence of latest-turn
    // requests shows that no turn fell back to recovery.
    EXPECT_EQ(f.requests("/message/sync").size(), kQuestions);
    EXPECT_TRUE(f.requests("/latest-turn").isEmpty());
}

// Stopping is local and immediate: the partial text stays, marked as stopped and not final, and
// the turn's record moves from pending to abandoned. The server may still finish the turn, so its
// answer has to be ignored when it comes.
TEST(ConversationModel, StopKeepsThePartialAnswerAndALateAnswerChangesNothing)
{
    ConversationFixture f;
    test::run(f.model->restoreLastConversation());
    f.routes().setHoldSubmits(true);
    f.routes().enqueueSubmit({std::nullopt, false, false});
    QCoro::Task<void> turn = f.ask(QStringLiteral("Summarise the QoE."));
    // The stop must come after the submit is on its way; stopped earlier, the turn would have no
    // late answer to ignore.
    ASSERT_TRUE(spinUntil([&] { return !f.requests("/message/sync").isEmpty(); }));
    f.routes().writeEvent(kSession, QJsonObject{{"type", "TEXT_DELTA"}, {"text", "The QoE finds "}});
    ASSERT_TRUE(spinUntil([&] { return f.lastAssistant() != nullptr; }));
    const QString clientTurnId = f.lastSubmit().value("client_turn_id").toString();
    f.model->stopTurn();
    ASSERT_FALSE(f.model->isSending());
    const QList<ChatMessage> after = f.model->messages();
    ASSERT_TRUE(f.lastAssistant());
    EXPECT_EQ(f.lastAssistant()->text, "The QoE finds ");
    EXPECT_TRUE(f.lastAssistant()->wasStopped);
    EXPECT_FALSE(f.lastAssistant()->isFinal);
    EXPECT_TRUE(f.model->turnWasStopped());
    EXPECT_FALSE(f.store.pendingTurn(kDeal));
    ASSERT_EQ(f.store.abandonedTurns(kDeal).size(), 1);
    EXPECT_EQ(f.store.abandonedTurns(kDeal).first().clientTurnId, clientTurnId);

    f.routes().releaseSubmits();
    // The condition is never true, so this runs the event loop for the full wait and gives the
    // late answer time to arrive. A check straight after the release would pass without proving
    // anything.
    spinUntil([&] { return false; }, 100);
    EXPECT_EQ(f.model->messages(), after);
    // The stop itself settled the turn, and the late answer must not settle it a second time.
    EXPECT_EQ(f.settled, 1);
}

// A 429 ends the turn with an error and keeps both the text and the client turn id for a retry.
// Reusing the id lets the server see the second submit as the same turn. The pending record is
// cleared, as a refused turn has no outcome to recover.
TEST(ConversationModel, ABusyWorkspaceOffersARetryUnderTheSameClientTurnId)
{
    ConversationFixture f;
    test::run(f.model->restoreLastConversation());
    f.routes().enqueueSubmit({ScriptedResponse::error(429, "slow down"), false, false});
    test::run(f.ask(QStringLiteral("Capex trend?")));
    EXPECT_EQ(f.model->errorMessage(), kBusy);
    EXPECT_EQ(f.model->retryText(), "Capex trend?");
    EXPECT_FALSE(f.model->retryIdWentOut());
    EXPECT_EQ(f.model->followUpAction(), ConversationModel::FollowUpAction::retry);
    const QString firstId = f.lastSubmit().value("client_turn_id").toString();
    EXPECT_EQ(f.model->retryClientTurnId(), firstId);
    EXPECT_EQ(f.store.pendingTurn(kDeal), std::nullopt);

    test::run(f.model->retryTurn());
    EXPECT_EQ(f.lastSubmit().value("client_turn_id").toString(), firstId);
    EXPECT_EQ(f.model->errorMessage(), std::nullopt);
    EXPECT_EQ(f.model->messages().last().text, ConversationRoutes::sampleAnswer());
    // A retry appends no second question.
    EXPECT_EQ(std::count_if(f.model->messages().begin(), f.model->messages().end(),
                            [](const ChatMessage &m) { return m.text == "Capex trend?"; }),
              1);
}

// The 401 ends the session, and that destroys the model while its own turn is still unwinding. The
// coroutine must not use the model after that point, which the extra wait gives it time to do.
TEST(ConversationModel, AnUnauthorizedSubmitEndsTheSessionWithoutTouchingTheReleasedModel)
{
    ConversationFixture f;
    test::run(f.model->restoreLastConversation());
    // No streamed answer: a result from the stream would settle the question whatever the
    // submit then says.
    f.routes().enqueueSubmit({ScriptedResponse::error(401, "expired"), false, false});
    QCoro::Task<void> turn = f.ask(QStringLiteral("Net working capital?"));
    ASSERT_TRUE(spinUntil([&] { return f.sessionsEnded > 0; }));
    spinUntil([&] { return false; }, 100);
    // The fixture's pointer turns null when the model is destroyed, so this checks the release
    // itself.
    EXPECT_FALSE(f.model);
    EXPECT_EQ(f.auth->state(), AuthModel::State::failed(kSessionExpired));
    // The record stays: the next session may still learn the turn's outcome.
    EXPECT_TRUE(f.store.pendingTurn(kDeal));
}

// The session id from a create request may be adopted only while its turn is still the current
// one. The gate holds the answer back until the turn is stopped and another conversation is open;
// s-late must then neither replace the session nor lead to a submit.
TEST(ConversationModel, ACreationThatAnswersAfterTheTurnStoppedDoesNotRepointTheConversation)
{
    ConversationFixture f;
    f.model->startNewConversation();
    auto gate = std::make_shared<standin::ResponseGate>();
    ScriptedResponse created = ScriptedResponse::json(200, R"({"success":true,"session_id":"s-late"})");
    created.gate = gate;
    f.server.enqueue("POST", "/api/adk/conversations/d-northwind/new", created);
    QCoro::Task<void> turn = f.ask(QStringLiteral("Anything new?"));
    ASSERT_TRUE(spinUntil([&] { return !f.requests("/new").isEmpty(); }));
    f.model->stopTurn();
    test::run(f.model->openConversation(kSession));
    gate->open();
    spinUntil([&] { return false; }, 100);
    EXPECT_EQ(f.model->sessionId(), kSession);
    EXPECT_TRUE(f.requests("/message/sync").isEmpty());
}

TEST(ConversationModel, TheWebToggleTravelsWithTheQuestionAndFollowsTheWorkspace)
{
    ConversationFixture f;
    test::run(f.model->restoreLastConversation());
    // Availability has no value until the workspace's settings have been read, so the toggle can't
    // be judged before this.
    ASSERT_TRUE(spinUntil([&] { return f.model->webAvailable().has_value(); }));
    EXPECT_EQ(f.model->webAvailable(), true);
    EXPECT_FALSE(f.model->webEnabled());
    f.model->setWebEnabled(true);
    EXPECT_TRUE(f.model->webEnabled());
    // The workspace withdraws web search while the question runs: the note, and the toggle off.
    f.routes().setSettings(kSession, false, false);
    test::run(f.ask(QStringLiteral("Peers' multiples?")));
    EXPECT_EQ(f.lastSubmit().value("web_tools_enabled"), QJsonValue(true));
    ASSERT_TRUE(spinUntil([&] { return f.model->webNote().has_value(); }));
    EXPECT_EQ(f.model->webNote(), kWebUnavailable);
    EXPECT_FALSE(f.model->webEnabled());
    EXPECT_EQ(f.model->webChoice(), std::nullopt);
    // With web search unavailable, switching it on has no effect.
    f.model->setWebEnabled(true);
    EXPECT_FALSE(f.model->webEnabled());
}

// Cancelling has two forms here. A cancelled restore leaves hasLoadedHistory false, so the next
// restore does the work again. Cancelling the conversation's work during a turn drops the answer
// without settling the turn or touching the transcript.
TEST(ConversationModel, CancelledWorkIsDroppedAndACancelledRestoreIsTriedAgain)
{
    ConversationFixture f;
    CancellationToken pane;
    QCoro::Task<void> first = f.model->restoreLastConversation(pane);
    pane.cancel();
    ASSERT_TRUE(spinUntil([&] { return !f.model->isLoadingHistory(); }));
    EXPECT_FALSE(f.model->hasLoadedHistory());
    EXPECT_TRUE(f.model->messages().isEmpty());
    test::run(f.model->restoreLastConversation());
    EXPECT_TRUE(f.model->hasLoadedHistory());

    f.routes().setHoldSubmits(true);
    QCoro::Task<void> turn = f.ask(QStringLiteral("Still there?"));
    ASSERT_TRUE(spinUntil([&] { return !f.requests("/message/sync").isEmpty(); }));
    const QList<ChatMessage> before = f.model->messages();
    f.model->cancelConversationWork();
    f.routes().releaseSubmits();
    spinUntil([&] { return false; }, 100);
    // The owner's reset leaves the flags and transcript; the late answer changes nothing.
    EXPECT_TRUE(f.model->isSending());
    EXPECT_EQ(f.model->messages(), before);
    EXPECT_EQ(f.settled, 0);
}

TEST(ConversationModel, AFailedRestoreEndsForGoodAndAFailedOpenShowsItsBanner)
{
    ConversationFixture f;
    const QString list = "/api/adk/conversations/" + kDeal;
    // One failure is scripted, so a second list request would succeed. The count of one below
    // therefore shows that the later restore sent nothing, because a failed restore still counts
    // as loaded.
    f.server.enqueue("GET", list, ScriptedResponse::error(500, "down"));
    test::run(f.model->restoreLastConversation());
    EXPECT_TRUE(f.model->hasLoadedHistory());
    EXPECT_FALSE(f.model->isLoadingHistory());
    EXPECT_EQ(f.model->errorMessage(), std::nullopt);
    EXPECT_TRUE(f.model->showsEmptyState());
    test::run(f.model->restoreLastConversation());
    EXPECT_EQ(f.server.requestsTo(list).size(), 1);

    const QString detail = "/api/adk/conversations/" + kDeal + "/" + kSession;
    f.server.enqueue("GET", detail, ScriptedResponse::error(503, "busy"));
    test::run(f.model->openConversation(kSession));
    EXPECT_EQ(f.model->errorMessage(), kOpenFailed);
    // The conversation is selected before its history arrives, so a failed load leaves the id set
    // and the same conversation can be opened again.
    EXPECT_EQ(f.model->sessionId(), kSession);
    EXPECT_TRUE(f.model->messages().isEmpty());
    EXPECT_FALSE(f.model->showsEmptyState());
    // The same conversation, still empty, loads again.
    test::run(f.model->openConversation(kSession));
    EXPECT_EQ(f.model->errorMessage(), std::nullopt);
    EXPECT_EQ(f.model->messages().size(), 2);
    // Once the messages are there, opening the same conversation sends nothing: the two requests
    // are the failed load and its repeat.
    test::run(f.model->openConversation(kSession));
    EXPECT_EQ(f.server.requestsTo(detail).size(), 2);
}

TEST(ConversationModel, TranscriptRules)
{
    // The turns are deliberately out of order, and the transcript keeps the order given. A missing
    // or null answer yields no assistant entry; the third turn, with a blank answer and one list
    // item, does yield one.
    ConversationTurn t1{3, "Q3", std::nullopt, "", std::nullopt, std::nullopt, std::nullopt};
    ConversationTurn t2{1, "Q1", QString(), "", std::nullopt, std::nullopt, std::nullopt};
    ConversationTurn t3{2, "Q2", QStringLiteral("  "), "", std::nullopt, std::nullopt, QList<QString>{"s"}};
    ConversationDetail detail;
    detail.messages = {t1, t2, t3};
    QStringList ids;
    for (const ChatMessage &m : ConversationModel::historyTranscript(detail))
        ids.append(m.id);
    EXPECT_EQ(ids, (QStringList{"history-user-3", "history-user-1", "history-user-2", "history-assistant-2"}));

    const auto user = [](const QString &text) { return ChatMessage{"u", ChatMessage::Role::user, text}; };
    const auto reply = ChatMessage{"a", ChatMessage::Role::assistant, "A"};
    // The first user message decides the title. A blank one gives the fixed title and does not
    // fall through to the later question, and without a user message there is no title at all.
    EXPECT_EQ(ConversationModel::titleOf({reply, user(" \n\t"), user("Later")}), "Untitled conversation");
    EXPECT_EQ(ConversationModel::titleOf({user("  Revenue \n\n by   segment ")}), "Revenue by segment");
    EXPECT_EQ(ConversationModel::titleOf({reply}), std::nullopt);

    // The last question in the server's history must match and have a reply. Spaces around it are
    // ignored, so " Q2 " matches "Q2\n", but case counts.
    EXPECT_TRUE(ConversationModel::historyAnswersQuestion(" Q2 ", {user("Q1"), reply, user("Q2\n"), reply},
                                                          {user("Q1"), reply, user("Q2")}));
    EXPECT_FALSE(ConversationModel::historyAnswersQuestion("q2", {user("Q1"), reply, user("Q2"), reply}, {}));
    EXPECT_FALSE(ConversationModel::historyAnswersQuestion("Q2", {user("Q1"), reply, user("Q2")}, {}));
    // Q1 is answered here, but the history has one question where the known transcript has two, so
    // it is behind and can't answer the latest turn.
    EXPECT_FALSE(ConversationModel::historyAnswersQuestion("Q1", {user("Q1"), reply},
                                                           {user("Q1"), reply, user("Q2")}));
}

} // namespace
} // namespace mvk
