/*
 * Keeps the token as UTF-8 bytes in one keyring item named by service and account. Save, retrieve
 * and delete each take the same process-wide lock for their whole run and copy the names first, so
 * they read no member after suspending. Save and delete share deleteItem, which also clears the
 * legacy settings copy.
 */
#include "MarviskKit/Session/KeychainManager.h"

#include "MarviskKit/Session/AsyncMutex.h"
#include "MarviskKit/Session/KeychainAccess.h"
#include "MarviskKit/Session/KeychainError.h"

#include <QSettings>
#include <QStringDecoder>
#include <QStringEncoder>

namespace mvk {

namespace {

// One token operation at a time, process-wide: a sign-out's delete can never fall
// between a sign-in's delete and add.
AsyncMutex &tokenLock()
{
    // One lock for all instances, even those with different names, since separate instances may
    // work on the same item.
    static AsyncMutex lock;
    return lock;
}

void removeLegacyCopy()
{
    QSettings settings;
    if (settings.contains(KeychainManager::legacySettingsKey))
        settings.remove(KeychainManager::legacySettingsKey);
}

} // namespace

KeychainManager::KeychainManager(QString service, QString account)
    : m_service(std::move(service)), m_account(std::move(account))
{
}

QCoro::Task<bool> KeychainManager::saveToken(QString token)
{
    const QString service = m_service;
    const QString account = m_account;
    // Stateless makes an incomplete sequence an error instead of holding it back for a next call.
    // A token with a lone surrogate therefore returns false here, before the delete, and the
    // stored token stays.
    QStringEncoder toUtf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    const QByteArray bytes = toUtf8(token);
    if (toUtf8.hasError())
        co_return false;

    auto guard = co_await tokenLock().lock();
    // The result is not examined: the add decides whether the save succeeded. If the add is
    // refused after a successful delete, no token is left in the keyring.
    co_await deleteItem(service, account);
    const KeychainResult added = co_await keychain::write(service, account, bytes);
    if (!added.ok()) {
        qCCritical(lcKeychain, "Keychain save failed with status %d", int(added.error));
        throw KeychainError(int(added.error),
                            QStringLiteral("Keychain save failed with status %1").arg(int(added.error)));
    }
    co_return true;
}

QCoro::Task<std::optional<QString>> KeychainManager::retrieveToken()
{
    const QString service = m_service;
    const QString account = m_account;
    auto guard = co_await tokenLock().lock();
    const KeychainResult found = co_await keychain::read(service, account);
    if (found.notFound())
        co_return std::nullopt;
    // A keyring failure looks the same to the caller as a missing token; only the log tells them
    // apart.
    if (!found.ok()) {
        qCCritical(lcKeychain, "Keychain retrieve failed with status %d", int(found.error));
        co_return std::nullopt;
    }
    QStringDecoder fromUtf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = fromUtf8(found.data);
    // Valid only after the conversion above has run. Bytes that are not UTF-8 count as no token,
    // and the item is left in place.
    if (fromUtf8.hasError())
        co_return std::nullopt;
    co_return text;
}

QCoro::Task<bool> KeychainManager::deleteToken()
{
    const QString service = m_service;
    const QString account = m_account;
    auto guard = co_await tokenLock().lock();
    co_return co_await deleteItem(service, account);
}

// Expects the caller to hold tokenLock. Taking it here would wait forever, because the lock is not
// reentrant and saveToken already owns it.
QCoro::Task<bool> KeychainManager::deleteItem(QString service, QString account)
{
    // Done before the keyring is asked, so the plain copy goes even when the keyring refuses the
    // delete.
    removeLegacyCopy();
    const KeychainResult removed = co_await keychain::remove(service, account);
    // A missing item counts as deleted, so signing out twice still reports success.
    if (removed.ok() || removed.notFound())
        co_return true;
    // A token left behind is used again at the next start: never drop this silently.
    qCWarning(lcKeychain, "Keychain delete failed with status %d", int(removed.error));
    co_return false;
}

} // namespace mvk
