/*
 * Takes a file name out of a Content-Disposition value and reduces it to a bare base name, in two
 * separate steps. contentDispositionFilename() returns the name as sent, path separators included,
 * so its result has to go through safeDownloadName() before it names a file on disk. Both answer
 * nullopt for "no name", and the second passes on a nullopt from the first.
 */
#include "MarviskKit/Transport/ContentDisposition.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QStringList>

namespace mvk {

namespace {

QString trimmed(QStringView text, QStringView characters)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && characters.contains(text[begin]))
        ++begin;
    while (end > begin && characters.contains(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin).toString();
}

// fromPercentEncoding() reports no error for a broken escape, so the text is checked before it is
// decoded. A "%" needs two characters after it: "a%4" fails.
bool isValidPercentEncoding(QStringView text)
{
    const auto isHex = [](QChar c) { return c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f'); };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'%')
            continue;
        if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2]))
            return false;
        i += 2;
    }
    return true;
}

// Splits charset'language'text at the first two apostrophes and ignores the language. For
// UTF-8'en'na%C3%AFve.txt they stand at 5 and 8, the charset is "utf-8" and the text from 9 on
// decodes to "naïve.txt".
std::optional<QString> decodeExtendedValue(QStringView raw)
{
    const QString value = trimmed(raw, u"\"' ");
    const qsizetype first = value.indexOf(QLatin1Char('\''));
    const qsizetype second = first < 0 ? -1 : value.indexOf(QLatin1Char('\''), first + 1);
    if (second < 0)
        return std::nullopt;
    const QString charset = value.first(first).toLower();
    if (charset != u"utf-8" && charset != u"us-ascii")
        return std::nullopt;
    const QString encoded = value.sliced(second + 1);
    if (!isValidPercentEncoding(encoded))
        return std::nullopt;
    // US-ASCII is a subset of UTF-8, so one decoder serves both charsets.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(QByteArray::fromPercentEncoding(encoded.toUtf8()));
    if (decoder.hasError() || decoded.isEmpty())
        return std::nullopt;
    return decoded;
}

} // namespace

std::optional<QString> contentDispositionFilename(const QString &headerValue)
{
    std::optional<QString> plain;
    const QStringList parts = headerValue.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const QString item = trimmed(part, u" \t");
        const QString lower = item.toLower();
        if (lower.startsWith(u"filename*=")) {
            // A value that does not decode is passed over, so a plain name before or after it can
            // still be used.
            if (auto name = decodeExtendedValue(QStringView(item).sliced(10)))
                return name;
        } else if (lower.startsWith(u"filename=") && !plain) {
            const QString name = trimmed(QStringView(item).sliced(9), u"\"' ");
            if (!name.isEmpty())
                plain = name;
        }
    }
    return plain;
}

std::optional<QString> safeDownloadName(const std::optional<QString> &announced)
{
    if (!announced)
        return std::nullopt;
    QString name = *announced;
    const qsizetype cut = qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0)
        name = name.sliced(cut + 1);
    // Direction controls go too: they make "x\u202Efdp.exe" look like a PDF.
    const auto isDirectionControl = [](char16_t c) {
        // These characters have the category Other_Format, so the Other_Control test below does
        // not catch them.
        return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
    };
    QString kept;
    kept.reserve(name.size());
    for (QChar c : name) {
        if (c.category() != QChar::Other_Control && !isDirectionControl(c.unicode()))
            kept += c;
    }
    // Trimmed after the filter, because a dropped character can uncover a space or dot at either
    // end. A name of ".." becomes empty here and yields none.
    kept = trimmed(kept, u" .");
    if (kept.isEmpty())
        return std::nullopt;
    return kept;
}

} // namespace mvk
