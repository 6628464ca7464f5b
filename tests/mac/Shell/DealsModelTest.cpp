/*
 * Drives a DealsModel and an AuthModel against a scripted HTTP server and checks what the deals
 * model holds after loads that succeed, overlap, fail, are reset or lose the session. A test
 * scripts the answer for the deals path, starts a load and runs its task to the end. The server's
 * request list shows whether a load was sent at all, and signal counters show what observers were
 * told. The session-ended hook in the fixture joins the two models, so a refused token also
 * empties the deals.
 */
#include "fixtures/ShellFixture.h"
#include "mac/ShellTestSupport.h"
#include "MarviskMac/Shell/DealsModel.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace mvk {
namespace {

using standin::ScriptedResponse;

const QString kDealsPath = QStringLiteral("/api/deals/");

// An empty id list gives the body [], which a load must take as a success with no deals, not as a
// failure.
QByteArray dealsJSON(const QStringList &ids)
{
    QJsonArray array;
    for (const QString &id : ids)
        array.append(QJsonObject{{"id", id}, {"name", QStringLiteral("Deal ") + id}, {"status", "Active"}});
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

struct DealsFixture : test::ShellFixture
{
    // Declared before deals, which is built on this raw pointer: members are destroyed in reverse
    // order, so the deals model goes first.
    std::unique_ptr<AuthModel> auth;
    std::unique_ptr<DealsModel> deals;
    int sessionsEnded = 0;

    DealsFixture()
    {
        auth = std::make_unique<AuthModel>(authService);
        deals = std::make_unique<DealsModel>(api, auth.get());
        // On a 401 or a missing token this hook runs while loadDeals is still in progress, so a
        // load must cope with being reset from within its own error handling.
        auth->setOnSessionEnded([this] {
            ++sessionsEnded;
            deals->resetDeals();
        });
    }
    // The token has to be stored first, because restoreSession signs in from it. A failed ASSERT
    // here leaves this helper alone, and the calling test goes on.
    void signIn()
    {
        storeValidToken();
        test::run(auth->restoreSession());
        ASSERT_EQ(auth->state().kind(), AuthModel::State::Kind::signedIn);
    }
    // The answer stays in place for later requests to the path until it is replaced, so one call
    // can serve several loads.
    void answerDeals(const QStringList &ids) { server.setResponse("GET", kDealsPath, ScriptedResponse::json(200, dealsJSON(ids))); }
    int dealRequests() const { return int(server.requestsTo(kDealsPath).size()); }
};

TEST(DealsModel, SelectionRuleAfterALoad)
{
    struct Case
    {
        std::optional<QString> remembered;
        QStringList listed;
        std::optional<QString> selected;
    };
    const Case cases[] = {
        {std::nullopt, {"a", "b"}, QStringLiteral("a")},
        {QStringLiteral("b"), {"a", "b"}, QStringLiteral("b")}, // kept even when not first
        {QStringLiteral("gone"), {"a", "b"}, QStringLiteral("a")},
        {QStringLiteral("gone"), {}, std::nullopt},
    };
    for (const Case &c : cases) {
        DealsFixture f;
        f.signIn();
        f.answerDeals(c.listed);
        // The id is set while no deals are listed yet, and the load settles it. With a and b
        // listed, gone becomes a; with an empty list it becomes no selection.
        f.deals->setSelectedDealID(c.remembered);
        test::run(f.deals->loadDeals());
        EXPECT_EQ(f.deals->selectedDealID(), c.selected);
        EXPECT_EQ(f.deals->deals().size(), c.listed.size());
        EXPECT_TRUE(f.deals->hasLoaded());
        EXPECT_EQ(f.deals->selectedDeal().has_value(), c.selected.has_value());
    }
}

TEST(DealsModel, ASecondLoadWhileOneRunsReturnsAtOnceAndAnEqualReloadIsSilent)
{
    DealsFixture f;
    f.signIn();
    f.answerDeals({"a", "b"});
    test::SignalCounter dealsChanged(f.deals.get(), &DealsModel::dealsChanged);
    test::SignalCounter loadingChanged(f.deals.get(), &DealsModel::isLoadingChanged);

    // A QCoro task runs at once up to its first suspension, so the model is already loading before
    // anything waits for the task.
    QCoro::Task<void> first = f.deals->loadDeals();
    EXPECT_TRUE(f.deals->isLoading());
    QCoro::Task<void> second = f.deals->loadDeals();
    EXPECT_TRUE(second.isReady()); // returned at once, without waiting for the first
    test::run(std::move(first));
    EXPECT_EQ(f.dealRequests(), 1);
    EXPECT_EQ(dealsChanged.count(), 1);
    EXPECT_FALSE(f.deals->isLoading());

    test::run(f.deals->loadDeals());
    EXPECT_EQ(f.dealRequests(), 2);
    EXPECT_EQ(dealsChanged.count(), 1); // the same list again tells nobody
    // Two loads that ran, with one change on and one change off for each, make 4. The overlapping
    // call that returned at once adds none.
    EXPECT_EQ(loadingChanged.count(), 4);
}

TEST(DealsModel, AResetWhileLoadingDropsTheLateResult)
{
    DealsFixture f;
    f.signIn();
    f.answerDeals({"a"});
    QCoro::Task<void> load = f.deals->loadDeals();
    // The reset has to clear the loading flag itself. If the flag stayed set until the old request
    // ended, the next load would return at once, as an overlapping call does, and the list would
    // stay empty.
    f.deals->resetDeals();
    EXPECT_FALSE(f.deals->isLoading());
    // The next load may start at once; the first one ends without effect.
    QCoro::Task<void> next = f.deals->loadDeals();
    test::run(std::move(load));
    test::run(std::move(next));
    EXPECT_EQ(f.deals->deals().size(), 1);
    EXPECT_EQ(f.deals->selectedDealID(), QStringLiteral("a"));

    f.deals->resetDeals();
    EXPECT_TRUE(f.deals->deals().isEmpty());
    EXPECT_FALSE(f.deals->hasLoaded());
    EXPECT_FALSE(f.deals->selectedDealID());
    EXPECT_EQ(f.deals->errorMessage(), std::nullopt);
}

TEST(DealsModel, UnauthorisedAnswerAndMissingTokenEndTheSession)
{
    {
        DealsFixture f;
        f.signIn();
        f.answerDeals({"a"});
        // A good load comes first so that there is a list for the session's end to empty.
        test::run(f.deals->loadDeals());
        f.server.setResponse("GET", kDealsPath, ScriptedResponse::error(401, QStringLiteral("Could not validate credentials")));
        test::run(f.deals->loadDeals());
        EXPECT_EQ(f.sessionsEnded, 1);
        EXPECT_EQ(f.auth->state(), AuthModel::State::failed(AuthModel::kSessionExpired));
        // The expired session is reported through the auth state, so the deals model adds no text
        // of its own.
        EXPECT_EQ(f.deals->errorMessage(), std::nullopt);
        EXPECT_TRUE(f.deals->deals().isEmpty()); // emptied by the session-ended hook
        EXPECT_FALSE(f.deals->isLoading());
        EXPECT_FALSE(f.authService->isAuthenticated());
    }
    {
        DealsFixture f; // never signed in: no token held
        test::run(f.deals->loadDeals());
        // The missing token is noticed before anything is sent, yet it ends the session just as a
        // 401 does.
        EXPECT_EQ(f.dealRequests(), 0);
        EXPECT_EQ(f.sessionsEnded, 1);
        EXPECT_EQ(f.auth->state(), AuthModel::State::failed(AuthModel::kSessionExpired));
    }
}

TEST(DealsModel, AFailureKeepsTheListAndACancelledLoadIsSilent)
{
    DealsFixture f;
    f.signIn();
    f.answerDeals({"a", "b"});
    test::run(f.deals->loadDeals());

    // A 500 with a detail and a dropped connection must both give the same fixed text, so the
    // server's boom does not show up in it.
    for (ScriptedResponse failure : {ScriptedResponse::error(500, QStringLiteral("boom")), [] {
             ScriptedResponse dropped;
             dropped.status = 0;
             dropped.dropConnection = true;
             return dropped;
         }()}) {
        f.server.setResponse("GET", kDealsPath, failure);
        test::run(f.deals->loadDeals());
        EXPECT_EQ(f.deals->errorMessage(), QStringLiteral("Couldn't load deals. Check your connection and try again."));
        EXPECT_EQ(f.deals->deals().size(), 2);
        EXPECT_EQ(f.deals->selectedDealID(), QStringLiteral("a"));
        EXPECT_FALSE(f.deals->isLoading());
    }

    // A load cancelled by a reset sets no text, even when its answer is a failure.
    f.server.setResponse("GET", kDealsPath, ScriptedResponse::error(500, QStringLiteral("boom")));
    QCoro::Task<void> load = f.deals->loadDeals();
    f.deals->resetDeals();
    test::run(std::move(load));
    EXPECT_EQ(f.deals->errorMessage(), std::nullopt);
    EXPECT_FALSE(f.deals->isLoading());
    // Neither a server error, a dropped connection nor a cancelled load counts as the end of the
    // session.
    EXPECT_EQ(f.sessionsEnded, 0);
}

} // namespace
} // namespace mvk
