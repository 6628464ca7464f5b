#pragma once
// Failures of the authentication service. `description()` is the user-facing sentence.
#include <QString>

#include <exception>

namespace mvk {

class AuthError : public std::exception
{
public:
    enum class Kind {
        loginFailed, // carries the message to show
        noToken,     // no session is held
    };

    static AuthError loginFailed(QString message) { return AuthError(Kind::loginFailed, std::move(message)); }
    static AuthError noToken() { return AuthError(Kind::noToken, {}); }

    Kind kind() const { return m_kind; }
    // The loginFailed message as given (empty stays empty); noToken's fixed sentence.
    QString description() const;

    bool operator==(const AuthError &other) const { return m_kind == other.m_kind && m_message == other.m_message; }

    const char *what() const noexcept override;

private:
    AuthError(Kind kind, QString message);

    Kind m_kind;
    QString m_message;
    QByteArray m_what;
};

} // namespace mvk
