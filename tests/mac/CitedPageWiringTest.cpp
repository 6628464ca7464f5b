#include "CitedPageFixture.h"

#include "MarviskMac/Citations/CitedPageWiring.h"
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
        makeApp();
        model = installCitedPageModel(*app);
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
    EXPECT_EQ(f.app->citedPage(), f.model);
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
    f.server.enqueue("POST", QStringLiteral("/api/deals/d-northwind/citations/resolve"),
                     standin::ScriptedResponse::error(401, QStringLiteral("expired")));
    f.app->deals()->setSelectedDealID(test::kDeal);
    f.app->panel()->openSource(SourceSelection{{test::citation(QStringLiteral("f-northwind-qoe"))}}, std::nullopt);
    ASSERT_TRUE(test::spinUntil([&] { return f.app->auth()->state().kind() == AuthModel::State::Kind::failed; }));
    EXPECT_EQ(f.app->auth()->state().message(), QStringLiteral("Your session expired. Sign in again to continue."));
    EXPECT_EQ(f.model->state().kind(), Kind::idle);
}
