#include "fixtures/StandinTest.h"
#include "MarviskKit/Coding/DecodingError.h"
#include "MarviskKit/Session/AuthService.h"
#include "MarviskKit/Session/KeychainManager.h"
#include "MarviskKit/Session/KeychainVoiceTurnRecoveryStore.h"
#include "MarviskKit/Transport/APIClient.h"
#include "MarviskKit/Transport/APIError.h"
#include "standin/StandinServer.h"
#include "support/MemoryTokenStore.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPromise>
#include <functional>
#include <QTimer>
#include <QUuid>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace mvk {
namespace {

const QString kEmail = QStringLiteral("maya.chen@example.com");
const QString kPassword = QStringLiteral("underwrite-demo");
const QString kUserId = QStringLiteral("u-analyst-1");
// Given to both the server and the service, so a token issued for kNow + 60 s is valid whatever
// the machine's date.
const QDateTime kNow = QDateTime(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC);

class AuthServiceTest : public mvk::test::StandinTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with auth
        // still null.
        ASSERT_TRUE(listening);
        server.setClock([] { return kNow; });
        auth = makeService(store);
    }

    // Each call builds a service with its own client, so a second one on the same store behaves
    // like the app after a restart: only what was stored carries over.
    std::shared_ptr<AuthService> makeService(std::shared_ptr<TokenStoring> tokens)
    {
        return std::make_shared<AuthService>(std::make_shared<APIClient>(server.baseUrl()), std::move(tokens),
                                             std::make_shared<KeychainVoiceTurnRecoveryStore>(), fixedClock(kNow));
    }

    std::shared_ptr<test::MemoryTokenStore> store = std::make_shared<test::MemoryTokenStore>();
    std::shared_ptr<AuthService> auth;
};

TEST_F(AuthServiceTest, LoginStoresTheTokenThenHoldsTokenAndUser)
{
    int authenticated = 0;
    // Login sets both a token and a user, yet listeners must hear of the change exactly once.
    QObject::connect(auth.get(), &AuthService::isAuthenticatedChanged, [&] { ++authenticated; });
    test::run(auth->login(kEmail, kPassword));

    ASSERT_TRUE(auth->isAuthenticated());
    ASSERT_TRUE(auth->token());
    EXPECT_EQ(store->stored, auth->token());
    ASSERT_TRUE(auth->currentUser());
    EXPECT_EQ(auth->currentUser()->id, kUserId);
    EXPECT_EQ(auth->requireToken(), *auth->token());
    EXPECT_EQ(authenticated, 1);

    const auto sent = server.requestsTo(QStringLiteral("/api/auth/login-hybrid"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_FALSE(sent[0].hasHeader("Authorization"));
    EXPECT_EQ(sent[0].header("Content-Type"), "application/json");
    const QJsonObject body = QJsonDocument::fromJson(sent[0].body).object();
    EXPECT_EQ(body.value("email").toString(), kEmail);
    EXPECT_EQ(body.value("password").toString(), kPassword);
}

TEST_F(AuthServiceTest, SuccessfulAnswerMissingTheTokenFailsToDecodeAndStoresNothing)
{
    for (const QByteArray &answer : {QByteArray(R"({"user":{"id":"u","email":"e"}})"),
                                    QByteArray(R"({"user":{"id":"u","email":"e"},"token":{"token_type":"bearer"}})")}) {
        server.enqueue("POST", QStringLiteral("/api/auth/login-hybrid"), standin::ScriptedResponse::json(200, answer));
        EXPECT_THROW(test::run(auth->login(kEmail, kPassword)), DecodingError) << answer.constData();
        EXPECT_EQ(store->saves, 0);
        EXPECT_FALSE(auth->isAuthenticated());
    }
}

TEST_F(AuthServiceTest, RefusedKeychainSaveLeavesTheServiceSignedOut)
{
    // The server still accepts the credentials; the failure comes from the save alone, and neither
    // the token nor the user from that answer may be kept.
    store->refuseSave = true;
    EXPECT_THROW(test::run(auth->login(kEmail, kPassword)), KeychainError);
    EXPECT_FALSE(auth->isAuthenticated());
    EXPECT_FALSE(auth->token());
    EXPECT_FALSE(auth->currentUser());
}

TEST_F(AuthServiceTest, RestoreHoldsOnlyAnUnexpiredTokenAndDeletesTheRest)
{
    store->stored = server.issueToken(kUserId, kNow.addSecs(60));
    test::run(auth->restoreSession());
    EXPECT_TRUE(auth->isAuthenticated());
    EXPECT_EQ(auth->requireToken(), *store->stored); // before any user is fetched
    EXPECT_FALSE(auth->currentUser());
    // Expiry is judged locally against the fixed clock, without asking the server.
    EXPECT_TRUE(server.requests().isEmpty());

    // One token expired a second before kNow, the other has no expiry that could be read. Both
    // must be deleted, not merely ignored.
    for (const QString &stale : {server.issueToken(kUserId, kNow.addSecs(-1)), QStringLiteral("not-a-jwt")}) {
        // A new service each time, since the one above is already signed in and would blur the
        // result.
        auto fresh = makeService(store);
        store->stored = stale;
        test::run(fresh->restoreSession());
        EXPECT_FALSE(fresh->isAuthenticated());
        EXPECT_FALSE(store->stored) << stale.toStdString();
    }
}

TEST_F(AuthServiceTest, RestoreOvertakenByASignInOrSignOutChangesNothing)
{
    // Starts a restore whose store read hangs on a promise, runs the given action in between, then
    // releases the read and lets the restore finish. This fixes the order of events without
    // relying on timing.
    const auto restoreHeldWhile = [this](const QString &stored, const std::function<void()> &meanwhile) {
        store->stored = stored;
        auto hold = std::make_shared<QPromise<void>>();
        hold->start();
        store->readHold = hold;
        auto service = makeService(store);
        QCoro::Task<void> restore = service->restoreSession();
        // Later reads by the action must not hang too. The local pointer keeps the promise alive
        // until it is finished below.
        store->readHold.reset();
        // The actions reach the service through auth, so it must be the one whose restore is
        // pending.
        auth = service;
        meanwhile();
        hold->finish();
        test::run(std::move(restore));
    };

    // The old read finds an expired token; deleting it now would remove the new sign-in's.
    restoreHeldWhile(server.issueToken(kUserId, kNow.addSecs(-1)), [this] { test::run(auth->login(kEmail, kPassword)); });
    EXPECT_TRUE(store->stored);
    EXPECT_EQ(store->stored, auth->token());

    // The old read finds a valid token; holding it now would undo the sign-out.
    restoreHeldWhile(server.issueToken(kUserId, kNow.addSecs(60)), [this] { test::run(auth->logout()); });
    EXPECT_FALSE(auth->isAuthenticated());
    EXPECT_FALSE(auth->token());
}

TEST_F(AuthServiceTest, LogoutSignsOutAtOnceAndReportsARefusedDelete)
{
    test::run(auth->login(kEmail, kPassword));
    store->refuseDelete = true;
    // False reports the refused delete, yet the session in memory is gone all the same.
    EXPECT_FALSE(test::run(auth->logout()));
    EXPECT_FALSE(auth->isAuthenticated());
    EXPECT_FALSE(auth->token());
    EXPECT_FALSE(auth->currentUser());
    EXPECT_THROW(auth->requireToken(), AuthError);
    store->refuseDelete = false;
    // Signing out again with no session held must still report success once the store accepts
    // deletes.
    EXPECT_TRUE(test::run(auth->logout()));
}

TEST_F(AuthServiceTest, CurrentUserAnswerArrivingAfterSignOutIsDropped)
{
    test::run(auth->login(kEmail, kPassword));
    // Copied now, because signing out clears the token the service holds.
    const QString token = *auth->token();
    test::run(auth->logout());
    // Signed in again without a user, as after a restore; the profile answer is slow.
    store->stored = token;
    // Restoring leaves the user empty, where a login would fill it. Only so does an empty user at
    // the end show that the late answer was dropped.
    test::run(auth->restoreSession());
    standin::ScriptedResponse slow = standin::ScriptedResponse::json(
        200, QJsonDocument(server.workspace().users.first().toJson()).toJson(QJsonDocument::Compact));
    slow.delay = 200ms;
    server.enqueue("GET", QStringLiteral("/api/auth/me-hybrid"), slow);

    QCoro::Task<void> fetch = auth->fetchCurrentUser();
    // Fires on an early turn of the event loop, well within the 200 ms the answer is held back, so
    // the sign-out overtakes the fetch.
    QTimer::singleShot(0, auth.get(), [this] { auth->logout(); });
    test::run(std::move(fetch));
    EXPECT_FALSE(auth->currentUser());
    EXPECT_FALSE(auth->isAuthenticated());
    const auto sent = server.requestsTo(QStringLiteral("/api/auth/me-hybrid"));
    ASSERT_EQ(sent.size(), 1);
    // The request did leave with the old token, so the answer belonged to a session that had since
    // ended.
    EXPECT_EQ(sent[0].header("Authorization"), "Bearer " + token.toUtf8());
}

TEST_F(AuthServiceTest, FetchWithoutATokenThrowsNoToken)
{
    // Caught by hand to compare the error's value and text, which EXPECT_THROW cannot do.
    try {
        test::run(auth->fetchCurrentUser());
        FAIL() << "no error";
    } catch (const AuthError &error) {
        EXPECT_EQ(error, AuthError::noToken());
        EXPECT_EQ(error.description(), "Not authenticated. Please log in.");
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(AuthServiceTest, TokenSurvivesARestartInTheRealKeyring)
{
    // A random service name keeps this run's entry apart from those of other runs.
    const QString service = QStringLiteral("ai.marvisk.tests.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    auto first = makeService(std::make_shared<KeychainManager>(service, QStringLiteral("jwt-token")));
    test::run(first->login(kEmail, kPassword));
    const QString token = *first->token();

    // Shares no object with the first service, so the token can only have come from the keyring.
    auto second = makeService(std::make_shared<KeychainManager>(service, QStringLiteral("jwt-token")));
    test::run(second->restoreSession());
    EXPECT_TRUE(second->isAuthenticated());
    EXPECT_EQ(second->token(), token);
    EXPECT_TRUE(test::run(second->logout()));

    // Shows that the sign-out removed the keyring entry and not just the second service's copy.
    auto third = makeService(std::make_shared<KeychainManager>(service, QStringLiteral("jwt-token")));
    test::run(third->restoreSession());
    EXPECT_FALSE(third->isAuthenticated());
}

} // namespace
} // namespace mvk
