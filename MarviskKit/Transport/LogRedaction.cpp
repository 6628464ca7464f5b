/*
 * Cuts text down for the logs: addresses and paths lose their query, and bodyPreview decodes the
 * start of a body and passes it through maskSecrets. bodyPreview gets no path and does not ask
 * mayPreviewBodyOf, so its caller has to ask first.
 */
#include "MarviskKit/Transport/LogRedaction.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace mvk {

QString loggableURL(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment).toString(QUrl::FullyEncoded);
}

QString loggablePath(const QString &path)
{
    const qsizetype q = path.indexOf(QLatin1Char('?'));
    return q < 0 ? path : path.first(q);
}

bool mayPreviewBodyOf(const QString &path)
{
    return !path.contains(QLatin1StringView("/api/auth/"));
}

QString maskSecrets(QString text)
{
    // Opens a capture group that each pattern built on it closes, so \1 puts the key and its
    // separator back.
    static const QString key = QStringLiteral(
        R"re(("?[A-Za-z_\-]*(?:token|password|passwd|secret|authorization|api[_-]?key|jwt)[A-Za-z_\-]*"?\s*[:=]\s*)re");
    // A quoted value is masked up to its closing quote (escapes, spaces and all); a bare one
    // up to the next separator.
    static const QRegularExpression keyedQuoted(key + QStringLiteral(R"re(")((?:[^"\\]|\\.)*))re"),
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression keyed(key + QStringLiteral(R"re()([^"&\s,}][^&\s,}]*))re"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bearer(QStringLiteral(R"re(\b(Bearer|Basic)\s+[A-Za-z0-9._~+/=\-]+)re"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression jwt(QStringLiteral(R"re(eyJ[A-Za-z0-9_\-]*\.[A-Za-z0-9_\-]*(?:\.[A-Za-z0-9_\-]*)?)re"));
    // Has to run before keyed: "Authorization: Bearer abc" becomes "Authorization: Bearer ***",
    // then "Authorization: *** ***". Keyed alone would replace the word Bearer and leave abc.
    text.replace(bearer, QStringLiteral("\\1 ***"));
    // Needs no closing quote, so a value cut off by the preview's limit is masked too.
    text.replace(keyedQuoted, QStringLiteral("\\1***"));
    text.replace(keyed, QStringLiteral("\\1***"));
    text.replace(jwt, QStringLiteral("***"));
    return text;
}

QString bodyPreview(QByteArrayView body, qsizetype maxBytes, const QString &invalidText)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding is lazy: the conversion to QString runs it, so hasError() has a result to report.
    QString text = decoder.decode(body.first(qMin(body.size(), maxBytes)));
    if (decoder.hasError())
        return invalidText;
    return maskSecrets(std::move(text));
}

} // namespace mvk
