/*
 * Tracks sign-in state by running the service's coroutines and turning their results into state
 * and notices. A coroutine here may outlive the model while suspended, so each watches it through
 * a QPointer and checks that before touching members again. Both ways of ending a session meet in
 * endSession, and the session epoch ties a late keyring answer to the sign-out that asked for it.
 */
#include "MarviskMac/Shell/AuthModel.h"

#include "MarviskKit/Session/AuthService.h"
#include "MarviskKit/Session/KeychainError.h"
#include "MarviskMac/Shell/LoadErrors.h"
#include "MarviskMac/Shell/ObservedValue.h"

#include <QPointer>

namespace mvk {

namespace {

std::optional<QString> trimmedFullName(const std::optional<User> &user)
{
    if (!user || !user->fullName)
        return std::nullopt;
    QString name = user->fullName->trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

} // namespace

AuthModel::AuthModel(std::shared_ptr<AuthService> authService, QObject *parent)
    : QObject(parent), m_authService(std::move(authService))
{
    // Compares trimmed names, so a user change that leaves the shown name alone emits nothing.
    connect(m_authService.get(), &AuthService::currentUserChanged, this, [this] {
        std::optional<QString> name = trimmedFullName(m_authService->currentUser());
        if (name == m_displayName)
            return;
        m_displayName = std::move(name);
        Q_EMIT displayNameChanged();
    });
    m_displayName = trimmedFullName(m_authService->currentUser());
}

AuthModel::~AuthModel() = default;

std::optional<QString> AuthModel::displayName() const
{
    return m_displayName;
}

QCoro::Task<void> AuthModel::restoreSession()
{
    QPointer<AuthModel> self(this);
    // This local reference keeps the service alive across the wait even if the model is destroyed.
    const std::shared_ptr<AuthService> service = m_authService;
    co_await service->restoreSession();
    if (!self)
        co_return;
    // Nothing restored leaves the state as it is: signedOut at start, or whatever a sign-in
    // begun while the keyring was answering has made of it (in flight, or failed with its
    // message).
    if (service->isAuthenticated())
        setState(State::signedIn());
}

QString AuthModel::signInFailureMessage(const std::exception_ptr &error)
{
    try {
        // Rethrowing lets the handlers sort the stored exception by type, so `error` must not be
        // null.
        std::rethrow_exception(error);
    } catch (const AuthError &authError) {
        return authError.description();
    } catch (const KeychainError &) {
        return kKeyringSaveFailed;
    } catch (...) {
    }
    return kUnreachable;
}

QCoro::Task<void> AuthModel::signIn(QString email, QString password)
{
    const QString trimmedEmail = email.trimmed();
    // Only the email is trimmed: a password of spaces counts as filled and is sent unchanged.
    if (trimmedEmail.isEmpty() || password.isEmpty()) {
        setState(State::failed(kEnterCredentials));
        co_return;
    }
    if (m_state.kind() == State::Kind::signingIn)
        co_return;
    // Set before the first wait, because this state is also the in-flight mark that turns away a
    // second call.
    setState(State::signingIn());

    QPointer<AuthModel> self(this);
    const std::shared_ptr<AuthService> service = m_authService;
    std::exception_ptr failure;
    try {
        co_await service->login(trimmedEmail, std::move(password));
    } catch (...) {
        // Kept for later, since the model's survival must be checked before the failure can be
        // shown.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        setState(State::failed(signInFailureMessage(failure)));
        co_return;
    }
    // Advancing the epoch first makes an earlier sign-out's pending keyring answer stale, so it
    // can't bring back the notice cleared next.
    ++m_sessionEpoch;
    setSignOutNotice({});
    setState(State::signedIn());
}

void AuthModel::signOut()
{
    endSession(State::signedOut());
}

void AuthModel::sessionExpired()
{
    endSession(State::failed(kSessionExpired));
}

void AuthModel::endSession(State next)
{
    if (m_endingSession)
        return;
    const quint64 epoch = ++m_sessionEpoch;
    // The service is signed out before logout first suspends; the keyring's answer
    // arrives later and only decides the notice.
    QCoro::Task<bool> removal = m_authService->logout();
    // The callback may destroy this model, so the flag and state are touched only if it survives.
    QPointer<AuthModel> self(this);
    if (m_onSessionEnded) {
        m_endingSession = true;
        m_onSessionEnded();
        if (!self)
            return;
        m_endingSession = false;
    }
    setState(std::move(next));
    // Not awaited: a QCoro task runs on after its handle is dropped, so signing out never waits
    // for the keyring.
    awaitTokenRemoval(std::move(removal), epoch);
}

QCoro::Task<void> AuthModel::awaitTokenRemoval(QCoro::Task<bool> removal, quint64 signOut)
{
    QPointer<AuthModel> self(this);
    const bool removed = co_await std::move(removal);
    // If sign-out took epoch 1 and a new sign-in has since made it 2, the answer for 1 is dropped.
    if (!self || signOut != m_sessionEpoch)
        co_return;
    // The service has logged the failure; here it becomes the sheet's notice.
    setSignOutNotice(removed ? QString() : kKeyringRemoveFailed);
}

QCoro::Task<void> AuthModel::refreshCurrentUser()
{
    const std::shared_ptr<AuthService> service = m_authService;
    if (!isSignedIn() || service->currentUser())
        co_return;
    // Taken before the request, to compare with the token held when it fails. Without a token this
    // stays empty, and no failure can then end the session.
    std::optional<QString> captured;
    try {
        captured = service->requireToken();
    } catch (const AuthError &) {
    }

    QPointer<AuthModel> self(this);
    std::exception_ptr failure;
    try {
        co_await service->fetchCurrentUser();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !failure)
        co_return;
    // A late 401 for a token since replaced must not end the new session.
    if (captured && service->token() == captured && isUnauthorized(failure))
        sessionExpired();
}

void AuthModel::setState(State state)
{
    assignObserved(this, m_state, std::move(state), &AuthModel::stateChanged);
}

void AuthModel::setSignOutNotice(QString notice)
{
    assignObserved(this, m_signOutNotice, std::move(notice), &AuthModel::signOutNoticeChanged);
}

} // namespace mvk
