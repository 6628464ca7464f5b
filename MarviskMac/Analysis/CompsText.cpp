/*
 * Composes the sentences and labels shown around the figures from optional parts, leaving out what
 * is absent and returning nothing when no part is left. Storage times follow the user's locale and
 * zone, while row dates are pinned to one locale and UTC. The link label takes its host from the
 * parsed URL and uses the written text only for its letter case.
 */
#include "MarviskMac/Analysis/CompsText.h"

#include "MarviskMac/Widgets/LocaleDateText.h"

#include <QSet>
#include <QStringList>

namespace mvk {

// For the sources B, none, A, B the result is "Data: B, A." The set answers whether a name was
// seen and the list keeps the order. Names are compared exactly, so two spellings count as two
// sources.
std::optional<QString> sourcesLine(const QList<std::optional<QString>> &sources)
{
    QStringList kept;
    QSet<QString> seen;
    for (const std::optional<QString> &source : sources) {
        if (!source || seen.contains(*source))
            continue;
        seen.insert(*source);
        kept.append(*source);
    }
    if (kept.isEmpty())
        return std::nullopt;
    return QStringLiteral("Data: ") + kept.join(QStringLiteral(", ")) + QLatin1Char('.');
}

QString unsourcedNote(qsizetype count, const QString &singular, const QString &plural)
{
    // Only a count of exactly 1 takes the singular; the verb and both pronouns follow from this
    // one test. Callers ask for the note from 1 upwards.
    const bool one = count == 1;
    const QString opening = one ? QStringLiteral("1 ") + singular + QStringLiteral(" is")
                                : QString::number(count) + QLatin1Char(' ') + plural + QStringLiteral(" are");
    const QString pronoun = one ? QStringLiteral("it") : QStringLiteral("them");
    return opening + QStringLiteral(" listed without figures: the server names no data source for ") + pronoun
        + QStringLiteral(". Median and range are withheld with ") + pronoun + QLatin1Char('.');
}

QString publishedCaption(const std::optional<QDateTime> &storedAt, const QLocale &locale, const QTimeZone &zone)
{
    if (!storedAt)
        return QStringLiteral("Published analysis");
    return QStringLiteral("Published analysis, stored ") + abbreviatedDate(*storedAt, false, locale, zone);
}

// UTC keeps the stored day: midnight UTC on Mar 31 would read as Mar 30 in New York's zone.
QString compsDateText(const QDateTime &date)
{
    static const QLocale enUS(QLocale::English, QLocale::UnitedStates);
    return abbreviatedDate(date, false, enUS, QTimeZone::utc());
}

std::optional<QString> acquisitionLine(const PrecedentTransaction &transaction)
{
    QStringList parts;
    if (transaction.acquirer)
        parts.append(QStringLiteral("Acquired by ") + *transaction.acquirer);
    if (transaction.announced)
        parts.append(compsDateText(*transaction.announced));
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" \u00B7 "));
}

namespace {

// The host of an absolute link's text as written: the authority without its user info and port.
QString writtenHost(const QString &written)
{
    const qsizetype start = written.indexOf(QLatin1String("//"));
    // Text without "//" has no authority to read, so the caller keeps the host from QUrl.
    if (start < 0)
        return {};
    qsizetype end = start + 2;
    while (end < written.size() && written[end] != u'/' && written[end] != u'?' && written[end] != u'#')
        ++end;
    QString authority = written.mid(start + 2, end - start - 2);
    if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0)
        authority.remove(0, at + 1);
    if (authority.startsWith(u'[')) // an IPv6 address keeps its colons; QUrl gives it unbracketed
        return authority.mid(1, authority.indexOf(u']') - 1);
    if (const qsizetype colon = authority.lastIndexOf(u':'); colon >= 0)
        authority.truncate(colon);
    return authority;
}

} // namespace

QString sourceLinkLabel(const QUrl &url, const QString &written)
{
    // The encoded form turns an international name into its ASCII spelling. Text written in other
    // letters then fails the comparison below, and the label shows the encoded host.
    QString host = url.host(QUrl::FullyEncoded);
    // The written spelling only where it is the same encoded host in other letter case.
    if (const QString spelled = writtenHost(written.trimmed());
        !host.isEmpty() && spelled.compare(host, Qt::CaseInsensitive) == 0)
        host = spelled;
    // Reached by links that carry no host, such as a mailto address.
    if (host.isEmpty())
        return QStringLiteral("Open source link");
    if (host.startsWith(QLatin1String("www.")))
        host.remove(0, 4);
    return QStringLiteral("Open source link (") + host + QLatin1Char(')');
}

} // namespace mvk
