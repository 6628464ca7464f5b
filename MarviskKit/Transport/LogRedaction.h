#pragma once
// What the kit may write to its plain-text logs: addresses without query, user info or
// fragment, and body previews with anything token-like masked.
#include <QByteArrayView>
#include <QString>
#include <QUrl>

namespace mvk {

// scheme://host:port/path — never the query, user info or fragment.
QString loggableURL(const QUrl &url);

// An endpoint path with its query cut off.
QString loggablePath(const QString &path);

// Whether a body of this path may be previewed at all: answers of the sign-in family
// ("/api/auth/...") never are, masked or not.
bool mayPreviewBodyOf(const QString &path);

// Masks bearer credentials, JWT-shaped strings and the values of secret-looking keys
// ("token", "password", "secret", "authorization", "api_key" and their variants).
QString maskSecrets(QString text);

// The first `maxBytes` of a body as UTF-8 text, masked; `invalidText` when those bytes
// are not valid UTF-8 (a cut inside a multi-byte character counts as invalid).
QString bodyPreview(QByteArrayView body, qsizetype maxBytes, const QString &invalidText);

} // namespace mvk
