#pragma once
// Where the session's bearer token survives restarts. The desktop keyring answers
// asynchronously, so each requirement is a task; an implementation that answers at once
// simply completes it before returning.
#include <QString>
#include <qcorotask.h>

#include <optional>

namespace mvk {

class TokenStoring
{
public:
    virtual ~TokenStoring() = default;

    // Replaces the stored token. Throws when the store refuses it; by then the previous
    // token is already gone. The result may be ignored.
    virtual QCoro::Task<bool> saveToken(QString token) = 0;
    // The stored token, or nothing (also when the store cannot be read).
    virtual QCoro::Task<std::optional<QString>> retrieveToken() = 0;
    // True when no token is stored afterwards.
    virtual QCoro::Task<bool> deleteToken() = 0;
};

} // namespace mvk
