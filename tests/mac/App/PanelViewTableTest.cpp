#include "MarviskKit/Transport/SSEClient.h"
#include "MarviskMac/Answers/ConversationPane.h"
#include "MarviskMac/Answers/SourcePanel.h"
#include "MarviskMac/App/PanelViewTable.h"
#include "MarviskMac/App/PerDealRegistry.h"
#include "MarviskMac/Shell/DealsModel.h"
#include "MarviskMac/Shell/PanelModel.h"
#include "MarviskMac/Workspace/WorkspaceView.h"
#include "fixtures/ShellFixture.h"
#include "support/TestSupport.h"

namespace mvk {
namespace {

TEST(PanelViewTable, TheWorkspaceShowsTheDealsConversationPaneAndTheSourcePanel)
{
    test::ShellFixture shell;
    shell.storeValidToken();
    auto environment = MacAppEnvironment::local(shell.server.baseUrl().toString());
    MacAppModel app(*environment, shell.api, shell.authService, std::make_shared<SSEClient>(), shell.defaults);
    registerStandardPerDealModels(app);
    test::run(app.start());
    ASSERT_TRUE(app.auth()->isSignedIn());

    WorkspaceView workspace(&app, nullptr, [](const QString &) {});
    standardPanelViews().install(workspace, app);
    workspace.resize(1180, 760);
    app.deals()->setSelectedDealID(QStringLiteral("d-harbor"));
    ASSERT_TRUE(test::spinUntil([&] { return workspace.findChild<ConversationPane *>() != nullptr; }));

    // A source opened from the pane opens the source panel over the panel model's selection.
    AgentRuntimeCitation citation;
    citation.number = 1;
    citation.fileName = QStringLiteral("Q3.pdf");
    app.panel()->openSource(SourceSelection{{citation}}, std::nullopt);
    ASSERT_TRUE(test::spinUntil([&] { return workspace.findChild<SourcePanel *>() != nullptr; }));
    const auto blocks = workspace.findChild<SourcePanel *>()->shownBlocks();
    ASSERT_EQ(blocks.size(), 1);
    EXPECT_EQ(blocks.first().name, QStringLiteral("Q3.pdf"));
}

} // namespace
} // namespace mvk
