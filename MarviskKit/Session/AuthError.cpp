/*
 * Picks the sentence for a failure and keeps its UTF-8 bytes, so what() returns a pointer valid
 * while the error lives.
 */
#include "MarviskKit/Session/AuthError.h"

namespace mvk {

// m_what must stay declared last: description() reads the other two members.
AuthError::AuthError(Kind kind, QString message)
    : m_kind(kind), m_message(std::move(message)), m_what(description().toUtf8())
{
}

QString AuthError::description() const
{
    switch (m_kind) {
    case Kind::loginFailed:
        return m_message;
    case Kind::noToken:
        break;
    }
    return QStringLiteral("Not authenticated. Please log in.");
}

const char *AuthError::what() const noexcept
{
    return m_what.constData();
}

} // namespace mvk
