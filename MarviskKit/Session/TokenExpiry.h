#pragma once
// Reads the expiry claim of a JSON Web Token. Only the restore at start asks it; during a
// session the server's 401 is what ends an expired token.
#include <QDateTime>
#include <QString>

namespace mvk {

// True when the token's "exp" lies strictly before `now`, and also when it cannot be
// read at all (no payload, bad Base64url, no JSON object, "exp" missing or not a number).
bool isTokenExpired(const QString &token, const QDateTime &now);

} // namespace mvk
