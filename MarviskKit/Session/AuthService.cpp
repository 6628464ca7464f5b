/*
 * Moves the session between signed out and signed in, keeping the token in memory and in the store
 * in step. The coroutines copy the shared pointers they need before suspending and check a
 * QPointer before touching members again, since the service may be destroyed while they wait. Two
 * checks drop late answers: restoreSession compares m_sessionGeneration, fetchCurrentUser compares
 * the token itself. Changes to the token, user and flag go through three setters, which emit a
 * signal only when the value differs.
 */
#include "MarviskKit/Session/AuthService.h"

#include "MarviskKit/Coding/JSONCoding.h"
#include "MarviskKit/Session/LoginRecords.h"
#include "MarviskKit/Session/TokenExpiry.h"
#include "MarviskKit/Transport/APIClient.h"
#include "MarviskKit/Transport/APIError.h"

#include <QLoggingCategory>
#include <QPointer>

namespace mvk {

Q_LOGGING_CATEGORY(lcAuth, "ai.marvisk.AuthService")

namespace {

// The body of a failed login, read with plain coders (not the API client's).
struct ErrorBody
{
    QString detail;

    friend bool operator==(const ErrorBody &, const ErrorBody &) = default;
    static auto codingFields() { return std::tuple{field("detail", &ErrorBody::detail)}; }
};

// A refused login as the sentence to show.
AuthError loginFailure(const APIError &error)
{
    // Rejected credentials get a fixed sentence, whatever the body says.
    if (error.kind() == APIError::Kind::unauthorized)
        return AuthError::loginFailed(QStringLiteral("Incorrect email or password."));
    // A body that cannot be decoded is no error of its own: it falls through to the general
    // sentence, as a blank detail does. With status 503 both give "Login failed (HTTP 503)."
    try {
        const auto body = decode<ErrorBody>(error.body(), Options::plain());
        // An empty detail would show the user an empty failure.
        if (!body.detail.trimmed().isEmpty())
            return AuthError::loginFailed(body.detail);
    } catch (const DecodingError &) {
    }
    return AuthError::loginFailed(QStringLiteral("Login failed (HTTP %1).").arg(error.status()));
}

} // namespace

AuthService::AuthService(std::shared_ptr<APIClient> apiClient, std::shared_ptr<TokenStoring> keychain,
                         std::shared_ptr<VoiceTurnRecoveryStoring> voiceTurnRecoveryStore, Clock clock, QObject *parent)
    : QObject(parent), m_apiClient(std::move(apiClient)), m_keychain(std::move(keychain)),
      m_voiceTurnRecoveryStore(std::move(voiceTurnRecoveryStore)), m_clock(std::move(clock))
{
}

AuthService::~AuthService() = default;

QString AuthService::baseURLString() const
{
    return m_apiClient->baseURL().toString();
}

QCoro::Task<void> AuthService::restoreSession()
{
    QPointer<AuthService> self(this);
    const std::shared_ptr<TokenStoring> store = m_keychain;
    // Taken before the first suspension, so a login or logout that starts during the read makes
    // the numbers differ.
    const quint64 generation = m_sessionGeneration;
    const std::optional<QString> stored = co_await store->retrieveToken();
    // A sign-in or sign-out that began while the keyring was answering decides the
    // session: this older read must neither bring a token back nor delete the new one.
    if (!self || !stored || self->m_sessionGeneration != generation)
        co_return;
    // The clock is a member, so this has to follow the check of self. The delete below goes
    // through the local store pointer and needs no service afterwards.
    if (isTokenExpired(*stored, m_clock())) {
        co_await store->deleteToken();
        co_return;
    }
    setToken(*stored);
    setAuthenticated(true);
}

QCoro::Task<void> AuthService::login(QString email, QString password, CancellationToken cancel)
{
    QPointer<AuthService> self(this);
    // Advanced before the request is sent, not after it succeeds: even a login that fails in the
    // end overtakes a restore still waiting for the keyring.
    ++m_sessionGeneration;
    const std::shared_ptr<APIClient> client = m_apiClient;
    const std::shared_ptr<TokenStoring> store = m_keychain;
    // Named arguments, not temporaries: GCC 12 destroys an aggregate temporary inside a
    // co_await expression twice.
    LoginRequest request{std::move(email), std::move(password)};
    Endpoint endpoint = Endpoint::login();
    LoginResponse response;
    try {
        response = co_await client->send<LoginResponse>(std::move(endpoint), HTTPMethod::post, std::move(request),
                                                        std::nullopt, RequestOptions(), cancel);
        // Last point at which a cancelled login leaves the store untouched; after it the new token
        // replaces the stored one.
        cancel.throwIfCancelled();
        co_await store->saveToken(response.token.accessToken);
    } catch (const APIError &error) {
        // These two kinds are passed on unchanged, as they are not the server's refusal of a
        // login. Errors of other types, such as KeychainError from the save, do not enter this
        // handler at all.
        if (error.kind() == APIError::Kind::invalidURL || error.kind() == APIError::Kind::invalidResponse)
            throw;
        throw loginFailure(error);
    }
    // The token is already in the store here, so a later restoreSession can still find it.
    if (!self)
        co_return;
    // The flag comes last, so a slot on isAuthenticatedChanged already finds the token and the
    // user in place.
    setToken(response.token.accessToken);
    setCurrentUser(std::move(response.user));
    setAuthenticated(true);
}

QCoro::Task<void> AuthService::fetchCurrentUser(CancellationToken cancel)
{
    // Thrown inside the coroutine, so the caller receives it on awaiting the task.
    if (!m_token)
        throw AuthError::noToken();
    QPointer<AuthService> self(this);
    // A copy, because m_token may change or vanish during the request; it is both sent and
    // compared afterwards.
    const QString captured = *m_token;
    const std::shared_ptr<APIClient> client = m_apiClient;
    Endpoint endpoint = Endpoint::profile();
    User user = co_await client->send<User>(std::move(endpoint), HTTPMethod::get, captured, RequestOptions(), cancel);
    // Signed out or signed in anew meanwhile: this answer belongs to another session.
    if (!self || self->m_token != captured)
        co_return;
    setCurrentUser(std::move(user));
}

QString AuthService::requireToken() const
{
    if (!m_token)
        throw AuthError::noToken();
    return *m_token;
}

QCoro::Task<bool> AuthService::logout()
{
    // From the await on, only this pointer is used and no member, so the delete can finish even if
    // the service is destroyed meanwhile.
    const std::shared_ptr<TokenStoring> store = m_keychain;
    ++m_sessionGeneration;
    setToken(std::nullopt);
    setCurrentUser(std::nullopt);
    setAuthenticated(false);
    const bool removed = co_await store->deleteToken();
    if (!removed)
        qCWarning(lcAuth, "Signed out, but the stored token could not be removed");
    co_return removed;
}

void AuthService::setToken(std::optional<QString> token)
{
    if (m_token == token)
        return;
    // Assigned before the signal, so a slot that calls token() reads the new value. The other two
    // setters keep the same order.
    m_token = std::move(token);
    Q_EMIT tokenChanged();
}

void AuthService::setCurrentUser(std::optional<User> user)
{
    // Compares whole users: fetching an unchanged profile again emits nothing.
    if (m_currentUser == user)
        return;
    m_currentUser = std::move(user);
    Q_EMIT currentUserChanged();
}

void AuthService::setAuthenticated(bool authenticated)
{
    if (m_isAuthenticated == authenticated)
        return;
    m_isAuthenticated = authenticated;
    Q_EMIT isAuthenticatedChanged();
}

} // namespace mvk
