/*
 * Judges a token by its second segment alone: split, Base64, JSON, number, with true as the answer
 * at the first step that fails.
 */
#include "MarviskKit/Session/TokenExpiry.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace mvk {

bool isTokenExpired(const QString &token, const QDateTime &now)
{
    const QStringList pieces = token.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return true;

    // Base64url to standard Base64, padding restored.
    QString piece = pieces.at(1);
    piece.replace(QLatin1Char('-'), QLatin1Char('+')).replace(QLatin1Char('_'), QLatin1Char('/'));
    // A 10-character piece gets two "=" and becomes 12 long.
    while (piece.size() % 4 != 0)
        piece.append(QLatin1Char('='));
    const QByteArray payload = piece.toUtf8();
    // Without the abort flag Qt skips characters outside the alphabet, and a damaged payload could
    // still decode.
    const auto decoded = QByteArray::fromBase64Encoding(
        payload, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return true;

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(*decoded, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return true;
    const QJsonValue exp = document.object().value(QLatin1String("exp"));
    if (!exp.isDouble() || !std::isfinite(exp.toDouble()))
        return true;

    // No leeway: "exp" equal to the current instant is still valid.
    const double expiresAtMs = exp.toDouble() * 1000.0;
    // "exp" counts seconds: 1000 becomes 1,000,000 ms, expired from 1,000,001 ms on.
    return expiresAtMs < double(now.toMSecsSinceEpoch());
}

} // namespace mvk
