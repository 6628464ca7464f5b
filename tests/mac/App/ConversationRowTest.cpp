#include "MarviskKit/Transport/SSEClient.h"
#include "MarviskMac/App/PerDealRegistry.h"
#include "MarviskMac/Conversation/ConversationModel.h"
#include "MarviskMac/Conversation/PendingTurnStore.h"
#include "fixtures/ShellFixture.h"
#include "standin/ConversationRoutes.h"
#include "support/TestSupport.h"

namespace mvk {
namespace {

const QString kDeal = QStringLiteral("d-northwind");

TEST(ConversationRow, TheRootModelsConversationsAskTheWorkspaceAndASessionEndClearsTheirRecords)
{
    test::ShellFixture shell;
    shell.storeValidToken();
    // A record for a deal this test never opens. It must be gone by the end too, so the clearing
    // can't be limited to deals in use.
    shell.defaults->setValue(QStringLiteral("mac.abandonedTurns.d-other"), QByteArray("[]"));
    auto environment = MacAppEnvironment::local(shell.server.baseUrl().toString());
    MacAppModel app(*environment, shell.api, shell.authService, std::make_shared<SSEClient>(), shell.defaults);
    registerStandardPerDealModels(app);
    test::run(app.start());
    ASSERT_TRUE(app.auth()->isSignedIn());

    auto *model = qobject_cast<ConversationModel *>(app.conversationModel(kDeal));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(app.conversationModel(kDeal), model);
    // Drops the requests made so far, so the list request found below was sent after this point.
    shell.server.clearRequests();
    model->setDraft(QStringLiteral("What changed in FY2023?"));
    test::run(model->sendDraft());
    EXPECT_EQ(model->messages().last().text, standin::ConversationRoutes::sampleAnswer());
    // A settled turn refreshes the deal's conversation list.
    EXPECT_TRUE(test::spinUntil([&] {
        return !shell.server.requestsTo(QStringLiteral("/api/adk/conversations/d-northwind")).isEmpty();
    }));

    // The store is the environment's: a record it writes is cleared, with every other
    // server's, when the session ends.
    PendingTurnStore local(environment->rawValue(), shell.defaults);
    local.savePendingTurn(PendingTurn{environment->rawValue(), kDeal, "s1", "mac-1", QDateTime::currentDateTimeUtc()});
    ASSERT_TRUE(app.turnRecords());
    app.auth()->signOut();
    for (const QString &key : shell.defaults->keys())
        EXPECT_FALSE(key.startsWith("mac.pendingTurn.") || key.startsWith("mac.abandonedTurns.")) << key.toStdString();
}

} // namespace
} // namespace mvk
