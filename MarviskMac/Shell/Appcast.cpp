/*
 * Reads an update feed in one streaming pass and ranks its items by version number. parseAppcast
 * opens an item at its start tag, fills it from the elements inside and keeps it at the end tag
 * only if it has a version. newestItem then picks one through compareVersions.
 */
#include "MarviskMac/Shell/Appcast.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <limits>

namespace mvk {

namespace {

// Collects the runs of digits and treats everything between them as a separator: "2.0b3" gives 2,
// 0, 3. Text without digits gives an empty list, which compares as zero.
QList<qulonglong> versionComponents(const QString &version)
{
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    QList<qulonglong> parts;
    auto it = digits.globalMatch(version);
    while (it.hasNext()) {
        bool ok = false;
        const qulonglong value = it.next().captured().toULongLong(&ok);
        // A run too long for 64 bits becomes the maximum, so it sorts high instead of as the 0 a
        // failed conversion returns.
        parts.append(ok ? value : std::numeric_limits<qulonglong>::max());
    }
    return parts;
}

} // namespace

int compareVersions(const QString &a, const QString &b)
{
    const QList<qulonglong> left = versionComponents(a);
    const QList<qulonglong> right = versionComponents(b);
    const qsizetype n = std::max(left.size(), right.size());
    for (qsizetype i = 0; i < n; ++i) {
        const qulonglong l = i < left.size() ? left[i] : 0;
        const qulonglong r = i < right.size() ? right[i] : 0;
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

std::optional<QList<AppcastItem>> parseAppcast(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    QList<AppcastItem> items;
    bool sawRss = false;
    std::optional<AppcastItem> current;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            // The name comes without its namespace prefix, so prefixed version tags match too.
            const QStringView name = reader.name();
            if (!sawRss) {
                if (name != u"rss")
                    return std::nullopt;
                sawRss = true;
            } else if (name == u"item") {
                current = AppcastItem{};
            } else if (current && name == u"title") {
                current->title = reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            } else if (current && name == u"version") {
                current->version = reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            } else if (current && name == u"shortVersionString") {
                current->displayVersion = reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            } else if (current && name == u"enclosure") {
                for (const QXmlStreamAttribute &attribute : reader.attributes()) {
                    // Attributes only fill gaps. The item's own version element wins in either
                    // order, because one that comes later overwrites what was taken here.
                    if (attribute.name() == u"version" && current->version.isEmpty())
                        current->version = attribute.value().toString().trimmed();
                    if (attribute.name() == u"shortVersionString" && current->displayVersion.isEmpty())
                        current->displayVersion = attribute.value().toString().trimmed();
                }
            }
        } else if (reader.isEndElement() && reader.name() == u"item" && current) {
            if (!current->version.isEmpty()) {
                // Done at the end tag, since a short version may follow the version inside the
                // item.
                if (current->displayVersion.isEmpty())
                    current->displayVersion = current->version;
                items.append(*current);
            }
            current.reset();
        }
    }
    // An XML error also ends the loop, so items gathered before a break in the feed are discarded
    // here. A well-formed feed without usable items gives an empty list instead.
    if (reader.hasError() || !sawRss)
        return std::nullopt;
    return items;
}

std::optional<AppcastItem> newestItem(const QList<AppcastItem> &items)
{
    std::optional<AppcastItem> best;
    for (const AppcastItem &item : items) {
        // The strict comparison keeps the earlier item when two versions are equal.
        if (!best || compareVersions(item.version, best->version) > 0)
            best = item;
    }
    return best;
}

} // namespace mvk
