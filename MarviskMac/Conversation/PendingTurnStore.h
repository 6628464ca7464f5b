#pragma once
// Questions sent but not yet confirmed, kept per deal in the user defaults so a lost stream
// or a quit never loses them: the one pending turn of each deal ("mac.pendingTurn." + deal
// id) and up to eight abandoned turns per server ("mac.abandonedTurns." + deal id). Records
// of every server share a deal's keys; each store reads and rewrites only its own server's.
// Written durably, so a killed process keeps them. The store keeps no clock: callers apply
// every age limit. Without user defaults it works in memory only. Main thread only.
#include "MarviskKit/Coding/CodingFields.h"
#include "MarviskMac/Shell/TurnRecords.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace mvk {

class UserDefaults;

struct PendingTurn
{
    QString server;
    QString dealId;
    QString sessionId;
    QString clientTurnId;
    QDateTime startedAt; // stored as seconds since 2001 (plain coding)

    friend bool operator==(const PendingTurn &, const PendingTurn &) = default;
    static auto codingFields()
    {
        using T = PendingTurn;
        return std::tuple{field("server", &T::server), field("dealId", &T::dealId),
                          field("sessionId", &T::sessionId), field("clientTurnId", &T::clientTurnId),
                          field("startedAt", &T::startedAt)};
    }
};

class PendingTurnStore : public TurnRecords
{
public:
    static inline const QString kPendingPrefix = QStringLiteral("mac.pendingTurn.");
    static inline const QString kAbandonedPrefix = QStringLiteral("mac.abandonedTurns.");
    static constexpr int kAbandonedLimit = 8;

    // `defaults` null: memory only.
    PendingTurnStore(QString server, std::shared_ptr<UserDefaults> defaults);

    const QString &server() const { return m_server; }

    std::optional<PendingTurn> pendingTurn(const QString &dealId) const;
    void savePendingTurn(const PendingTurn &turn);
    // Removes the deal's pending turn only when it is this turn (same client turn id).
    void clearPendingTurn(const PendingTurn &turn);
    // Clears it and appends it to the abandoned turns (once, at the end).
    void abandonPendingTurn(const PendingTurn &turn);
    QList<PendingTurn> abandonedTurns(const QString &dealId) const;
    // Replaces this server's abandoned turns of the deal (others' entries stay).
    void updateAbandonedTurns(const QList<PendingTurn> &turns, const QString &dealId);
    void forgetAbandonedTurn(const QString &clientTurnId, const QString &dealId);
    // Every pending and abandoned turn of every deal and server.
    void clearAllTurnRecords() override;

private:
    QList<PendingTurn> storedAbandoned(const QString &dealId) const;

    QString m_server;
    std::shared_ptr<UserDefaults> m_defaults;
    QHash<QString, PendingTurn> m_memory;
    QHash<QString, QList<PendingTurn>> m_abandonedMemory;
};

} // namespace mvk
