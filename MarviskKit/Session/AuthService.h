#pragma once
// The kit's holder of the signed-in state: signs in against the login endpoint, keeps the
// bearer token in memory and in a TokenStoring store, restores a stored token at start
// after checking its expiry claim, fetches the current user, hands the token to every
// model before a request, and signs out. Main thread only.
#include "MarviskKit/Async/CancellationToken.h"
#include "MarviskKit/Async/Clock.h"
#include "MarviskKit/Records/User.h"
#include "MarviskKit/Session/AuthError.h"
#include "MarviskKit/Session/TokenStoring.h"
#include "MarviskKit/Session/VoiceTurnRecoveryStoring.h"

#include <QObject>
#include <QString>
#include <qcorotask.h>

#include <memory>
#include <optional>

namespace mvk {

class APIClient;

class AuthService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isAuthenticated READ isAuthenticated NOTIFY isAuthenticatedChanged)
public:
    // Only stores its arguments: reads nothing and sends nothing. `clock` judges expiry.
    AuthService(std::shared_ptr<APIClient> apiClient, std::shared_ptr<TokenStoring> keychain,
                std::shared_ptr<VoiceTurnRecoveryStoring> voiceTurnRecoveryStore, Clock clock = systemClock(),
                QObject *parent = nullptr);
    ~AuthService() override;

    // True exactly when a token is held.
    bool isAuthenticated() const { return m_isAuthenticated; }
    const std::optional<QString> &token() const { return m_token; }
    // May be absent while signed in: after a restore, until fetchCurrentUser succeeds.
    const std::optional<User> &currentUser() const { return m_currentUser; }
    const std::shared_ptr<VoiceTurnRecoveryStoring> &voiceTurnRecoveryStore() const { return m_voiceTurnRecoveryStore; }
    QString baseURLString() const;

    // Holds the stored token unless it is missing, expired or unreadable (an expired or
    // unreadable one is deleted). Never throws and sends nothing. A login or logout that
    // starts before the keyring has answered wins: the restore then changes nothing.
    QCoro::Task<void> restoreSession();

    // Stores the new token first, then sets token, user and isAuthenticated. Throws
    // AuthError::loginFailed for refused credentials and other error statuses; everything
    // else (transport, decoding, KeychainError of the save, invalidURL, invalidResponse,
    // CancellationError) unchanged, leaving the state as it was.
    QCoro::Task<void> login(QString email, QString password, CancellationToken cancel = {});

    // Replaces currentUser unless the token changed meanwhile (then the answer is dropped).
    // Throws AuthError::noToken without a token, every request error unchanged.
    QCoro::Task<void> fetchCurrentUser(CancellationToken cancel = {});

    // The token every request carries, or AuthError::noToken. Does not test expiry.
    QString requireToken() const;

    // Signed out at once (before the first suspension), then the stored token is deleted.
    // Never throws; the task's result is false when the store kept the token, which is
    // logged and worth telling the user: it would be restored at the next start.
    QCoro::Task<bool> logout();

Q_SIGNALS:
    void isAuthenticatedChanged();
    void tokenChanged();
    void currentUserChanged();

private:
    void setToken(std::optional<QString> token);
    void setCurrentUser(std::optional<User> user);
    void setAuthenticated(bool authenticated);

    std::shared_ptr<APIClient> m_apiClient;
    std::shared_ptr<TokenStoring> m_keychain;
    std::shared_ptr<VoiceTurnRecoveryStoring> m_voiceTurnRecoveryStore;
    Clock m_clock;
    bool m_isAuthenticated = false;
    std::optional<QString> m_token;
    std::optional<User> m_currentUser;
    // Advanced when a sign-in starts and at every sign-out, so a restore whose keyring read
    // was overtaken by either leaves the session alone.
    quint64 m_sessionGeneration = 0;
};

} // namespace mvk
