#pragma once
// The stand-in's tokens: HS256 JWTs signed with a random per-server key, or with the key
// the demo program keeps between runs (SigningKeyFile.h). The payload holds
// "sub", numeric "exp", "iat" and a "scope" ("access" for bearer routes, "sse" for the
// event stream's query token).
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace mvk::standin {

class JwtSigner
{
public:
    JwtSigner();                            // a fresh random key
    explicit JwtSigner(QByteArray key);     // a kept one (the demo server's)

    QString sign(const QString &userId, const QDateTime &expiresAt, const QDateTime &issuedAt,
                 const QByteArray &scope) const;
    // The token's user when its signature, scope and expiry hold at `now`; "exp" equal to
    // now is still valid.
    std::optional<QString> verify(const QByteArray &token, const QByteArray &scope, const QDateTime &now) const;

private:
    QByteArray m_secret;
};

} // namespace mvk::standin
