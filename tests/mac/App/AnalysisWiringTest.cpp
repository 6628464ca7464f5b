// The comparables and statements models and panels as the App layer wires them: the
// per-deal rows, the Refresh condition, the end of a session and the panel-view table.
#include "MarviskMac/Analysis/CompsModel.h"
#include "MarviskMac/Analysis/CompsPanel.h"
#include "MarviskMac/Analysis/StatementsModel.h"
#include "MarviskMac/Analysis/StatementsPanel.h"
#include "MarviskMac/App/PanelViewTable.h"
#include "MarviskMac/Shell/DealsModel.h"
#include "fixtures/ShellFixture.h"
#include "support/TestSupport.h"

#include <memory>

namespace mvk {
namespace {

TEST(AnalysisWiring, RowsRefreshSessionEndAndPanels)
{
    test::ShellFixture f;
    MacAppModel &app = f.makeApp();
    f.storeValidToken();
    test::run(app.start());
    const QString deal = app.deals()->selectedDealID().value_or(QString());
    ASSERT_FALSE(deal.isEmpty());
    const QString compsPath = QStringLiteral("/api/valuations/") + deal;
    const QString statementsPath = QStringLiteral("/api/financial/data/") + deal;

    auto *comps = qobject_cast<CompsModel *>(app.selectedDealModel(PerDealRow::comps));
    auto *statements = qobject_cast<StatementsModel *>(app.perDealModel(PerDealRow::statements, deal));
    ASSERT_NE(comps, nullptr);
    ASSERT_NE(statements, nullptr);
    EXPECT_EQ(comps->dealId(), deal);
    EXPECT_EQ(app.perDealModel(PerDealRow::comps, deal), comps);

    // Refresh skips models that were never loaded, and reloads them once they were.
    test::run(app.refreshLoadedPanels());
    EXPECT_TRUE(f.server.requestsTo(compsPath).isEmpty());
    EXPECT_TRUE(f.server.requestsTo(statementsPath).isEmpty());
    test::run(comps->load());
    test::run(statements->loadStatements());
    test::run(app.refreshLoadedPanels());
    EXPECT_EQ(f.server.requestsTo(compsPath).size(), 2);
    EXPECT_EQ(f.server.requestsTo(statementsPath).size(), 2);

    // The panel-view table shows each over the selected deal's model.
    const PanelViewTable table = standardPanelViews();
    std::unique_ptr<QWidget> compsView(table.make(PanelView::comps, app, deal));
    std::unique_ptr<QWidget> statementsView(table.make(PanelView::statements, app, deal));
    ASSERT_NE(qobject_cast<CompsPanel *>(compsView.get()), nullptr);
    EXPECT_EQ(static_cast<CompsPanel *>(compsView.get())->model(), comps);
    ASSERT_NE(qobject_cast<StatementsPanel *>(statementsView.get()), nullptr);
    EXPECT_EQ(static_cast<StatementsPanel *>(statementsView.get())->model(), statements);
    EXPECT_EQ(compsView->objectName(), "comps-panel");
    EXPECT_EQ(statementsView->objectName(), "statements-panel");

    // The end of a session resets and releases them.
    QPointer<CompsModel> weak(comps);
    app.auth()->signOut();
    EXPECT_TRUE(comps->isNotLoaded());
    EXPECT_TRUE(statements->isNotLoaded());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(app.perDealModels(PerDealRow::comps).isEmpty());
    EXPECT_TRUE(weak.isNull());
}

} // namespace
} // namespace mvk
