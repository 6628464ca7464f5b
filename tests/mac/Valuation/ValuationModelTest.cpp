// The DCF and LBO loader models against the stand-in server.
#include "MarviskMac/Valuation/ValuationModels.h"
#include "fixtures/PerDealModelFixture.h"
#include "support/TestSupport.h"

namespace mvk {
namespace {

using standin::ScriptedResponse;

// Both paths carry the deal id that the fixture passes to its models. With a different id the
// scripted responses and the request counts would miss the requests sent.
const QString kDCFPath = QStringLiteral("/api/valuations/d-northwind/dcf");
const QString kLBOPath = QStringLiteral("/api/valuations/d-northwind/lbo");

// Flattens a load state into one string, so that a single table can compare two models with
// different state types. Failed and withheld states add their text after a colon. The last line is
// what remains once those cases and nonePublished are ruled out.
template <typename State> QString describe(const State &state)
{
    if (const auto *f = state.failedCase())
        return QStringLiteral("failed: ") + f->text;
    if (const auto *w = state.withheldCase())
        return QStringLiteral("withheld: ") + w->text;
    if (state.isNonePublished())
        return QStringLiteral("nonePublished");
    return state.loaded() ? QStringLiteral("loaded") : QStringLiteral("notLoaded");
}

// Two models over one api and one session: the inherited model is the DCF, and lbo is added here.
// Being a member of the derived struct, lbo is destroyed before the base that holds the session it
// points to.
struct ValuationModels : ::testing::Test, test::PerDealModelFixture<DCFValuationModel>
{
    ValuationModels() : test::PerDealModelFixture<DCFValuationModel>(QStringLiteral("d-northwind"))
    {
        // The factories return raw pointers, and reset() takes ownership of them.
        model.reset(makeDCFValuationModel(dealId, api, auth.get()));
        lbo.reset(makeLBOResultModel(dealId, api, auth.get()));
    }
    std::unique_ptr<LBOResultModel> lbo;
};

// A load() made while another is in flight joins it, so both tasks finish on one request.
TEST_F(ValuationModels, TwoLoadsSendOneRequest)
{
    int states = 0;
    QObject::connect(model.get(), &ValuationModelBase::stateChanged, [&states] { ++states; });
    // A QCoro task starts running when it is called, not when it is awaited. The first load is
    // therefore already in flight when the second begins, and isLoading() is true before the event
    // loop has run.
    QCoro::Task<void> first = model->load();
    QCoro::Task<void> second = model->load();
    EXPECT_TRUE(model->isLoading());
    test::run(std::move(first));
    test::run(std::move(second));
    EXPECT_EQ(requestCount(kDCFPath), 1);
    EXPECT_FALSE(model->isLoading());
    ASSERT_NE(model->state().loaded(), nullptr);
    EXPECT_EQ(model->state().loaded()->run.runId, "dcf-run-2041");
    EXPECT_EQ(model->state().loaded()->enterpriseValue, GuardedFigure::value(1284.6e6));
    // stateChanged counts changes of the state itself. Raising and clearing isLoading() along the
    // way does not add to it.
    EXPECT_EQ(states, 1);
    EXPECT_EQ(server.requestsTo(kDCFPath).first().header("Authorization").left(7), "Bearer ");

    // The same run again: a second request, nothing to announce.
    test::run(model->refresh());
    EXPECT_EQ(requestCount(kDCFPath), 2);
    EXPECT_EQ(states, 1);

    test::run(lbo->load());
    ASSERT_NE(lbo->state().loaded(), nullptr);
    EXPECT_EQ(lbo->state().loaded()->tranches.size(), 2);
    EXPECT_EQ(lbo->kind(), ValuationKind::lbo);
}

// A refused or broken answer is sorted by status first, then by body. A 403 or 500 is a failure
// with fixed text; a 200 fails if it doesn't parse, and counts as nothing published if it parses
// but has no run id. A 409 is withheld unless its codes say that nothing is published, and an
// unreadable 409 body gives the general sentence.
TEST_F(ValuationModels, FailuresBecomeTheirStates)
{
    const struct
    {
        bool isLBO;
        int status;
        const char *body;
        const char *expected;
    } cases[] = {
        {false, 403, R"({"detail":"no"})", "failed: You don't have access to this deal's DCF valuation."},
        {true, 403, R"({"detail":"no"})", "failed: You don't have access to this deal's LBO model."},
        {false, 500, R"({"detail":"boom"})", "failed: Couldn't load the DCF valuation."},
        {true, 200, "{not json", "failed: Couldn't load the LBO model."},
        {false, 200, R"({"metadata":{}})", "nonePublished"},
        {false, 409, "<html>", "withheld: The DCF valuation is withheld for the current analysis."},
        {false, 409, R"({"detail":{"code":"current_run_artifact_missing"}})", "nonePublished"},
        {true, 409,
         R"({"detail":{"code":"artifact_ineligible","readiness":{"status":"unavailable","capabilities":{"returns":{"reason_code":"no_current_publication"}}}}})",
         "nonePublished"},
        // The DCF reads the "valuation" capability: another capability's code does not count.
        {false, 409,
         R"({"detail":{"code":"artifact_ineligible","readiness":{"status":"unavailable","capabilities":{"returns":{"reason_code":"no_current_publication"}}}}})",
         "withheld: The DCF valuation is withheld for the current analysis."},
        {true, 409, R"({"detail":{"code":"publication_mismatch","message":"Changed."}})",
         "withheld: The LBO model is withheld: Changed."},
    };
    // The cases share the two models, so each load() starts from the state that the case before
    // left behind. A settled state, failed or not, doesn't stop the next load() from asking again.
    for (const auto &c : cases) {
        server.setResponse("GET", c.isLBO ? kLBOPath : kDCFPath, ScriptedResponse::json(c.status, c.body));
        if (c.isLBO) {
            test::run(lbo->load());
            EXPECT_EQ(describe(lbo->state()), QString::fromUtf8(c.expected)) << c.body;
        } else {
            test::run(model->load());
            EXPECT_EQ(describe(model->state()), QString::fromUtf8(c.expected)) << c.body;
        }
    }
}

TEST_F(ValuationModels, ResetDropsTheLateAnswer)
{
    QCoro::Task<void> load = model->load();
    // The reset has to fall between starting the load and running it to its end, so that the
    // answer arrives for a session that is already over.
    model->resetForSessionEnd();
    EXPECT_TRUE(model->isNotLoaded());
    EXPECT_FALSE(model->isLoading());
    test::run(std::move(load));
    // The late answer has now been delivered, and it neither fills the state nor touches the
    // loading flag.
    EXPECT_TRUE(model->isNotLoaded());
    EXPECT_FALSE(model->isLoading());
    EXPECT_EQ(model->generation(), 1);
}

// A 401 is the session's failure, not the model's: the auth model takes the failed state, while
// the loader goes back to idle without an error of its own.
TEST_F(ValuationModels, UnauthorisedEndsTheSessionAndLeavesTheState)
{
    server.setResponse("GET", kLBOPath, ScriptedResponse::error(401, "expired"));
    test::run(lbo->load());
    EXPECT_TRUE(lbo->isNotLoaded());
    EXPECT_FALSE(lbo->isLoading());
    EXPECT_EQ(sessionsEnded, 1);
    EXPECT_EQ(auth->state(), AuthModel::State::failed(AuthModel::kSessionExpired));

    // Signed out: no token, nothing sent, the session ends again.
    test::run(model->load());
    EXPECT_EQ(requestCount(kDCFPath), 0);
    EXPECT_EQ(sessionsEnded, 2);
    EXPECT_TRUE(model->isNotLoaded());
}

} // namespace
} // namespace mvk
