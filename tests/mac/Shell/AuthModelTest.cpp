/*
 * Tests the sign-in state machine and the sorting of load errors against a scripted local server
 * and an in-memory token store. The fixture joins an API client, a service and a model, so a test
 * scripts an HTTP answer or a store refusal, runs a model call to its end and then reads the
 * state. Script and store flags have to be set before the call they are meant for. Tests of
 * overlapping calls hold one task open, by a delayed answer or an unfinished promise, while
 * another call runs. The last test needs neither server nor fixture and passes exception pointers
 * straight to the two classifying functions.
 */
#include "fixtures/StandinTest.h"
#include "MarviskKit/Session/AuthService.h"
#include "MarviskKit/Session/KeychainVoiceTurnRecoveryStore.h"
#include "MarviskKit/Transport/APIClient.h"
#include "MarviskKit/Transport/APIError.h"
#include "MarviskKit/Transport/TransportError.h"
#include "MarviskMac/Shell/AuthModel.h"
#include "MarviskMac/Shell/LoadErrors.h"
#include "standin/StandinServer.h"
#include "support/MemoryTokenStore.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPromise>
#include <QTimer>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace mvk {
namespace {

const QString kEmail = QStringLiteral("maya.chen@example.com");
const QString kPassword = QStringLiteral("underwrite-demo");
const QString kLogin = QStringLiteral("/api/auth/login-hybrid");
const QString kProfile = QStringLiteral("/api/auth/me-hybrid");
using State = AuthModel::State;

// Keeps the store, the service and the model within reach, because a test often has to change what
// the store does or check the service's token separately from the model's state.
class AuthModelTest : public mvk::test::StandinTest
{
protected:
    void SetUp() override
    {
        // Stops here when the server is not listening, since its base URL goes into the client on
        // the next line.
        ASSERT_TRUE(listening);
        service = std::make_shared<AuthService>(std::make_shared<APIClient>(server.baseUrl()), store,
                                                std::make_shared<KeychainVoiceTurnRecoveryStore>());
        model = std::make_unique<AuthModel>(service);
        // Counts how often the model reports the end of a session. Tests that set another callback
        // replace this one, so the counter then stands still.
        model->setOnSessionEnded([this] { ++sessionsEnded; });
    }

    // Runs the sign-in to its end but does not check the outcome: with a scripted error or a
    // refusing store it ends in a failed state.
    void signInFresh() { test::run(model->signIn(kEmail, kPassword)); }
    // Signed in from a stored token, with no user yet: the state after a start.
    void restoreSignedIn()
    {
        // The token is valid for another 600 seconds, so the restore accepts it and no test runs
        // into its expiry.
        store->stored = server.issueToken(QStringLiteral("u-analyst-1"), QDateTime::currentDateTimeUtc().addSecs(600));
        test::run(model->restoreSession());
        ASSERT_EQ(model->state(), State::signedIn());
    }
    // The server's own first user in compact JSON, for use as the body of a scripted profile
    // answer.
    QByteArray userJson() const
    {
        return QJsonDocument(server.workspace().users.first().toJson()).toJson(QJsonDocument::Compact);
    }

    // Created with the fixture and shared with the service, so flags set here act on the service's
    // next access to the store.
    std::shared_ptr<test::MemoryTokenStore> store = std::make_shared<test::MemoryTokenStore>();
    std::shared_ptr<AuthService> service;
    std::unique_ptr<AuthModel> model;
    int sessionsEnded = 0;
};

TEST_F(AuthModelTest, FailedSignInShowsTheMessageForItsCause)
{
    standin::ScriptedResponse dropped;
    dropped.status = 0;
    dropped.dropConnection = true;
    struct Case
    {
        const char *name;
        // Empty means no script: the server answers the login itself, so the failure has to come
        // from the store.
        std::optional<standin::ScriptedResponse> answer;
        bool keyringRefuses;
        QString message;
    };
    // A 401 gets the fixed wording even though it carries a detail. Other error statuses show the
    // detail when it is non-empty text; an array, an empty string or a body that is not JSON falls
    // back to the status, as 422 gives "Login failed (HTTP 422)."
    const Case cases[] = {
        {"401 with a detail", standin::ScriptedResponse::error(401, "Bad credentials"), false,
         "Incorrect email or password."},
        {"detail text", standin::ScriptedResponse::error(400, "Account locked for 5 minutes."), false,
         "Account locked for 5 minutes."},
        {"detail array", standin::ScriptedResponse::json(422, R"({"detail":[{"msg":"x"}]})"), false,
         "Login failed (HTTP 422)."},
        {"no JSON", standin::ScriptedResponse::json(500, "oops"), false, "Login failed (HTTP 500)."},
        {"empty detail", standin::ScriptedResponse::error(503, ""), false, "Login failed (HTTP 503)."},
        {"unreachable", dropped, false, AuthModel::kUnreachable},
        {"2xx that does not decode", standin::ScriptedResponse::json(200, "{}"), false, AuthModel::kUnreachable},
        {"keyring cannot save", std::nullopt, true, AuthModel::kKeyringSaveFailed},
    };
    for (const Case &c : cases) {
        // A response set for one case would otherwise still answer in the last one, which needs
        // the login itself to succeed.
        server.clearScripts();
        // Always answered so: the network layer resends a request whose connection dropped.
        if (c.answer)
            server.setResponse("POST", kLogin, *c.answer);
        store->refuseSave = c.keyringRefuses;
        signInFresh();
        EXPECT_EQ(model->state(), State::failed(c.message)) << c.name;
        EXPECT_FALSE(service->isAuthenticated()) << c.name;
    }
    // The last case leaves the store refusing, so both settings are undone before showing that a
    // failed state does not block a later sign-in.
    server.clearScripts();
    store->refuseSave = false;
    signInFresh();
    EXPECT_EQ(model->state(), State::signedIn());
    EXPECT_TRUE(store->stored);
}

TEST_F(AuthModelTest, FieldsAreCheckedFirstAndTheEmailIsSentTrimmed)
{
    // Three spaces count as no email, and an empty password is refused too. Neither attempt may
    // reach the server.
    test::run(model->signIn(QStringLiteral("   "), QStringLiteral("x")));
    EXPECT_EQ(model->state(), State::failed(AuthModel::kEnterCredentials));
    test::run(model->signIn(kEmail, QString()));
    EXPECT_EQ(model->state(), State::failed(AuthModel::kEnterCredentials));
    EXPECT_TRUE(server.requests().isEmpty());

    // Only the email is trimmed. A password of one space passes the check and arrives unchanged,
    // since spaces can be part of a password.
    server.enqueue("POST", kLogin, standin::ScriptedResponse::error(401, "no"));
    test::run(model->signIn(QStringLiteral("  ") + kEmail + QStringLiteral("\n"), QStringLiteral(" ")));
    const auto sent = server.requestsTo(kLogin);
    ASSERT_EQ(sent.size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(sent[0].body).object();
    EXPECT_EQ(body.value("email").toString(), kEmail);
    EXPECT_EQ(body.value("password").toString(), " ");
}

TEST_F(AuthModelTest, SecondSignInWhileOneIsInFlightSendsNothing)
{
    standin::ScriptedResponse slow = standin::ScriptedResponse::error(401, "no");
    // Keeps the first sign-in waiting long enough for the second call to start and return.
    slow.delay = 100ms;
    server.enqueue("POST", kLogin, slow);
    // The task runs up to its first wait as soon as it is called, so the state is already signing
    // in before anything awaits it.
    QCoro::Task<void> first = model->signIn(kEmail, kPassword);
    EXPECT_EQ(model->state(), State::signingIn());
    test::run(model->signIn(kEmail, kPassword));
    EXPECT_EQ(model->state(), State::signingIn());
    test::run(std::move(first));
    EXPECT_EQ(server.requestsTo(kLogin).size(), 1);
    EXPECT_EQ(model->state(), State::failed("Incorrect email or password."));
}

TEST_F(AuthModelTest, SignInBegunWhileTheKeyringIsAnsweringKeepsItsOutcome)
{
    // This token would sign the user in if the restore were left alone, which makes the failed
    // state at the end meaningful.
    store->stored = server.issueToken(QStringLiteral("u-analyst-1"), QDateTime::currentDateTimeUtc().addSecs(600));
    auto hold = std::make_shared<QPromise<void>>();
    hold->start();
    // The read waits on this promise until it is finished. The store's pointer is cleared once the
    // restore has begun, and the local one keeps the promise alive.
    store->readHold = hold;
    QCoro::Task<void> restore = model->restoreSession();
    store->readHold.reset();

    server.enqueue("POST", kLogin, standin::ScriptedResponse::error(401, "no"));
    signInFresh();
    // The read completes only after the sign-in has failed, so the restore resumes with an
    // outdated view and must not replace the newer outcome or bring the token into use.
    hold->finish();
    test::run(std::move(restore));
    EXPECT_EQ(model->state(), State::failed("Incorrect email or password."));
    EXPECT_FALSE(service->isAuthenticated());
}

TEST_F(AuthModelTest, SignOutAndExpiryEndTheSessionEvenWithoutACallback)
{
    signInFresh();
    model->signOut();
    EXPECT_EQ(model->state(), State::signedOut());
    EXPECT_EQ(sessionsEnded, 1);
    EXPECT_FALSE(store->stored);

    signInFresh();
    model->sessionExpired();
    model->sessionExpired();
    // One from the sign-out and one from each expiry call: a repeated expiry runs the callback
    // again although the state has already failed.
    EXPECT_EQ(sessionsEnded, 3);
    EXPECT_EQ(model->state(), State::failed(AuthModel::kSessionExpired));
    EXPECT_THROW(service->requireToken(), AuthError);

    // An empty callback must be tolerated, and the session still has to end without it.
    model->setOnSessionEnded({});
    signInFresh();
    model->sessionExpired();
    EXPECT_EQ(model->state(), State::failed(AuthModel::kSessionExpired));
    EXPECT_FALSE(service->isAuthenticated());
}

// The teardown resets models whose next load meets the 401 at once (a sidebar restarting
// a visible list): that expiry must not end the session again inside its own teardown.
TEST_F(AuthModelTest, ExpiryReportedDuringTheTeardownDoesNotEndTheSessionAgain)
{
    int teardowns = 0;
    model->setOnSessionEnded([this, &teardowns] {
        ++teardowns;
        model->sessionExpired();
    });
    signInFresh();
    model->signOut();
    EXPECT_EQ(teardowns, 1);
    // The nested expiry must not turn a deliberate sign-out into the session-expired failure.
    EXPECT_EQ(model->state(), State::signedOut());

    signInFresh();
    model->sessionExpired();
    EXPECT_EQ(teardowns, 2);
    EXPECT_EQ(model->state(), State::failed(AuthModel::kSessionExpired));
}

TEST_F(AuthModelTest, SignOutThatLeavesTheTokenInTheKeyringTellsTheUserUntilTheNextSignIn)
{
    signInFresh();
    store->refuseDelete = true;
    int noticeChanges = 0;
    QObject::connect(model.get(), &AuthModel::signOutNoticeChanged, [&] { ++noticeChanges; });
    model->signOut();
    EXPECT_EQ(model->state(), State::signedOut()); // sign-out itself never fails
    EXPECT_FALSE(service->isAuthenticated());
    EXPECT_EQ(model->signOutNotice(), AuthModel::kKeyringRemoveFailed);
    // The notice is announced once, when the sign-out sets it.
    EXPECT_EQ(noticeChanges, 1);

    // The new sign-in clears the old notice, and the following sign-out can delete the token, so
    // it sets none.
    store->refuseDelete = false;
    signInFresh();
    EXPECT_TRUE(model->signOutNotice().isEmpty());
    model->signOut();
    EXPECT_TRUE(model->signOutNotice().isEmpty());
}

TEST_F(AuthModelTest, RefreshEndsTheSessionOnlyOnA401ForTheTokenStillHeld)
{
    restoreSignedIn();
    // A server error says nothing about the token, so the session stays and the user is simply
    // still absent.
    server.enqueue("GET", kProfile, standin::ScriptedResponse::error(500, "down"));
    test::run(model->refreshCurrentUser());
    EXPECT_EQ(model->state(), State::signedIn());
    EXPECT_FALSE(service->currentUser());

    server.enqueue("GET", kProfile, standin::ScriptedResponse::json(200, userJson()));
    test::run(model->refreshCurrentUser());
    EXPECT_EQ(model->displayName(), std::optional<QString>("Maya Chen"));
    test::run(model->refreshCurrentUser()); // a user is present: no request
    // The 500 and the 200 make two; the third call adds none.
    EXPECT_EQ(server.requestsTo(kProfile).size(), 2);

    // Signing out and restoring gives a signed-in state without a user again, which the refresh
    // needs before it sends a request.
    model->signOut();
    restoreSignedIn();
    server.enqueue("GET", kProfile, standin::ScriptedResponse::error(401, "expired"));
    test::run(model->refreshCurrentUser());
    EXPECT_EQ(model->state(), State::failed(AuthModel::kSessionExpired));
    test::run(model->refreshCurrentUser()); // not signed in: no request
    EXPECT_EQ(server.requestsTo(kProfile).size(), 3);
}

TEST_F(AuthModelTest, LateUnauthorisedAnswerForAReplacedTokenKeepsTheNewSession)
{
    restoreSignedIn();
    standin::ScriptedResponse slow = standin::ScriptedResponse::error(401, "expired");
    // The 401 has to arrive after the sign-out and the new sign-in, when the token it was meant
    // for is no longer held.
    slow.delay = 200ms;
    server.enqueue("GET", kProfile, slow);
    QCoro::Task<void> refresh = model->refreshCurrentUser();
    model->signOut();
    test::run(model->signIn(kEmail, kPassword));
    test::run(std::move(refresh));
    EXPECT_EQ(model->state(), State::signedIn());
    EXPECT_TRUE(service->isAuthenticated());
}

TEST_F(AuthModelTest, DisplayNameIsTheTrimmedFullNameAndAbsentWhenBlank)
{
    // Changed before signing in, so that the sign-in picks up the blank name. Whitespace alone
    // must give no name at all, not an empty one.
    server.workspace().users.first().fullName = QStringLiteral(" \n ");
    signInFresh();
    EXPECT_EQ(model->displayName(), std::nullopt);
    model->signOut();
    server.workspace().users.first().fullName = QStringLiteral("  Maya Chen\n");
    signInFresh();
    EXPECT_EQ(model->displayName(), std::optional<QString>("Maya Chen"));
}

// Wraps an error without a throw at the call site, keeping its concrete type so that the
// classifiers can tell the types apart.
template <typename E> std::exception_ptr errorOf(E error)
{
    return std::make_exception_ptr(std::move(error));
}

TEST(LoadErrors, UnauthorisedAndCancellationTests)
{
    const CancellationToken live;
    CancellationToken cancelled;
    cancelled.cancel();
    // Used twice: with a live token it is an ordinary failure, with a cancelled one it counts as
    // cancellation.
    const auto timeout = errorOf(TransportError(QNetworkReply::TimeoutError, "TimeoutError"));
    struct Case
    {
        const char *name;
        std::exception_ptr error;
        bool unauthorized;
        bool cancellation; // in a load whose token is live
    };
    // The type alone does not decide: a missing token is unauthorised but a failed login is not,
    // and a transport error is a cancellation only with the cancelled code, not with the time-out.
    const Case cases[] = {
        {"401", errorOf(APIError::unauthorized()), true, false},
        {"no token", errorOf(AuthError::noToken()), true, false},
        {"403", errorOf(APIError::httpError(403, {})), false, false},
        {"login failed", errorOf(AuthError::loginFailed("x")), false, false},
        {"invalid URL", errorOf(APIError::invalidURL("/p")), false, false},
        {"invalid response", errorOf(APIError::invalidResponse()), false, false},
        {"time-out", timeout, false, false},
        {"cancellation", errorOf(CancellationError()), false, true},
        {"cancelled transfer", errorOf(TransportError(QNetworkReply::OperationCanceledError, "cancelled")), false,
         true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(isUnauthorized(c.error), c.unauthorized) << c.name;
        EXPECT_EQ(isCancellation(c.error, live), c.cancellation) << c.name;
    }
    // Once the load's own token is cancelled, any failure is its cancellation.
    EXPECT_TRUE(isCancellation(timeout, cancelled));
}

} // namespace
} // namespace mvk
