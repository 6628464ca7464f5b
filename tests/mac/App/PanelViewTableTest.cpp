/*
 * Drives a signed-in workspace window through a deal's conversation and a series of cited sources,
 * and checks after each step that the window comes to rest. Selecting the deal brings up the
 * conversation pane, opening a source through the panel model brings up the source panel, and the
 * cited-page model then works on the page. Each step waits for its own result before the quiet
 * check, because work still under way would count as layout or paint.
 */
#include "MarviskKit/Coding/JSONCoding.h"
#include "MarviskKit/Transport/SSEClient.h"
#include "MarviskMac/Answers/AnswerMarkdownView.h"
#include "MarviskMac/Answers/ConversationPane.h"
#include "MarviskMac/Answers/SourcePanel.h"
#include "MarviskMac/App/PanelViewTable.h"
#include "MarviskMac/App/PerDealRegistry.h"
#include "MarviskMac/Citations/CitedPageModel.h"
#include "MarviskMac/Shell/DealsModel.h"
#include "MarviskMac/Shell/PanelModel.h"
#include "MarviskMac/Workspace/SidebarView.h"
#include "MarviskMac/Workspace/WorkspaceView.h"
#include "fixtures/ShellFixture.h"
#include "standin/ConversationRoutes.h"
#include "support/QuietCheck.h"
#include "support/TestSupport.h"

#include <QJsonDocument>

namespace mvk {
namespace {

// Once the answers are rendered, the transcript's scroll has ended, no sidebar spinner turns
// and the window's geometry is unchanged over a pass, the window lays out and paints nothing
// more.
void expectQuiet(QWidget &window, const char *step)
{
    // Geometries from the previous pass. The list starts empty, so the first pass can't match and
    // at least two passes are needed.
    QList<QRect> before;
    test::spinUntil([&] {
        // Flushes each answer view on every pass, so that text still waiting to be rendered
        // doesn't change the layout after the counting has begun.
        for (AnswerMarkdownView *view : window.findChildren<AnswerMarkdownView *>())
            view->flush();
        auto *pane = window.findChild<ConversationPane *>();
        auto *deals = window.findChild<SidebarDealList *>();
        QList<QRect> now;
        for (const QWidget *widget : window.findChildren<QWidget *>())
            now.append(widget->geometry());
        // The exchange comes first in the condition, so this pass's geometries are stored even
        // while the pane scrolls or a spinner turns. A widget added or removed changes the list's
        // length and so also counts as a change.
        return std::exchange(before, now) == now && !(pane && pane->isScrolling())
               && !(deals && deals->isAnimatingSpinners());
    });
    const test::QuietCounts counts = test::countAfterSettling(&window);
    EXPECT_TRUE(counts.isQuiet()) << step << ": " << counts.describe().toStdString();
}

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
    workspace.show();
    app.deals()->setSelectedDealID(QStringLiteral("d-harbor"));
    ASSERT_TRUE(test::spinUntil([&] { return workspace.findChild<ConversationPane *>() != nullptr; }));
    ConversationModelBase *conversation = app.conversationModel(QStringLiteral("d-harbor"));
    ASSERT_TRUE(conversation);
    ASSERT_TRUE(test::spinUntil([&] { return conversation->hasLoadedHistory(); }));
    expectQuiet(workspace, "the deal's conversation restored");

    // A source opened from the pane opens the source panel over the panel model's selection.
    AgentRuntimeCitation citation;
    // Only a number and a file name are set: the panel must show a block even for a citation with
    // no excerpt.
    citation.number = 1;
    citation.fileName = QStringLiteral("Q3.pdf");
    app.panel()->openSource(SourceSelection{{citation}}, std::nullopt);
    ASSERT_TRUE(test::spinUntil([&] { return workspace.findChild<SourcePanel *>() != nullptr; }));
    const auto blocks = workspace.findChild<SourcePanel *>()->shownBlocks();
    ASSERT_EQ(blocks.size(), 1);
    EXPECT_EQ(blocks.first().name, QStringLiteral("Q3.pdf"));
    expectQuiet(workspace, "a source without excerpt open");

    // Each sample citation of the answer, at the two window widths of the demo.
    const auto citations = decode<QList<AgentRuntimeCitation>>(
        QJsonDocument(standin::ConversationRoutes::sampleCitations()).toJson(QJsonDocument::Compact));
    for (const int width : {1180, 800}) {
        workspace.resize(width, 760);
        for (const AgentRuntimeCitation &sample : citations) {
            app.panel()->openSource(SourceSelection{{sample}}, std::nullopt);
            // The panel is looked up anew on each poll and may be absent. The excerpt tells this
            // sample's block from the one shown for the sample before.
            ASSERT_TRUE(test::spinUntil([&] {
                auto *panel = workspace.findChild<SourcePanel *>();
                return panel && panel->shownBlocks().size() == 1 && panel->shownBlocks().first().excerpt == sample.excerpt
                       && panel->isVisible();
            }));
            // The cited page resolved and loaded (or refused) first.
            auto *page = qobject_cast<CitedPageModel *>(app.citedPage());
            ASSERT_TRUE(page);
            ASSERT_TRUE(test::spinUntil([&] {
                const CitedPageState::Kind kind = page->state().kind();
                return kind != CitedPageState::Kind::resolving && kind != CitedPageState::Kind::loadingFile;
            }));
            // Each sample must carry a number, since it is dereferenced for the label, such as
            // "citation [1] at 800".
            expectQuiet(workspace, qPrintable(QStringLiteral("citation [%1] at %2").arg(*sample.number).arg(width)));
        }
    }
}

} // namespace
} // namespace mvk
