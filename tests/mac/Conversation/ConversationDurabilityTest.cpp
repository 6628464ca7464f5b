#include "mac/Conversation/ConversationFixture.h"

#include <QProcess>

namespace mvk {
namespace {

using standin::ConversationRoutes;
using standin::ScriptedResponse;
using test::kDeal;
using test::kSession;
using test::spinUntil;

TEST(ConversationDurability, AQuestionOfAKilledProcessIsResumedAtTheNextStartAndReachesItsAnswer)
{
    test::ConversationFixture f;
    // The submit is never answered, but the workspace finishes the turn.
    ScriptedResponse silent;
    silent.status = 0;
    f.routes().enqueueSubmit({silent, true, true});

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MARVISK_TEST_TOKEN"), f.validToken());
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral(MARVISK_BINARY_DIR "/tests/marvisk-conversation-child"),
                {f.server.baseUrl().toString(), f.defaults->path(), kDeal, QStringLiteral("Where is the EBITDA gap?")});
    ASSERT_TRUE(child.waitForStarted());
    // The kill must come after the submit has arrived. Watching for an early exit as well lets a
    // broken child fail at the next check instead of using up the 30 seconds.
    ASSERT_TRUE(spinUntil([&] { return !f.requests("/message/sync").isEmpty() || child.state() == QProcess::NotRunning; },
                          30000));
    ASSERT_EQ(child.state(), QProcess::Running);
    child.kill(); // SIGKILL: nothing of the child's teardown runs
    ASSERT_TRUE(child.waitForFinished());
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    const QString clientTurnId = f.lastSubmit().value("client_turn_id").toString();

    // The next start reads the settings file afresh.
    auto defaults = std::make_shared<UserDefaults>(f.defaults->path());
    PendingTurnStore store(QStringLiteral("local"), defaults);
    const std::optional<PendingTurn> pending = store.pendingTurn(kDeal);
    ASSERT_TRUE(pending);
    // The same id in the file and in the submit ties the stored turn to the question the server
    // received.
    EXPECT_EQ(pending->clientTurnId, clientTurnId);
    EXPECT_EQ(pending->sessionId, kSession);

    ConversationModel model(kDeal, f.api, f.sse, f.auth.get(), &store, f.manualTiming());
    test::run(model.restoreLastConversation());
    ASSERT_TRUE(spinUntil([&] { return !model.isSending(); }));
    EXPECT_EQ(model.errorMessage(), std::nullopt);
    ASSERT_FALSE(model.messages().isEmpty());
    EXPECT_EQ(model.messages().last().text, ConversationRoutes::sampleAnswer());
    EXPECT_EQ(model.messages()[model.messages().size() - 2].text, "Where is the EBITDA gap?");
    // A settled turn has to leave the store, or the next start would find it pending again.
    EXPECT_FALSE(store.pendingTurn(kDeal));
    EXPECT_FALSE(f.requests("/latest-turn").isEmpty());
}

} // namespace
} // namespace mvk
