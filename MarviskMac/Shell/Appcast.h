#pragma once
// Reading an appcast feed: the versions it offers, and which of them is newest. Nothing
// here downloads or runs what a feed points at.
#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace mvk {

struct AppcastItem {
    QString version;        // the machine version compared against ours
    QString displayVersion; // the short version shown to people; the version when absent
    QString title;

    bool operator==(const AppcastItem &) const = default;
};

// The items of an RSS appcast that name a version (from the item's version element or its
// enclosure's version attribute). None for a document that is not well-formed XML or not RSS.
std::optional<QList<AppcastItem>> parseAppcast(const QByteArray &xml);

// Compares dotted versions component by component as numbers ("1.10" > "1.9"; a missing
// component counts as 0). Negative, zero or positive like strcmp.
int compareVersions(const QString &a, const QString &b);

// The item with the highest version, if any.
std::optional<AppcastItem> newestItem(const QList<AppcastItem> &items);

} // namespace mvk
