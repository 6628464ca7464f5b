#pragma once
// The application's sign-in state over the kit's AuthService. The sign-in sheet calls
// signIn and shows the state and the keyring notice; every panel model ends an
// unauthorised session through sessionExpired. Main thread only.
#include <QObject>
#include <QString>
#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace mvk {

class AuthService;

class AuthModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString signOutNotice READ signOutNotice NOTIFY signOutNoticeChanged)
public:
    class State
    {
    public:
        enum class Kind { failed, signedOut, signingIn, signedIn };

        static State failed(QString message) { return State(Kind::failed, std::move(message)); }
        static State signedOut() { return State(Kind::signedOut, {}); }
        static State signingIn() { return State(Kind::signingIn, {}); }
        static State signedIn() { return State(Kind::signedIn, {}); }

        Kind kind() const { return m_kind; }
        // The sentence of a failed state; empty otherwise.
        const QString &message() const { return m_message; }
        bool operator==(const State &) const = default;

    private:
        State(Kind kind, QString message) : m_kind(kind), m_message(std::move(message)) {}
        Kind m_kind;
        QString m_message;
    };

    static inline const QString kEnterCredentials = QStringLiteral("Enter your email and password.");
    static inline const QString kUnreachable = QStringLiteral("Couldn't reach Marvisk. Check your connection and try again.");
    static inline const QString kKeyringSaveFailed =
        QStringLiteral("Couldn't save your sign-in to the keyring. Unlock or set up the desktop keyring and try again.");
    static inline const QString kSessionExpired = QStringLiteral("Your session expired. Sign in again to continue.");
    static inline const QString kKeyringRemoveFailed = QStringLiteral(
        "Your sign-in couldn't be removed from the keyring. It will be used again at the next start unless you remove it.");

    // State signedOut, no callback.
    explicit AuthModel(std::shared_ptr<AuthService> authService, QObject *parent = nullptr);
    ~AuthModel() override;

    const State &state() const { return m_state; }
    bool isSignedIn() const { return m_state.kind() == State::Kind::signedIn; }
    AuthService *authService() const { return m_authService.get(); }

    // Run on every sign-out and expiry, after the service has signed out; the root model's
    // session teardown.
    void setOnSessionEnded(std::function<void()> callback) { m_onSessionEnded = std::move(callback); }

    // Start of the application: the service restores the stored token, and the state
    // becomes signedIn when it holds one; otherwise it stays as it is (signedOut, or what a
    // sign-in begun meanwhile made of it).
    QCoro::Task<void> restoreSession();

    // Never throws; the outcome is the new state. A second call with both fields filled
    // while one is in flight changes nothing.
    QCoro::Task<void> signIn(QString email, QString password);
    // Signed out at once; never fails.
    void signOut();
    // The one way a model ends an unauthorised session: sign out, the session-ended
    // callback, then failed "Your session expired. Sign in again to continue.".
    void sessionExpired();
    // Fetches the user once after a restore; only a 401 for the token still held ends the
    // session, every other failure is ignored. Never throws.
    QCoro::Task<void> refreshCurrentUser();

    // The user's full name trimmed; absent when there is none or it is blank.
    std::optional<QString> displayName() const;

    // Set when the last sign-out could not remove the stored token from the keyring (it
    // would sign in again at the next start); cleared by a successful sign-in. Empty
    // when there is nothing to tell.
    const QString &signOutNotice() const { return m_signOutNotice; }

    // The sentence a failed sign-in shows for `error`.
    static QString signInFailureMessage(const std::exception_ptr &error);

Q_SIGNALS:
    void stateChanged();
    void displayNameChanged();
    void signOutNoticeChanged();

private:
    void setState(State state);
    void setSignOutNotice(QString notice);
    void endSession(State next);
    QCoro::Task<void> awaitTokenRemoval(QCoro::Task<bool> removal, quint64 signOut);

    std::shared_ptr<AuthService> m_authService;
    State m_state = State::signedOut();
    std::function<void()> m_onSessionEnded;
    QString m_signOutNotice;
    std::optional<QString> m_displayName;
    // Advances with every sign-out and successful sign-in, so a keyring answer that comes
    // late never sets a notice for a session that has moved on.
    quint64 m_sessionEpoch = 0;
    // Set while the session-ended callback runs: a load it starts or resets may report the
    // 401 again, and ending the session inside its own teardown would recurse.
    bool m_endingSession = false;
};

} // namespace mvk
