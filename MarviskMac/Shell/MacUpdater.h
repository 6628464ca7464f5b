#pragma once
// Checks the application's appcast feed and announces a newer version. Updating is on
// only for a vetted feed: the built-in production feed or a loopback test feed. It never
// downloads or runs anything: installing stays with the desktop's package manager.
#include "MarviskMac/Shell/Appcast.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <qcorotask.h>

#include <optional>

class QWidget;

namespace mvk {

struct UpdateCheckResult {
    enum class Kind { newerAvailable, upToDate, failed };
    Kind kind = Kind::failed;
    AppcastItem newest; // set for newerAvailable

    bool operator==(const UpdateCheckResult &) const = default;
};

class MacUpdater : public QObject
{
    Q_OBJECT
public:
    // The built-in production feed; only this exact text, or a loopback test feed, is used.
    static QString productionFeedURL();
    // The largest feed body read.
    static constexpr qint64 feedByteLimit = 1024 * 1024;

    static bool isAllowedFeedURL(const std::optional<QString> &address);
    // The application's declared feed (the build's "SUFeedURL"); anything but an allowed
    // text gives a disabled updater. Never fails.
    static MacUpdater *makeUpdater(const QVariant &declaredFeed, const QString &currentVersion,
                                   QObject *parent = nullptr);

    MacUpdater(std::optional<QString> vettedFeed, QString currentVersion, QObject *parent = nullptr);

    bool isEnabled() const { return m_feed.has_value(); }
    bool canCheckForUpdates() const { return m_canCheck; }
    std::optional<QString> feed() const { return m_feed; }
    QString currentVersion() const { return m_currentVersion; }

    // One check against the feed; a disabled updater reports `failed` without any request.
    QCoro::Task<UpdateCheckResult> checkForUpdates();
    // The menu command: checks, then tells the user what it found, over `parent`.
    void checkForUpdatesInteractively(QWidget *parent);

    // The texts shown for a result.
    static QString resultTitle(const UpdateCheckResult &result);
    QString resultMessage(const UpdateCheckResult &result) const;

Q_SIGNALS:
    void canCheckForUpdatesChanged(bool canCheck);
    void checkFinished(const mvk::UpdateCheckResult &result);

private:
    QCoro::Task<void> runInteractiveCheck(QPointer<QWidget> parent);
    void setCanCheck(bool canCheck);

    std::optional<QString> m_feed;
    QString m_currentVersion;
    bool m_canCheck = false;
};

} // namespace mvk
