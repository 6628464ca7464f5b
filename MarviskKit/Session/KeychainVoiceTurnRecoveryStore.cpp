/*
 * Keeps at most one pending voice turn for each combination of server, user and deal, as a JSON
 * item in the keyring. The account name is derived from the three ids, and the public methods take
 * one shared lock and then go through readUnlocked. Insert and delete act on what that read
 * returned, so neither replaces or removes a turn other than the one given. Apart from a missing
 * item, trouble is thrown to the caller.
 */
#include "MarviskKit/Session/KeychainVoiceTurnRecoveryStore.h"

#include "MarviskKit/Coding/JSONCoding.h"
#include "MarviskKit/Session/AsyncMutex.h"
#include "MarviskKit/Session/KeychainAccess.h"
#include "MarviskKit/Session/KeychainError.h"

namespace mvk {

namespace {

// Shared by every instance, so a read and the write that follows it are one step.
AsyncMutex &voiceTurnLock()
{
    static AsyncMutex lock;
    return lock;
}

// Keeps QtKeychain's number as the code, so callers can tell the causes apart behind one sentence.
KeychainError readFailed(int code)
{
    return KeychainError(code, QStringLiteral("Voice turn recovery read failed"));
}

} // namespace

KeychainVoiceTurnRecoveryStore::KeychainVoiceTurnRecoveryStore(QString service) : m_service(std::move(service)) {}

QString KeychainVoiceTurnRecoveryStore::pendingTurnAccount(const QString &serverID, const QString &userID,
                                                           const QString &dealID)
{
    // The plain coders write compact JSON with "/" escaped as "\/", as this format wants.
    const QByteArray json = encode(QList<QString>{serverID, userID, dealID}, Options::plain());
    // Base64 is pure ASCII, so Latin-1 loses nothing. The ids s, u and d give ["s","u","d"] and
    // the account WyJzIiwidSIsImQiXQ==. The JSON array keeps the borders between ids: "a","bc" and
    // "ab","c" differ. Any change to this format makes items already stored unfindable.
    return QString::fromLatin1(json.toBase64());
}

// The caller must hold voiceTurnLock; locking here would block insert and delete on their own
// guard. Only a missing item yields an empty result. An unreadable one throws, which keeps insert
// from writing over it.
QCoro::Task<std::optional<PendingVoiceTurn>>
KeychainVoiceTurnRecoveryStore::readUnlocked(QString service, QString serverID, QString userID, QString dealID)
{
    const QString account = pendingTurnAccount(serverID, userID, dealID);
    const KeychainResult found = co_await keychain::read(service, account);
    if (found.notFound())
        co_return std::nullopt;
    if (!found.ok())
        throw readFailed(int(found.error));
    if (found.data.isEmpty())
        throw KeychainError(KeychainError::decodeFailed, QStringLiteral("Voice turn recovery data was malformed"));
    PendingVoiceTurn turn = decode<PendingVoiceTurn>(found.data, Options::plain());
    // The ids inside the record must match those the account name was built from, so a turn is
    // never handed out for another user or deal.
    if (turn.serverID != serverID || turn.userID != userID || turn.dealID != dealID)
        throw KeychainError(KeychainError::decodeFailed,
                            QStringLiteral("Voice turn recovery scope did not match its Keychain account"));
    co_return turn;
}

QCoro::Task<std::optional<PendingVoiceTurn>>
KeychainVoiceTurnRecoveryStore::readPendingTurn(QString serverID, QString userID, QString dealID)
{
    const QString service = m_service;
    auto guard = co_await voiceTurnLock().lock();
    co_return co_await readUnlocked(service, std::move(serverID), std::move(userID), std::move(dealID));
}

QCoro::Task<void> KeychainVoiceTurnRecoveryStore::insertPendingTurn(PendingVoiceTurn turn)
{
    const QString service = m_service;
    auto guard = co_await voiceTurnLock().lock();
    const auto pending = co_await readUnlocked(service, turn.serverID, turn.userID, turn.dealID);
    if (pending) {
        // Inserting the same turn again succeeds without a write, so a caller may repeat the call.
        if (*pending == turn)
            co_return;
        // A different turn under the same ids is kept, and the new one is refused.
        throw KeychainError(KeychainError::duplicateItem,
                            QStringLiteral("Recover the pending voice turn before starting another"));
    }
    const QByteArray data = encode(turn, Options::plain());
    const QString account = pendingTurnAccount(turn.serverID, turn.userID, turn.dealID);
    const KeychainResult added = co_await keychain::write(service, account, data);
    if (!added.ok())
        throw KeychainError(int(added.error), QStringLiteral("Voice turn recovery insert failed"));
}

QCoro::Task<void> KeychainVoiceTurnRecoveryStore::deletePendingTurn(PendingVoiceTurn turn)
{
    const QString service = m_service;
    auto guard = co_await voiceTurnLock().lock();
    const auto pending = co_await readUnlocked(service, turn.serverID, turn.userID, turn.dealID);
    // Deletes only the exact turn given. If another has taken its place, or none is stored, the
    // call ends quietly and changes nothing.
    if (!pending || !(*pending == turn))
        co_return;
    const QString account = pendingTurnAccount(turn.serverID, turn.userID, turn.dealID);
    const KeychainResult removed = co_await keychain::remove(service, account);
    // An item that vanished since the read is already in the wanted state, so it is no failure.
    if (!removed.ok() && !removed.notFound())
        throw KeychainError(int(removed.error), QStringLiteral("Voice turn recovery delete failed"));
}

} // namespace mvk
