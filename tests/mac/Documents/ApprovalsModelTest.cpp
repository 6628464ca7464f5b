// The approvals model against the stand-in: one load for two calls, the step-by-step
// failures, the refused session, and notifications only on real changes.
#include "fixtures/PerDealModelFixture.h"
#include "MarviskMac/Documents/ApprovalsModel.h"
#include "support/TestSupport.h"


namespace mvk {
namespace {

using standin::SampleICPackage;
using standin::ScriptedResponse;

const QString kDeal = QStringLiteral("d-harbor");
const QString kPatches = QStringLiteral("/api/deals/d-harbor/patches");
const QString kPackage = QStringLiteral("/api/deals/d-harbor/ic-package/latest");

// The model is created in the constructor's body, after the base has set up the server and session
// it works with. The pointer is a shortcut to the model that makeModel returns.
struct ApprovalsFixture : test::PerDealModelFixture<ApprovalsModel>
{
    ApprovalsModel *approvals = nullptr;
    ApprovalsFixture() : PerDealModelFixture(kDeal) { approvals = &makeModel(); }

    void servePackage(const QString &status)
    {
        auto &packages = server.workspace().icPackages;
        // Older packages of this deal are removed first, so the latest one is certain to be the
        // one added here.
        packages.removeIf([](const SampleICPackage &p) { return p.dealId == kDeal; });
        packages.append(SampleICPackage{QStringLiteral("icp-h"), kDeal, 4, status, {}, QDateTime::currentDateTimeUtc(),
                                        {}, {}, {}});
    }
};

TEST(ApprovalsModel, TwoCallsShareOneLoadOfBothReads)
{
    ApprovalsFixture f;
    f.servePackage(QStringLiteral(" Draft "));
    // Both calls start running before either is awaited, so the second one finds a load already
    // under way.
    QCoro::Task<void> first = f.approvals->loadApprovals();
    QCoro::Task<void> second = f.approvals->loadApprovals();
    EXPECT_TRUE(f.approvals->isLoading());
    // The second call is awaited first to show that a caller who joins a load is also told of its
    // end.
    test::run(std::move(second));
    test::run(std::move(first));
    // One request each shows that the second call joined the load instead of starting its own.
    EXPECT_EQ(f.requestCount(kPatches), 1);
    EXPECT_EQ(f.requestCount(kPackage), 1);
    const auto request = f.server.requestsTo(kPatches).first();
    EXPECT_EQ(request.queryItem("limit"), "50");
    EXPECT_EQ(request.queryItem("status"), "pending_approval");

    EXPECT_FALSE(f.approvals->isLoading());
    EXPECT_TRUE(f.approvals->hasLoaded());
    EXPECT_TRUE(f.approvals->patches().isEmpty());
    // The status is compared without regard to case or surrounding spaces.
    ASSERT_TRUE(f.approvals->pendingPackage()); // " Draft " waits for a decision
    EXPECT_TRUE(f.approvals->hasPendingItems());
}

// The two reads fail separately. A failed patch read sets the error message and leaves the model
// not loaded, while a failed package read shows in the package state alone.
TEST(ApprovalsModel, AFailedPatchReadStillReadsThePackage)
{
    ApprovalsFixture f;
    f.server.enqueue("GET", kPatches, ScriptedResponse::error(500, QStringLiteral("boom")));
    test::run(f.approvals->loadApprovals());
    EXPECT_EQ(f.approvals->errorMessage(), QStringLiteral("Couldn't load approvals."));
    EXPECT_FALSE(f.approvals->hasLoaded());
    // Loaded with no value means that the read worked and the deal has no package, which differs
    // from both failed and not loaded.
    EXPECT_EQ(f.approvals->packageRead(), ApprovalsModel::PackageRead::loaded(std::nullopt));
    EXPECT_FALSE(f.approvals->hasPendingItems());

    // A failed package read after good patches: failed, and the patches stand.
    standin::SamplePatch patch{QStringLiteral("p1"), kDeal};
    patch.proposedAt = QDateTime::currentDateTimeUtc();
    f.server.workspace().patches.append(patch);
    f.server.enqueue("GET", kPackage, ScriptedResponse::error(503, QStringLiteral("down")));
    test::run(f.approvals->loadApprovals());
    EXPECT_EQ(f.approvals->errorMessage(), std::nullopt);
    EXPECT_EQ(f.approvals->patches().size(), 1);
    EXPECT_EQ(f.approvals->packageRead().kind, ApprovalsModel::PackageRead::Kind::failed);
    // The package is unknown after its failed read, so the one patch alone makes this true.
    EXPECT_TRUE(f.approvals->hasPendingItems());
}

TEST(ApprovalsModel, ARefusedOrMissingSessionEndsItWithoutThePackageRead)
{
    {
        ApprovalsFixture f;
        f.server.enqueue("GET", kPatches, ScriptedResponse::error(401, QStringLiteral("expired")));
        test::run(f.approvals->loadApprovals());
        EXPECT_EQ(f.sessionsEnded, 1);
        EXPECT_EQ(f.auth->state(), AuthModel::State::failed(AuthModel::kSessionExpired));
        // The patches are read first, so a 401 there stops the load before the package is asked
        // for.
        EXPECT_EQ(f.requestCount(kPackage), 0);
        // The session's end is reported through the auth state, so the approvals show no error of
        // their own.
        EXPECT_EQ(f.approvals->errorMessage(), std::nullopt);
        EXPECT_FALSE(f.approvals->isLoading());
    }
    {
        ApprovalsFixture f;
        test::run(f.authService->logout());
        test::run(f.approvals->loadApprovals());
        EXPECT_EQ(f.sessionsEnded, 1);
        // After logging out there is no session to send, so the load ends without reaching the
        // server.
        EXPECT_TRUE(f.server.requests().isEmpty());
    }
}

TEST(ApprovalsModel, EqualReloadsAreSilentAndADecisionIsAChange)
{
    ApprovalsFixture f;
    f.servePackage(QStringLiteral("draft"));
    test::run(f.approvals->loadApprovals());
    ASSERT_TRUE(f.approvals->hasPendingItems());

    int patches = 0, package = 0, pending = 0;
    // Connected after the first load, so the counters start from a settled state and count later
    // changes alone.
    QObject::connect(f.approvals, &ApprovalsModel::patchesChanged, [&] { ++patches; });
    QObject::connect(f.approvals, &ApprovalsModel::packageReadChanged, [&] { ++package; });
    QObject::connect(f.approvals, &ApprovalsModelBase::hasPendingItemsChanged, [&] { ++pending; });
    test::run(f.approvals->loadApprovals());
    // The reload returned equal data, so none of the three signals may fire; otherwise views would
    // be refreshed for nothing.
    EXPECT_EQ(patches + package + pending, 0);

    // A decided package no longer waits for anyone. The one edit changes both the package and the
    // pending flag, and each is announced once.
    f.server.workspace().icPackages.last().status = QStringLiteral("approved");
    test::run(f.approvals->loadApprovals());
    EXPECT_EQ(package, 1);
    EXPECT_EQ(pending, 1);
    EXPECT_FALSE(f.approvals->hasPendingItems());
    EXPECT_FALSE(f.approvals->pendingPackage());
}

// The first load fills the model, so the checks can tell that cancelling removes earlier results
// too and does not merely stop the new load.
TEST(ApprovalsModel, CancellingMidLoadClearsAtOnceAndDropsTheLateAnswer)
{
    ApprovalsFixture f;
    f.servePackage(QStringLiteral("draft"));
    test::run(f.approvals->loadApprovals());
    // Cancels from inside the server's signal, when the request has arrived but its answer has not
    // been handled. The checks run right after the call, so the reset cannot wait for the reply.
    QObject::connect(&f.server, &standin::StandinServer::requestReceived, f.approvals, [&f] {
        f.approvals->cancelApprovalsLoad();
        EXPECT_FALSE(f.approvals->isLoading());
        EXPECT_FALSE(f.approvals->hasLoaded());
        EXPECT_EQ(f.approvals->packageRead().kind, ApprovalsModel::PackageRead::Kind::notLoaded);
    });
    test::run(f.approvals->loadApprovals()); // the waiting caller returns
    // Checked again after the load has ended: an answer arriving late must not fill the model once
    // more.
    EXPECT_EQ(f.approvals->packageRead().kind, ApprovalsModel::PackageRead::Kind::notLoaded);
    EXPECT_FALSE(f.approvals->hasPendingItems());
    // The one package request belongs to the first load; the cancelled load stopped before making
    // its own.
    EXPECT_EQ(f.requestCount(kPackage), 1);
}

} // namespace
} // namespace mvk
