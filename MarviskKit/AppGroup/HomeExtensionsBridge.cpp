/*
 * Keeps a switch, one encoded snapshot and one encoded inbox list as three values in a settings
 * file that several processes share. Reads sync first and writes sync after, so the processes see
 * each other's changes. An inbox edit loads the whole list, drops expired items, changes the copy
 * and stores it again. Most operations ask the switch first and give an empty result or false when
 * it is off. Coding errors are caught here and turn into an empty result, false or an unchanged
 * value.
 */
#include "MarviskKit/AppGroup/HomeExtensionsBridge.h"

#include "MarviskKit/AppGroup/MarviskAppGroup.h"

#include <QFile>
#include <QTextBoundaryFinder>
#include <QUrl>

namespace mvk {

namespace {

const QString kEnabled = QStringLiteral("home_extensions_enabled");
const QString kSnapshot = QStringLiteral("home_widget_snapshot_v1");
const QString kInbox = QStringLiteral("shared_inbox_v1");

// The first `count` user-perceived characters.
QString firstCharacters(const QString &text, int count)
{
    // Each step moves to the end of the next grapheme, so the cut cannot split a surrogate pair or
    // a letter from its combining mark. For "ab" and a count of 3 the boundaries are 1, 2, then
    // -1: `seen` stops at 2 and the text comes back whole.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    while (seen < count && finder.toNextBoundary() >= 0)
        ++seen;
    return seen < count ? text : text.first(finder.position());
}

} // namespace

bool HomeWidgetSnapshot::isStale(const QDateTime &now) const
{
    // The limit is in seconds and msecsTo() gives milliseconds, hence the factor: 43,200 becomes
    // 43,200,000. Exactly 12 hours is still fresh, and an invalid date gives a distance of 0, so
    // it is not stale either.
    return updatedAt.msecsTo(now) > staleAfter * 1000;
}

QString SharedInboxItem::combinedText() const
{
    QStringList parts;
    for (const QString &part : {text.trimmed(), url.value_or(QString()).trimmed()}) {
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QLatin1Char('\n'));
}

bool acceptedWebURL(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"https" || scheme == u"http") && !url.host().isEmpty();
}

std::optional<HomeExtensionsBridge> HomeExtensionsBridge::open()
{
    std::shared_ptr<QSettings> defaults = MarviskAppGroup::sharedDefaults();
    if (!defaults)
        return std::nullopt;
    return HomeExtensionsBridge(std::move(defaults));
}

// The pointer must not be null, since the methods use it unchecked; open() makes sure of that
// before it gets here.
HomeExtensionsBridge::HomeExtensionsBridge(std::shared_ptr<QSettings> defaults) : m_defaults(std::move(defaults)) {}

void HomeExtensionsBridge::write(const QString &key, const QVariant &value)
{
    m_defaults->setValue(key, value);
    m_defaults->sync(); // other processes of the group read the file
    // Comes after sync(), which is what puts the file on disk.
    QFile::setPermissions(m_defaults->fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void HomeExtensionsBridge::remove(const QString &key)
{
    m_defaults->remove(key);
    m_defaults->sync();
}

// Every operation begins with one of the two reads below, which first pick up what other
// processes of the group have written since (QSettings otherwise answers from its cache).
bool HomeExtensionsBridge::isEnabled() const
{
    m_defaults->sync();
    return m_defaults->value(kEnabled, false).toBool();
}

void HomeExtensionsBridge::setEnabled(bool enabled)
{
    write(kEnabled, enabled);
    // The switch is stored as off before the data goes, so a process that looks in between already
    // gets nothing from the operations that check it.
    if (!enabled) {
        remove(kSnapshot);
        remove(kInbox);
    }
}

bool HomeExtensionsBridge::saveWidgetSnapshot(const HomeWidgetSnapshot &snapshot)
{
    if (!isEnabled())
        return false;
    try {
        // The encoding finishes before write() is entered, so a failure leaves the previous
        // snapshot in place.
        write(kSnapshot, encode(snapshot, Options::plain()));
    } catch (const EncodingError &) {
        return false;
    }
    return true;
}

std::optional<HomeWidgetSnapshot> HomeExtensionsBridge::loadWidgetSnapshot() const
{
    // isEnabled() must stay on the left: its sync() is what makes contains() and the later value()
    // current.
    if (!isEnabled() || !m_defaults->contains(kSnapshot))
        return std::nullopt;
    try {
        return decode<HomeWidgetSnapshot>(m_defaults->value(kSnapshot).toByteArray(), Options::plain());
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

void HomeExtensionsBridge::clearWidgetSnapshot()
{
    remove(kSnapshot);
}

QList<SharedInboxItem> HomeExtensionsBridge::loadSharedInbox() const
{
    // Syncs on its own because removeSharedItems() gets here without asking the switch.
    m_defaults->sync();
    if (!m_defaults->contains(kInbox))
        return {};
    try {
        return decode<QList<SharedInboxItem>>(m_defaults->value(kInbox).toByteArray(), Options::plain());
    } catch (const DecodingError &) {
        return {};
    }
}

void HomeExtensionsBridge::saveSharedInbox(const QList<SharedInboxItem> &items)
{
    // An empty list is stored as no key at all. An encoded empty array would still be bytes, and
    // hasSharedInbox() would report it as content.
    if (items.isEmpty()) {
        remove(kInbox);
        return;
    }
    try {
        write(kInbox, encode(items, Options::plain()));
    } catch (const EncodingError &) {
        // the old value stays
    }
}

QList<SharedInboxItem> HomeExtensionsBridge::pruneExpired(QList<SharedInboxItem> items, const QDateTime &now)
{
    // Works on its own copy; storage changes only if the caller saves the result. An item exactly
    // 7 days old stays, as does one dated in the future.
    items.removeIf([&now](const SharedInboxItem &item) { return item.sharedAt.msecsTo(now) > sharedItemLifetime * 1000; });
    return items;
}

bool HomeExtensionsBridge::appendSharedItem(const QString &text, const std::optional<QString> &url, const QDateTime &now)
{
    if (!isEnabled())
        return false;
    // Trimming first keeps surrounding blanks from using up the character limit.
    const QString kept = firstCharacters(text.trimmed(), maxSharedTextLength);
    std::optional<QString> link;
    // A link that is not accepted is dropped by itself; the text can still make an item.
    if (url) {
        const QString trimmed = url->trimmed();
        if (!trimmed.isEmpty() && acceptedWebURL(trimmed))
            link = trimmed;
    }
    if (!link && kept.isEmpty())
        return false;
    // Expired items go before the cap is applied, so they never push out a live one. With five
    // live items the new one makes six, and the first, the oldest, is removed.
    QList<SharedInboxItem> items = pruneExpired(loadSharedInbox(), now);
    items.append(SharedInboxItem{QUuid::createUuid(), kept, link, now});
    while (items.size() > maxSharedItems)
        items.removeFirst();
    saveSharedInbox(items);
    return true;
}

QList<SharedInboxItem> HomeExtensionsBridge::pendingSharedItems(const QDateTime &now) const
{
    if (!isEnabled())
        return {};
    // The pruned list is not written back, so expired items stay stored until an operation that
    // changes the inbox.
    return pruneExpired(loadSharedInbox(), now);
}

QList<SharedInboxItem> HomeExtensionsBridge::drainSharedInbox(const QDateTime &now)
{
    if (!isEnabled())
        return {};
    QList<SharedInboxItem> items = pruneExpired(loadSharedInbox(), now);
    // Removing the key also discards expired items and bytes that did not decode.
    remove(kInbox);
    return items;
}

void HomeExtensionsBridge::removeSharedItems(const QSet<QUuid> &ids, const QDateTime &now)
{
    if (ids.isEmpty())
        return;
    // The list is saved even when no id matches, which also clears expired items from storage.
    QList<SharedInboxItem> items = pruneExpired(loadSharedInbox(), now);
    items.removeIf([&ids](const SharedInboxItem &item) { return ids.contains(item.id); });
    saveSharedInbox(items);
}

bool HomeExtensionsBridge::hasSharedInbox() const
{
    return isEnabled() && !m_defaults->value(kInbox).toByteArray().isEmpty();
}

} // namespace mvk
