#pragma once
// What the kit shares with companion home-screen extensions through the app group: an on/off
// switch, a widget snapshot of waiting approvals, and a small inbox of shared texts and links.
// The application itself neither writes the snapshot nor reads the inbox.
//
// Stored under "home_extensions_enabled" (Boolean), "home_widget_snapshot_v1" (a JSON object)
// and "shared_inbox_v1" (a JSON array, oldest first), coded with the plain coders: field names
// unchanged, dates as seconds since 2001-01-01T00:00:00Z. No operation raises an error.
#include "MarviskKit/Coding/JSONCoding.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QSettings>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace mvk {

struct HomeWidgetSnapshot
{
    static constexpr qint64 staleAfter = 43'200; // seconds (12 hours)

    qint64 approvalsWaiting = 0;
    QDateTime updatedAt;

    HomeWidgetSnapshot() = default;
    // A count below zero is stored as 0 (a decoded snapshot keeps what was stored).
    HomeWidgetSnapshot(qint64 waiting, QDateTime updated) : approvalsWaiting(qMax<qint64>(0, waiting)), updatedAt(std::move(updated)) {}

    // More than `staleAfter` seconds old; a date in the future is not stale.
    bool isStale(const QDateTime &now) const;

    friend bool operator==(const HomeWidgetSnapshot &, const HomeWidgetSnapshot &) = default;
    static auto codingFields()
    {
        return std::tuple{field("approvalsWaiting", &HomeWidgetSnapshot::approvalsWaiting),
                          field("updatedAt", &HomeWidgetSnapshot::updatedAt)};
    }
};

struct SharedInboxItem
{
    QUuid id;
    QString text;
    std::optional<QString> url;
    QDateTime sharedAt;

    // The trimmed text and link, the empty ones dropped, joined by a line feed.
    QString combinedText() const;

    friend bool operator==(const SharedInboxItem &, const SharedInboxItem &) = default;
    static auto codingFields()
    {
        return std::tuple{field("id", &SharedInboxItem::id), field("text", &SharedInboxItem::text),
                          field("url", &SharedInboxItem::url), field("sharedAt", &SharedInboxItem::sharedAt)};
    }
};

// True for text that parses as a URL with the scheme http or https (any case) and a host.
bool acceptedWebURL(const QString &text);

class HomeExtensionsBridge
{
public:
    static constexpr int maxSharedItems = 5;
    static constexpr int maxSharedTextLength = 4000; // characters (grapheme clusters)
    static constexpr qint64 sharedItemLifetime = 604'800; // seconds (7 days)

    // Over the app group's shared defaults; none when they cannot be opened.
    static std::optional<HomeExtensionsBridge> open();
    explicit HomeExtensionsBridge(std::shared_ptr<QSettings> defaults);

    bool isEnabled() const;
    // Turning the switch off also removes the snapshot and the inbox.
    void setEnabled(bool enabled);

    // False when the switch is off or the snapshot cannot be coded.
    bool saveWidgetSnapshot(const HomeWidgetSnapshot &snapshot);
    std::optional<HomeWidgetSnapshot> loadWidgetSnapshot() const;
    void clearWidgetSnapshot(); // whatever the switch

    // Adds the trimmed text (its first 4,000 characters) with the link when it is an accepted
    // web link; keeps the newest five unexpired items. False when nothing was added.
    bool appendSharedItem(const QString &text, const std::optional<QString> &url, const QDateTime &now);
    QList<SharedInboxItem> pendingSharedItems(const QDateTime &now) const;
    QList<SharedInboxItem> drainSharedInbox(const QDateTime &now);
    void removeSharedItems(const QSet<QUuid> &ids, const QDateTime &now); // whatever the switch
    // The switch is on and inbox bytes are stored, decodable or not.
    bool hasSharedInbox() const;

private:
    QList<SharedInboxItem> loadSharedInbox() const;
    void saveSharedInbox(const QList<SharedInboxItem> &items);
    static QList<SharedInboxItem> pruneExpired(QList<SharedInboxItem> items, const QDateTime &now);
    void write(const QString &key, const QVariant &value);
    void remove(const QString &key);

    std::shared_ptr<QSettings> m_defaults;
};

} // namespace mvk
