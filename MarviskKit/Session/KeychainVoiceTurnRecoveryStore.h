#pragma once
// Pending voice turns as keyring items, one per scope, under one service name.
#include "MarviskKit/Session/VoiceTurnRecoveryStoring.h"

namespace mvk {

class KeychainVoiceTurnRecoveryStore : public VoiceTurnRecoveryStoring
{
public:
    static inline const QString defaultService = QStringLiteral("ai.marvisk.Marvisk.voice-turn-recovery");

    explicit KeychainVoiceTurnRecoveryStore(QString service = defaultService);

    // All throw KeychainError (keyring refusals, a malformed item, a scope mismatch, a
    // second turn); a record that fails to decode throws the decoding error unchanged.
    // Operations of every instance run one at a time.
    QCoro::Task<std::optional<PendingVoiceTurn>> readPendingTurn(QString serverID, QString userID,
                                                                 QString dealID) override;
    QCoro::Task<void> insertPendingTurn(PendingVoiceTurn turn) override;
    QCoro::Task<void> deletePendingTurn(PendingVoiceTurn turn) override;

    // The item's account name for a scope: Base64 of the compact JSON array
    // [serverID, userID, dealID], each "/" written as "\/".
    static QString pendingTurnAccount(const QString &serverID, const QString &userID, const QString &dealID);

    const QString &service() const { return m_service; }

private:
    static QCoro::Task<std::optional<PendingVoiceTurn>> readUnlocked(QString service, QString serverID,
                                                                     QString userID, QString dealID);

    QString m_service;
};

} // namespace mvk
