// The valuation, saved-scenario and memo models and panels as the App layer wires them:
// the per-deal rows, the Refresh conditions, the end of a session, the panel-view table and
// the deliverables panel's memo row following the memo model.
#include "MarviskMac/App/PanelViewTable.h"
#include "MarviskMac/Documents/DeliverablesPanel.h"
#include "MarviskMac/Shell/DealsModel.h"
#include "MarviskMac/Valuation/DCFPanel.h"
#include "MarviskMac/Valuation/LBOPanel.h"
#include "MarviskMac/Valuation/MemoModel.h"
#include "MarviskMac/Valuation/MemoPanel.h"
#include "MarviskMac/Valuation/ScenariosModel.h"
#include "MarviskMac/Valuation/ScenariosPanel.h"
#include "MarviskMac/Valuation/ValuationModels.h"
#include "fixtures/ShellFixture.h"
#include "support/TestSupport.h"

#include <QLabel>

#include <memory>

namespace mvk {
namespace {

bool showsLabel(const QWidget *root, const QString &text)
{
    for (const QLabel *label : root->findChildren<QLabel *>())
        if (label->text() == text)
            return true;
    return false;
}

TEST(ValuationWiring, RowsRefreshSessionEndAndPanels)
{
    test::ShellFixture f;
    MacAppModel &app = f.makeApp();
    f.storeValidToken();
    test::run(app.start());
    const QString deal = app.deals()->selectedDealID().value_or(QString());
    ASSERT_FALSE(deal.isEmpty());
    const QString dcfPath = QStringLiteral("/api/valuations/") + deal + QStringLiteral("/dcf");
    const QString memoPath = QStringLiteral("/api/deals/") + deal + QStringLiteral("/investment-memo/latest");

    auto *dcf = dynamic_cast<DCFValuationModel *>(app.selectedDealModel(PerDealRow::dcf));
    auto *lbo = dynamic_cast<LBOResultModel *>(app.selectedDealModel(PerDealRow::lbo));
    auto *scenarios = qobject_cast<ScenariosModel *>(app.selectedDealModel(PerDealRow::scenarios));
    auto *memo = qobject_cast<MemoModel *>(app.perDealModel(PerDealRow::memo, deal));
    ASSERT_TRUE(dcf && lbo && scenarios && memo);
    EXPECT_EQ(dcf->kind(), ValuationKind::dcf);
    EXPECT_EQ(lbo->kind(), ValuationKind::lbo);

    // Refresh leaves unloaded models alone; a memo that failed counts as loaded before.
    test::run(app.refreshLoadedPanels());
    EXPECT_TRUE(f.server.requestsTo(dcfPath).isEmpty());
    EXPECT_TRUE(f.server.requestsTo(memoPath).isEmpty());
    test::run(dcf->load());
    f.server.setResponse("GET", memoPath, standin::ScriptedResponse::json(500, "{}"));
    test::run(memo->load());
    EXPECT_FALSE(memo->hasLoaded());
    test::run(app.refreshLoadedPanels());
    EXPECT_EQ(f.server.requestsTo(dcfPath).size(), 2);
    EXPECT_EQ(f.server.requestsTo(memoPath).size(), 2);
    f.server.clearScripts();
    f.server.clearRequests(); // the sample memo is being written on the first ask again

    const PanelViewTable table = standardPanelViews();
    for (const auto &[view, name] : {std::pair{PanelView::dcf, "dcf-panel"}, std::pair{PanelView::lbo, "lbo-panel"},
                                     std::pair{PanelView::scenarios, "scenarios-panel"},
                                     std::pair{PanelView::memo, "memo-panel"}}) {
        std::unique_ptr<QWidget> panel(table.make(view, app, deal));
        ASSERT_NE(panel, nullptr) << name;
        EXPECT_EQ(panel->objectName(), QString::fromUtf8(name));
    }

    // The deliverables panel's memo row follows the memo model.
    std::unique_ptr<QWidget> deliverables(table.make(PanelView::deliverables, app, deal));
    ASSERT_NE(qobject_cast<DeliverablesPanel *>(deliverables.get()), nullptr);
    test::run(memo->load());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(showsLabel(deliverables.get(), QStringLiteral("Being written")));
    test::run(memo->load());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(showsLabel(deliverables.get(), QStringLiteral("Ready")));

    // The end of a session resets them all.
    app.auth()->signOut();
    EXPECT_TRUE(dcf->isNotLoaded());
    EXPECT_FALSE(memo->hasLoaded());
    EXPECT_FALSE(memo->memo());
}

} // namespace
} // namespace mvk
