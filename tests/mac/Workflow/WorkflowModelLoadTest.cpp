// The load discipline the plan, gate board and risk register models share, run once per
// model against the stand-in: one request for two loads, a reset that drops the late
// answer, and the end of the session on a missing or refused token.
#include "fixtures/PerDealModelFixture.h"
#include "MarviskMac/Workflow/DealPlanModel.h"
#include "MarviskMac/Workflow/GateBoardModel.h"
#include "MarviskMac/Workflow/RiskRegisterModel.h"
#include "support/TestSupport.h"

namespace mvk {
namespace {

using standin::ScriptedResponse;

struct PlanTraits
{
    using Model = DealPlanModel;
    static QString path() { return QStringLiteral("/api/deals/d-harbor/actions"); }
    static QCoro::Task<void> load(Model &m) { return m.loadPlan(); }
    static void reset(Model &m) { m.resetPlan(); }
    static bool holdsData(const Model &m) { return !m.actions().isEmpty() || !m.milestones().isEmpty(); }
};

struct GatesTraits
{
    using Model = GateBoardModel;
    static QString path() { return QStringLiteral("/api/deals/d-harbor/cockpit/gates"); }
    static QCoro::Task<void> load(Model &m) { return m.loadGates(); }
    static void reset(Model &m) { m.resetGates(); }
    static bool holdsData(const Model &m) { return !m.gates().isEmpty(); }
};

struct RisksTraits
{
    using Model = RiskRegisterModel;
    static QString path() { return QStringLiteral("/api/deals/d-harbor/risks"); }
    static QCoro::Task<void> load(Model &m) { return m.loadRiskRegister(); }
    static void reset(Model &m) { m.resetRiskRegister(); }
    static bool holdsData(const Model &m) { return !m.rows().isEmpty(); }
};

template <typename Traits> struct WorkflowModelLoad : ::testing::Test
{
    using Model = typename Traits::Model;
    test::PerDealModelFixture<Model> f;
    Model *model = &f.makeModel();
};

using Models = ::testing::Types<PlanTraits, GatesTraits, RisksTraits>;
TYPED_TEST_SUITE(WorkflowModelLoad, Models);

TYPED_TEST(WorkflowModelLoad, TwoLoadsSendOneRequestAndBothReturnWithTheAnswer)
{
    auto &f = this->f;
    QCoro::Task<void> first = TypeParam::load(*this->model);
    QCoro::Task<void> second = TypeParam::load(*this->model);
    EXPECT_TRUE(this->model->isLoading());
    test::run(std::move(second));
    // The joined call returned when the one load ended, so its answer is in.
    EXPECT_TRUE(this->model->hasLoaded());
    EXPECT_TRUE(TypeParam::holdsData(*this->model));
    test::run(std::move(first));
    EXPECT_EQ(f.requestCount(TypeParam::path()), 1);
    EXPECT_FALSE(this->model->isLoading());

    // A later call loads again.
    test::run(TypeParam::load(*this->model));
    EXPECT_EQ(f.requestCount(TypeParam::path()), 2);
}

TYPED_TEST(WorkflowModelLoad, AResetDuringALoadDropsTheLateAnswer)
{
    QCoro::Task<void> load = TypeParam::load(*this->model);
    ASSERT_TRUE(this->model->isLoading());
    TypeParam::reset(*this->model);
    EXPECT_FALSE(this->model->isLoading());
    test::run(std::move(load));
    EXPECT_FALSE(this->model->hasLoaded());
    EXPECT_FALSE(TypeParam::holdsData(*this->model));
    EXPECT_FALSE(this->model->isLoading());

    // The next load starts afresh.
    test::run(TypeParam::load(*this->model));
    EXPECT_TRUE(this->model->hasLoaded());
}

TYPED_TEST(WorkflowModelLoad, ARefusedTokenSignsOutThenRunsTheHookThenShowsTheExpiredText)
{
    auto &f = this->f;
    test::run(TypeParam::load(*this->model));
    ASSERT_TRUE(TypeParam::holdsData(*this->model));

    bool signedOutBeforeHook = false;
    bool stateSetBeforeHook = true;
    f.auth->setOnSessionEnded([&] {
        ++f.sessionsEnded;
        signedOutBeforeHook = !f.authService->isAuthenticated();
        stateSetBeforeHook = f.auth->state() == AuthModel::State::failed(AuthModel::kSessionExpired);
        this->model->resetForSessionEnd();
    });
    f.server.enqueue("GET", TypeParam::path(), ScriptedResponse::error(401, QStringLiteral("expired")));
    f.server.clearRequests();
    test::run(TypeParam::load(*this->model));
    EXPECT_EQ(f.sessionsEnded, 1);
    EXPECT_TRUE(signedOutBeforeHook);
    EXPECT_FALSE(stateSetBeforeHook);
    EXPECT_EQ(f.auth->state(), AuthModel::State::failed(AuthModel::kSessionExpired));
    // The hook reset the model; the load wrote no failure of its own and asked nothing more.
    EXPECT_FALSE(this->model->hasLoaded());
    EXPECT_FALSE(this->model->hasErrorMessage());
    EXPECT_EQ(f.server.requests().size(), 1);

    // With no token held the load ends the session without a request.
    f.server.clearRequests();
    test::run(TypeParam::load(*this->model));
    EXPECT_EQ(f.sessionsEnded, 2);
    EXPECT_TRUE(f.server.requests().isEmpty());
    EXPECT_FALSE(this->model->isLoading());
}

} // namespace
} // namespace mvk

namespace mvk {
namespace {

// Unlike approvals and documents, a gate or risk load leaves the last failure on screen
// until its own answer arrives; an equal answer is no change.
TEST(WorkflowModelLoadMessages, GateAndRiskLoadsKeepTheLastFailureUntilTheirAnswer)
{
    test::PerDealModelFixture<GateBoardModel> g;
    GateBoardModel &gates = g.makeModel();
    g.server.enqueue("GET", GatesTraits::path(), standin::ScriptedResponse::error(500, QStringLiteral("down")));
    test::run(gates.loadGates());
    ASSERT_EQ(gates.errorMessage(), "Couldn't load gates.");
    QCoro::Task<void> reload = gates.loadGates();
    EXPECT_TRUE(gates.isLoading());
    EXPECT_EQ(gates.errorMessage(), "Couldn't load gates.");
    test::run(std::move(reload));
    EXPECT_FALSE(gates.errorMessage());

    test::PerDealModelFixture<RiskRegisterModel> r;
    RiskRegisterModel &risks = r.makeModel();
    r.server.enqueue("GET", RisksTraits::path(), standin::ScriptedResponse::error(500, QStringLiteral("down")));
    test::run(risks.loadRiskRegister());
    ASSERT_EQ(risks.errorMessage(), "Couldn't load the risk register.");
    QCoro::Task<void> again = risks.loadRiskRegister();
    EXPECT_EQ(risks.errorMessage(), "Couldn't load the risk register.");
    test::run(std::move(again));
    EXPECT_FALSE(risks.errorMessage());

    int rowNotices = 0;
    int boardNotices = 0;
    QObject::connect(&risks, &RiskRegisterModel::rowsChanged, [&] { ++rowNotices; });
    QObject::connect(&gates, &GateBoardModel::gatesChanged, [&] { ++boardNotices; });
    test::run(risks.loadRiskRegister());
    test::run(gates.loadGates());
    EXPECT_EQ(rowNotices, 0);
    EXPECT_EQ(boardNotices, 0);
}

} // namespace
} // namespace mvk
