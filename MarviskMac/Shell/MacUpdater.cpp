/*
 * Fetches an appcast feed, compares its newest item with the running version and reports the
 * outcome as a return value, a signal and, for the menu command, a message box. An address that
 * fails the vetting leaves m_feed empty, and that alone disables the updater. A check runs through
 * fetchFeed, the appcast parser and the version comparison; a stage that cannot deliver leaves the
 * result at its default, failed. m_canCheck is false while a check runs, which keeps the menu
 * command from starting a second one. The updater may be deleted during a wait, so the coroutines
 * test a QPointer before touching members again.
 */
#include "MarviskMac/Shell/MacUpdater.h"

#include <QLoggingCategory>
#include <QMessageBox>
#include <QNetworkRequest>
#include <QWidget>

#include "MarviskKit/Transport/NetworkSession.h"
#include "MarviskKit/Transport/PendingReply.h"

namespace mvk {

Q_LOGGING_CATEGORY(lcUpdater, "ai.marvisk.mac.updater")

namespace {

// Reads the feed over the kit's session under the byte limit. An answer from any other
// address than the vetted one (a followed redirect) counts as a failure.
QCoro::Task<std::optional<QByteArray>> fetchFeed(QUrl url)
{
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/rss+xml, application/xml;q=0.9, */*;q=0.1");
    request.setTransferTimeout(30'000);
    try {
        PendingReply pending(noCacheSession()->get(request), CancellationToken::none());
        co_await pending.head();
        const int status = pending.status();
        // Judged before any body is read. A declared length of exactly 1048576 bytes passes, one
        // more is refused.
        if (status < 200 || status > 299 || pending.reply()->url() != url
            || pending.declaredLength() > MacUpdater::feedByteLimit) {
            qCWarning(lcUpdater) << "feed check failed with status" << status;
            pending.stop();
            co_return std::nullopt;
        }
        QByteArray body;
        while (co_await pending.readable()) {
            body += pending.reply()->readAll();
            // Counts what really arrives, whatever length was declared.
            if (body.size() > MacUpdater::feedByteLimit) {
                qCWarning(lcUpdater) << "feed is larger than" << MacUpdater::feedByteLimit << "bytes";
                pending.stop();
                co_return std::nullopt;
            }
        }
        co_return body;
    } catch (const std::exception &error) {
        qCWarning(lcUpdater) << "feed check failed:" << error.what();
        co_return std::nullopt;
    }
}

} // namespace

QString MacUpdater::productionFeedURL()
{
    return QStringLiteral("https://marvisk.ai/mac/appcast.xml");
}

bool MacUpdater::isAllowedFeedURL(const std::optional<QString> &address)
{
    if (!address)
        return false;
    if (*address == productionFeedURL())
        return true;
    const QUrl url(*address, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    // QUrl lower-cases the scheme and host; the rule is about the text as written.
    const QString written = *address;
    // The prefix alone is not enough: digits after it could be a password before an @, so the
    // parsed host is compared too. A port must be written, since port() is -1 without one.
    return url.scheme() == u"http" && written.startsWith(u"http://127.0.0.1:") && url.host() == u"127.0.0.1"
        && url.port() != -1 && url.path() == u"/appcast.xml" && !url.hasQuery() && url.userName().isEmpty();
}

MacUpdater *MacUpdater::makeUpdater(const QVariant &declaredFeed, const QString &currentVersion, QObject *parent)
{
    std::optional<QString> candidate;
    // A QVariant holding a number would also convert to text, so only a real string is taken.
    if (declaredFeed.typeId() == QMetaType::QString)
        candidate = declaredFeed.toString();
    if (!isAllowedFeedURL(candidate))
        candidate.reset();
    return new MacUpdater(candidate, currentVersion, parent);
}

MacUpdater::MacUpdater(std::optional<QString> vettedFeed, QString currentVersion, QObject *parent)
    : QObject(parent)
    , m_feed(std::move(vettedFeed))
    , m_currentVersion(std::move(currentVersion))
{
    // An enabled updater emits its first change here, before anyone can connect, so observers must
    // read canCheckForUpdates() once themselves.
    setCanCheck(isEnabled());
}

void MacUpdater::setCanCheck(bool canCheck)
{
    if (canCheck == m_canCheck)
        return;
    m_canCheck = canCheck;
    Q_EMIT canCheckForUpdatesChanged(canCheck);
}

QCoro::Task<UpdateCheckResult> MacUpdater::checkForUpdates()
{
    // Leaves without emitting checkFinished or touching m_canCheck.
    if (!m_feed)
        co_return UpdateCheckResult{};
    // The address and version are copied into the coroutine too, so the result can still be worked
    // out if the updater is gone after the wait.
    QPointer<MacUpdater> self(this);
    const QUrl url(*m_feed);
    const QString current = m_currentVersion;
    setCanCheck(false);
    const std::optional<QByteArray> body = co_await fetchFeed(url);
    UpdateCheckResult result;
    if (body) {
        if (const auto items = parseAppcast(*body)) {
            const std::optional<AppcastItem> newest = newestItem(*items);
            // An equal or older newest item, or no item, counts as up to date.
            if (newest && compareVersions(newest->version, current) > 0)
                result = {UpdateCheckResult::Kind::newerAvailable, *newest};
            else
                result = {UpdateCheckResult::Kind::upToDate, {}};
        } else {
            qCWarning(lcUpdater) << "feed is not a readable appcast";
        }
    }
    // The awaiting caller still gets its result, but there is no object left to signal from.
    if (!self)
        co_return result;
    // Set before the signal, so a slot on checkFinished can start the next check.
    setCanCheck(true);
    Q_EMIT checkFinished(result);
    co_return result;
}

void MacUpdater::checkForUpdatesInteractively(QWidget *parent)
{
    if (!m_feed || !m_canCheck)
        return;
    // The returned task is dropped; a QCoro task starts at the call and runs on without its
    // handle.
    runInteractiveCheck(parent);
}

QCoro::Task<void> MacUpdater::runInteractiveCheck(QPointer<QWidget> parent)
{
    QPointer<MacUpdater> self(this);
    const UpdateCheckResult result = co_await checkForUpdates();
    if (!self)
        co_return;
    // If the parent window was closed during the check, its QPointer is null and the box opens
    // without a parent.
    QMessageBox box(result.kind == UpdateCheckResult::Kind::failed ? QMessageBox::Warning : QMessageBox::Information,
                    resultTitle(result), resultMessage(result), QMessageBox::Ok, parent.data());
    // The message contains version text from the feed, which must not be rendered as markup.
    box.setTextFormat(Qt::PlainText);
    box.setObjectName(QStringLiteral("update-result"));
    box.exec();
}

QString MacUpdater::resultTitle(const UpdateCheckResult &result)
{
    switch (result.kind) {
    case UpdateCheckResult::Kind::newerAvailable:
        return QStringLiteral("A new version of Marvisk is available");
    case UpdateCheckResult::Kind::upToDate:
        return QStringLiteral("You're up to date");
    case UpdateCheckResult::Kind::failed:
        break;
    }
    return QStringLiteral("Couldn't check for updates");
}

QString MacUpdater::resultMessage(const UpdateCheckResult &result) const
{
    switch (result.kind) {
    case UpdateCheckResult::Kind::newerAvailable:
        // Both values go in with one arg() call, so a "%2" inside the feed's version text is not
        // replaced in turn.
        return QStringLiteral("Marvisk %1 is available; you have %2. Install it with your system's software "
                              "manager.")
            .arg(result.newest.displayVersion, m_currentVersion);
    case UpdateCheckResult::Kind::upToDate:
        return QStringLiteral("Marvisk %1 is the newest version available.").arg(m_currentVersion);
    case UpdateCheckResult::Kind::failed:
        break;
    }
    return QStringLiteral("The update feed could not be read. Try again later.");
}

} // namespace mvk
