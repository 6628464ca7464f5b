/*
 * Issues and checks compact tokens with HMAC-SHA256 under one secret fixed at construction.
 * Signing encodes header and payload, joins them with a dot and appends the signature over that
 * text. Checking recomputes the signature from the received text and reads the payload after the
 * two match, so both sides must hold the same key bytes.
 */
#include "standin/JwtSigner.h"

#include "standin/SigningKeyFile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>

namespace mvk::standin {
namespace {

// The single byte 0xFF becomes "_w" instead of "/w==". The alphabet contains no dot, which is why
// a dot can separate the token's parts and verify() can split on it.
QByteArray base64Url(const QByteArray &bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

JwtSigner::JwtSigner() : m_secret(signingkey::generate()) {}

JwtSigner::JwtSigner(QByteArray key) : m_secret(std::move(key)) {}

QString JwtSigner::sign(const QString &userId, const QDateTime &expiresAt, const QDateTime &issuedAt,
                        const QByteArray &scope) const
{
    const QByteArray header = base64Url(compact(QJsonObject{{QStringLiteral("alg"), QStringLiteral("HS256")},
                                                            {QStringLiteral("typ"), QStringLiteral("JWT")}}));
    const QByteArray payload = base64Url(compact(QJsonObject{
        {QStringLiteral("sub"), userId},
        {QStringLiteral("exp"), expiresAt.toSecsSinceEpoch()},
        {QStringLiteral("iat"), issuedAt.toSecsSinceEpoch()},
        {QStringLiteral("scope"), QString::fromLatin1(scope)}}));
    const QByteArray signingInput = header + '.' + payload;
    const QByteArray signature =
        QMessageAuthenticationCode::hash(signingInput, m_secret, QCryptographicHash::Sha256);
    return QString::fromLatin1(signingInput + '.' + base64Url(signature));
}

std::optional<QString> JwtSigner::verify(const QByteArray &token, const QByteArray &scope, const QDateTime &now) const
{
    const QList<QByteArray> parts = token.split('.');
    if (parts.size() != 3)
        return std::nullopt;
    // The hash runs over the encoded text as received, so the JSON key order and spacing used by
    // sign() need not be reproduced.
    const QByteArray expected = base64Url(
        QMessageAuthenticationCode::hash(parts[0] + '.' + parts[1], m_secret, QCryptographicHash::Sha256));
    if (expected != parts[2])
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(
        parts[1], QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    // Bytes that are not a JSON object give an empty object here; it has no numeric "exp", so the
    // next check refuses it.
    const QJsonObject payload = QJsonDocument::fromJson(*decoded).object();
    if (!payload.value(QStringLiteral("exp")).isDouble() ||
        payload.value(QStringLiteral("scope")).toString() != QString::fromLatin1(scope))
        return std::nullopt;
    // Expired only once the stated second has passed.
    if (qint64(payload.value(QStringLiteral("exp")).toDouble()) < now.toSecsSinceEpoch())
        return std::nullopt;
    return payload.value(QStringLiteral("sub")).toString();
}

} // namespace mvk::standin
