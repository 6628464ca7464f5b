#include "CitedPageFixture.h"

#include "MarviskMac/Shell/DealsModel.h"
#include "MarviskMac/Shell/PanelModel.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace mvk;
using test::Kind;

namespace {

struct WiredApp : test::ShellFixture
{
    WiredApp()
    {
        storeValidToken();
        makeApp(); // the standard registration installs the cited-page model
        model = qobject_cast<CitedPageModel *>(app->citedPage());
        test::run(app->start());
    }
    CitedPageModel *model = nullptr;
};

} // namespace

// An opened source reaches the one model with the selected deal; the session's end
// clears it, empties its cache and deletes this run's exports.
TEST(CitedPageWiringTest, OpenedSourcesLoadAndTheSessionEndRemovesTheExports)
{
    WiredApp f;
    ASSERT_EQ(f.app->auth()->state().kind(), AuthModel::State::Kind::signedIn);
    ASSERT_TRUE(f.model);
    EXPECT_EQ(f.model->exportRoot(), citedExportRoot());

    f.app->deals()->setSelectedDealID(test::kDeal);
    f.app->panel()->openSource(SourceSelection{{test::citation(QStringLiteral("f-northwind-qoe"))}}, std::nullopt);
    EXPECT_EQ(f.model->dealId(), test::kDeal);
    ASSERT_TRUE(test::spinUntil([&] { return f.model->state().kind() == Kind::pdf; }));
    EXPECT_TRUE(f.model->state().pdf()->selection); // the sample page holds the passage

    // (Written directly: the shell's opener here is the desktop's.)
    exportCitedFile(f.model->state().pdf()->data, QStringLiteral("QoE.pdf"), f.model->exportRoot());
    ASSERT_TRUE(QFileInfo::exists(f.model->exportRoot()));

    f.app->auth()->signOut();
    EXPECT_EQ(f.model->state().kind(), Kind::idle);
    EXPECT_EQ(f.model->selection(), std::nullopt);
    EXPECT_TRUE(f.model->cache().keys().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(f.model->exportRoot()));
}

// A refused token on the way ends the session through the sign-in model.
TEST(CitedPageWiringTest, ARefusedTokenExpiresTheSession)
{
    WiredApp f;
    ASSERT_TRUE(f.model);
    f.server.enqueue("POST", QStringLiteral("/api/deals/d-northwind/citations/resolve"),
                     standin::ScriptedResponse::error(401, QStringLiteral("expired")));
    f.app->deals()->setSelectedDealID(test::kDeal);
    f.app->panel()->openSource(SourceSelection{{test::citation(QStringLiteral("f-northwind-qoe"))}}, std::nullopt);
    ASSERT_TRUE(test::spinUntil([&] { return f.app->auth()->state().kind() == AuthModel::State::Kind::failed; }));
    EXPECT_EQ(f.app->auth()->state().message(), QStringLiteral("Your session expired. Sign in again to continue."));
    EXPECT_EQ(f.model->state().kind(), Kind::idle);
}
