// The comparables and statements models against the stand-in server.
#include "MarviskMac/Analysis/CompsModel.h"
#include "MarviskMac/Analysis/StatementsModel.h"
#include "fixtures/PerDealModelFixture.h"
#include "support/TestSupport.h"


namespace mvk {
namespace {

using standin::ScriptedResponse;

const QString kDeal = QStringLiteral("d-northwind");
// Both paths contain the deal id that the fixture gives the model. Change them together with
// kDeal, or the scripted answers and request counts will refer to paths the model does not call.
const QString kCompsPath = QStringLiteral("/api/valuations/d-northwind");
const QString kStatementsPath = QStringLiteral("/api/financial/data/d-northwind");

// Joins a GoogleTest fixture with the per-deal support for either model. GoogleTest constructs a
// new fixture for each test, so no model state carries over from one test to the next.
template <typename Model> struct ModelFixture : ::testing::Test, test::PerDealModelFixture<Model>
{
    // The base class depends on the template parameter, so its members are found just through
    // "this->".
    ModelFixture() : test::PerDealModelFixture<Model>(kDeal) { this->makeModel(); }
    qsizetype requestsTo(const QString &path) const { return this->requestCount(path); }
};

using CompsFixture = ModelFixture<CompsModel>;
using StatementsFixture = ModelFixture<StatementsModel>;

// Flattens the state into one string so that a table row can hold its expected outcome. The
// prefixes keep a failure and a withheld answer apart even if their texts were equal, and a state
// matching none of the cases reads "notLoaded".
QString failureText(const CompsModel::State &state)
{
    if (const auto *f = std::get_if<CompsModel::State::Failed>(&state.value))
        return QStringLiteral("failed: ") + f->text;
    if (const auto *w = std::get_if<CompsModel::State::Withheld>(&state.value))
        return QStringLiteral("withheld: ") + w->text;
    if (std::holds_alternative<CompsModel::State::NonePublished>(state.value))
        return QStringLiteral("nonePublished");
    return state.loaded() ? QStringLiteral("loaded") : QStringLiteral("notLoaded");
}

// The statements model has its own State type, hence a second overload; the prefixes are the same,
// so both tables read alike.
QString failureText(const StatementsModel::State &state)
{
    if (const auto *f = std::get_if<StatementsModel::State::Failed>(&state.value))
        return QStringLiteral("failed: ") + f->text;
    if (const auto *w = std::get_if<StatementsModel::State::Withheld>(&state.value))
        return QStringLiteral("withheld: ") + w->text;
    if (std::holds_alternative<StatementsModel::State::NonePublished>(state.value))
        return QStringLiteral("nonePublished");
    return state.loaded() ? QStringLiteral("loaded") : QStringLiteral("notLoaded");
}

TEST_F(CompsFixture, TwoLoadsSendOneRequestAndAReloadAnother)
{
    int states = 0;
    QObject::connect(model.get(), &CompsModel::stateChanged, [&states] { ++states; });
    // A QCoro task starts running when it is called, not when it is awaited. Both loads are
    // therefore under way before either is waited for, and the second has to share the first one's
    // request.
    QCoro::Task<void> first = model->load();
    QCoro::Task<void> second = model->load();
    EXPECT_TRUE(model->isLoading());
    test::run(std::move(first));
    test::run(std::move(second));
    EXPECT_EQ(requestsTo(kCompsPath), 1);
    EXPECT_FALSE(model->isLoading());
    ASSERT_NE(model->state().loaded(), nullptr);
    EXPECT_EQ(model->state().loaded()->publication.publicationId, "pub-northwind-2025-03");
    // Two callers and one answer make one announcement; starting to load does not count as a state
    // change.
    EXPECT_EQ(states, 1);
    // Compares just the scheme, seven characters with the space, so the test does not depend on
    // the token.
    EXPECT_EQ(server.requestsTo(kCompsPath).first().header("Authorization").left(7), "Bearer ");

    // The same answer again: a second request, and no change to announce.
    test::run(model->refresh());
    EXPECT_EQ(requestsTo(kCompsPath), 2);
    EXPECT_EQ(states, 1);
    EXPECT_FALSE(model->isNotLoaded());
}

TEST_F(CompsFixture, FailuresBecomeTheirTexts)
{
    // A 409 means "none published" just when the readiness status is exactly "unavailable"; "
    // Unavailable" with its space and capital is withheld. A server message is shown with a full
    // stop added if it lacks one, so "Stale" becomes "Stale." while "Wait..." stays as it is. A
    // blank message or an unreadable body gives the general text. For 403 and 500 the server's
    // detail is not shown.
    const struct
    {
        int status;
        const char *body;
        const char *expected;
    } cases[] = {
        {403, R"({"detail":"no"})", "failed: You don't have access to this deal's comparables."},
        {500, R"({"detail":"boom"})", "failed: Couldn't load the comparables."},
        {200, "{not json", "failed: Couldn't load the comparables."},
        {409, R"({"detail":{"readiness":{"status":"unavailable"},"message":"Ignored"}})", "nonePublished"},
        {409, R"({"detail":{"readiness":{"status":" Unavailable"},"message":"Run again."}})",
         "withheld: The comparables are withheld: Run again."},
        {409, R"({"detail":{"message":"Stale"}})", "withheld: The comparables are withheld: Stale."},
        {409, R"({"detail":{"message":"  "}})", "withheld: The comparables are withheld for the current analysis."},
        {409, R"({"detail":"text"})", "withheld: The comparables are withheld for the current analysis."},
        {409, "<html>", "withheld: The comparables are withheld for the current analysis."},
        {200, R"({"publication_id":"p","readiness":{"eligibility_status":"blocked","reasons":[{"message":"Wait..."}]}})",
         "withheld: The comparables are withheld: Wait..."},
        {200, R"("just a string")", "nonePublished"},
    };
    // One model goes through the whole table, so each load must also replace the state the
    // previous row left behind.
    for (const auto &c : cases) {
        server.setResponse("GET", kCompsPath, ScriptedResponse::json(c.status, c.body));
        test::run(model->load());
        EXPECT_EQ(failureText(model->state()), QString::fromUtf8(c.expected)) << c.body;
    }
}

TEST_F(CompsFixture, ResetDropsTheLateAnswer)
{
    // The request is still in flight when reset runs, so the state and the loading flag must clear
    // at once, without waiting for it.
    QCoro::Task<void> load = model->load();
    model->reset();
    EXPECT_TRUE(model->isNotLoaded());
    EXPECT_FALSE(model->isLoading());
    // The old task is still run to its end, which is when the answer would be stored if reset had
    // not made it stale. This server's default answer loads successfully, so a leak would show.
    test::run(std::move(load));
    EXPECT_TRUE(model->isNotLoaded());
}

TEST_F(CompsFixture, UnauthorisedOrNoTokenEndsTheSession)
{
    // Loads first so that there is something to lose: the 401 must clear data already shown, not
    // just leave an empty model empty.
    test::run(model->load());
    ASSERT_FALSE(model->isNotLoaded());
    server.setResponse("GET", kCompsPath, ScriptedResponse::error(401, "expired"));
    test::run(model->load());
    EXPECT_EQ(sessionsEnded, 1);
    EXPECT_TRUE(model->isNotLoaded());
    EXPECT_FALSE(model->isLoading());
    EXPECT_EQ(auth->state(), AuthModel::State::failed(AuthModel::kSessionExpired));

    // Signed out now: no token, so nothing is sent.
    const qsizetype sent = requestsTo(kCompsPath);
    // The count is compared with the one taken before, which shows that the missing token is
    // noticed ahead of any request. The session end is reported again, bringing the total to 2.
    test::run(model->load());
    EXPECT_EQ(requestsTo(kCompsPath), sent);
    EXPECT_EQ(sessionsEnded, 2);
    EXPECT_TRUE(model->isNotLoaded());
}

TEST_F(StatementsFixture, LoadsAndMovesTheKindOnlyWhenTheSnapshotLacksIt)
{
    int kinds = 0;
    QObject::connect(model.get(), &StatementsModel::selectedKindChanged, [&kinds] { ++kinds; });
    // Choosing the kind that is already selected must not signal, so two calls count once.
    model->setSelectedKind(StatementKind::balanceSheet);
    model->setSelectedKind(StatementKind::balanceSheet);
    EXPECT_EQ(kinds, 1);
    QCoro::Task<void> first = model->loadStatements();
    // A refresh during a running load joins it instead of sending a second request.
    QCoro::Task<void> second = model->refresh();
    test::run(std::move(first));
    test::run(std::move(second));
    EXPECT_EQ(requestsTo(kStatementsPath), 1);
    ASSERT_NE(model->state().loaded(), nullptr);
    EXPECT_EQ(model->state().loaded()->statements.size(), 2);
    EXPECT_EQ(model->selectedKind(), StatementKind::balanceSheet);

    // The snapshot has no cash flow statement, so loading moves the choice to income. That makes
    // three signals in all: balance sheet, cash flow, and the move to income.
    model->setSelectedKind(StatementKind::cashFlow);
    test::run(model->loadStatements());
    EXPECT_EQ(model->selectedKind(), StatementKind::income);
    EXPECT_EQ(kinds, 3);

    // Reset keeps the kind.
    model->setSelectedKind(StatementKind::balanceSheet);
    model->reset();
    EXPECT_TRUE(model->isNotLoaded());
    EXPECT_EQ(model->selectedKind(), StatementKind::balanceSheet);
}

TEST_F(StatementsFixture, AnswersAndFailuresBecomeTheirStates)
{
    // Null data, a missing snapshot id and an id without statements all mean nothing is published,
    // but an answer lacking the "data" key is a failure. For a 409 the server's message takes
    // precedence over the text kept for its code. Codes are matched by case, so one with a capital
    // letter gets the general text.
    const struct
    {
        int status;
        const char *body;
        const char *expected;
    } cases[] = {
        {200, R"({"data":null})", "nonePublished"},
        {200, R"({"data":{"extraction_metadata":{}}})", "nonePublished"},
        {200, R"({"data":{"extraction_metadata":{"financial_snapshot_id":"s"}}})", "nonePublished"},
        {200, R"({"snapshot":{}})", "failed: Couldn't load the financial statements."},
        {403, "{}", "failed: You don't have access to this deal's financial statements."},
        {502, "{}", "failed: Couldn't load the financial statements."},
        {409, R"({"detail":{"code":"publication_mismatch","message":"Analysis moved on."}})",
         "withheld: Financial statements are withheld: Analysis moved on."},
        {409, R"({"detail":{"message":"Odd..."}})", "withheld: Financial statements are withheld: Odd..."},
        {409, R"({"detail":{"code":"publication_mismatch"}})",
         "withheld: Financial statements are withheld because the current analysis changed while they were "
         "loading. Refresh to use the current analysis."},
        {409, R"({"detail":{"code":"receipt_missing"}})",
         "withheld: Financial statements are withheld because the current financial publication could not be "
         "verified."},
        {409, R"({"detail":{"code":"Publication_missing"}})",
         "withheld: Financial statements are withheld for the current analysis."},
        {409, R"({"detail":"text"})", "withheld: Financial statements are withheld for the current analysis."},
        {409, "oops", "withheld: Financial statements are withheld for the current analysis."},
    };
    // Each row reuses the same model, so an outcome must not depend on the state the row before it
    // left.
    for (const auto &c : cases) {
        server.setResponse("GET", kStatementsPath, ScriptedResponse::json(c.status, c.body));
        test::run(model->loadStatements());
        EXPECT_EQ(failureText(model->state()), QString::fromUtf8(c.expected)) << c.body;
    }
}

TEST_F(StatementsFixture, ResetAndExpiredSessions)
{
    // Reset overtakes the load here as well; the late answer must leave the model not loaded.
    QCoro::Task<void> load = model->loadStatements();
    model->reset();
    test::run(std::move(load));
    EXPECT_TRUE(model->isNotLoaded());

    auth->signOut();
    // Read after signOut, so anything signing out itself adds is not counted and the load must
    // account for exactly one more.
    const int ended = sessionsEnded;
    const qsizetype sent = requestsTo(kStatementsPath);
    test::run(model->loadStatements());
    EXPECT_EQ(requestsTo(kStatementsPath), sent);
    EXPECT_EQ(sessionsEnded, ended + 1);
    // A load without a token ends in the same expired-session state as a 401 does, replacing the
    // signed-out state.
    EXPECT_EQ(auth->state(), AuthModel::State::failed(AuthModel::kSessionExpired));
    EXPECT_TRUE(model->isNotLoaded());
    EXPECT_FALSE(model->isLoading());
}

} // namespace
} // namespace mvk
