/*
 * Keeps the records of unanswered questions per deal, either as encoded values in the user
 * defaults or, without them, in two hashes. Reads filter by server and deal, and each change to
 * the abandoned list goes through updateAbandonedTurns, which filters, trims and merges before
 * writing. A pending turn moves to that list through abandonPendingTurn. The choice between
 * defaults and memory follows from the constructor argument, so the hashes stay empty while
 * defaults exist.
 */
#include "MarviskMac/Conversation/PendingTurnStore.h"

#include "MarviskKit/Coding/JSONCoding.h"
#include "MarviskMac/Shell/UserDefaults.h"

namespace mvk {

namespace {
template <typename T> std::optional<T> decodeStored(const QVariant &value)
{
    // A missing value and one that no longer decodes both come back as none, so callers treat a
    // damaged record as no record.
    if (!value.isValid())
        return std::nullopt;
    try {
        return decode<T>(value.toByteArray(), Options::plain());
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// None means that encoding failed; the callers then skip the write, and the value stored before
// stays in place.
template <typename T> std::optional<QByteArray> encodeStored(const T &value)
{
    try {
        return encode(value, Options::plain());
    } catch (const std::exception &) {
        return std::nullopt;
    }
}
} // namespace

PendingTurnStore::PendingTurnStore(QString server, std::shared_ptr<UserDefaults> defaults)
    : m_server(std::move(server)), m_defaults(std::move(defaults))
{
}

std::optional<PendingTurn> PendingTurnStore::pendingTurn(const QString &dealId) const
{
    std::optional<PendingTurn> turn;
    if (m_defaults)
        turn = decodeStored<PendingTurn>(m_defaults->value(kPendingPrefix + dealId));
    else if (m_memory.contains(dealId))
        turn = m_memory.value(dealId);
    // The key names only the deal, so the record itself must prove that it belongs to this server.
    if (turn && turn->server == m_server && turn->dealId == dealId)
        return turn;
    return std::nullopt;
}

void PendingTurnStore::savePendingTurn(const PendingTurn &turn)
{
    if (!m_defaults) {
        m_memory.insert(turn.dealId, turn);
        return;
    }
    if (const auto bytes = encodeStored(turn))
        m_defaults->setValue(kPendingPrefix + turn.dealId, *bytes, UserDefaults::Write::durable);
}

void PendingTurnStore::clearPendingTurn(const PendingTurn &turn)
{
    const std::optional<PendingTurn> current = pendingTurn(turn.dealId);
    // A late clear for an older question must not remove the record of a newer one: if turn B was
    // saved after A, clearing A changes nothing.
    if (!current || current->clientTurnId != turn.clientTurnId)
        return;
    if (m_defaults)
        m_defaults->remove(kPendingPrefix + turn.dealId, UserDefaults::Write::durable);
    else
        m_memory.remove(turn.dealId);
}

void PendingTurnStore::abandonPendingTurn(const PendingTurn &turn)
{
    clearPendingTurn(turn);
    QList<PendingTurn> list = abandonedTurns(turn.dealId);
    // Removing an earlier entry with the same id before appending keeps the turn unique and makes
    // it the newest, which the trim drops last.
    list.removeIf([&](const PendingTurn &t) { return t.clientTurnId == turn.clientTurnId; });
    list.append(turn);
    updateAbandonedTurns(list, turn.dealId);
}

// Returns the list unfiltered, with other servers' entries when it comes from the defaults;
// updateAbandonedTurns needs those to write them back.
QList<PendingTurn> PendingTurnStore::storedAbandoned(const QString &dealId) const
{
    if (!m_defaults)
        return m_abandonedMemory.value(dealId);
    return decodeStored<QList<PendingTurn>>(m_defaults->value(kAbandonedPrefix + dealId)).value_or(QList<PendingTurn>());
}

QList<PendingTurn> PendingTurnStore::abandonedTurns(const QString &dealId) const
{
    QList<PendingTurn> out = storedAbandoned(dealId);
    out.removeIf([&](const PendingTurn &t) { return t.server != m_server || t.dealId != dealId; });
    return out;
}

void PendingTurnStore::updateAbandonedTurns(const QList<PendingTurn> &turns, const QString &dealId)
{
    QList<PendingTurn> own;
    for (const PendingTurn &t : turns) {
        if (t.server == m_server && t.dealId == dealId)
            own.append(t);
    }
    // The list runs from oldest to newest, so the tail is kept. With 8 stored and one appended,
    // size is 9 and mid(1) drops the oldest. The limit counts this server's entries only.
    if (own.size() > kAbandonedLimit)
        own = own.mid(own.size() - kAbandonedLimit);

    if (!m_defaults) {
        if (own.isEmpty())
            m_abandonedMemory.remove(dealId);
        else
            m_abandonedMemory.insert(dealId, own);
        return;
    }
    QList<PendingTurn> stored = storedAbandoned(dealId);
    // This server's entries are replaced as a whole by the new list, while those of other servers
    // are carried over untouched.
    stored.removeIf([&](const PendingTurn &t) { return t.server == m_server; });
    stored.append(own);
    const QString key = kAbandonedPrefix + dealId;
    if (stored.isEmpty()) {
        m_defaults->remove(key, UserDefaults::Write::durable);
        return;
    }
    if (const auto bytes = encodeStored(stored))
        m_defaults->setValue(key, *bytes, UserDefaults::Write::durable);
}

void PendingTurnStore::forgetAbandonedTurn(const QString &clientTurnId, const QString &dealId)
{
    const QList<PendingTurn> list = abandonedTurns(dealId);
    QList<PendingTurn> filtered = list;
    filtered.removeIf([&](const PendingTurn &t) { return t.clientTurnId == clientTurnId; });
    // An unknown id leaves the size equal and so costs no durable write.
    if (filtered.size() < list.size())
        updateAbandonedTurns(filtered, dealId);
}

void PendingTurnStore::clearAllTurnRecords()
{
    m_memory.clear();
    m_abandonedMemory.clear();
    if (!m_defaults)
        return;
    // Removal goes by key prefix and never looks at m_server, which is how it reaches the records
    // of other servers and deals.
    m_defaults->removeKeysWithPrefix(kPendingPrefix, UserDefaults::Write::lazy);
    m_defaults->removeKeysWithPrefix(kAbandonedPrefix, UserDefaults::Write::durable);
}

} // namespace mvk
