#pragma once
// At most one unconfirmed voice turn per scope (server, user, deal), kept across restarts.
#include "MarviskKit/Session/PendingVoiceTurn.h"

#include <qcorotask.h>

#include <optional>

namespace mvk {

class VoiceTurnRecoveryStoring
{
public:
    virtual ~VoiceTurnRecoveryStoring() = default;

    virtual QCoro::Task<std::optional<PendingVoiceTurn>> readPendingTurn(QString serverID, QString userID,
                                                                         QString dealID) = 0;
    // Storing the turn already pending is harmless; another turn of the scope is refused.
    virtual QCoro::Task<void> insertPendingTurn(PendingVoiceTurn turn) = 0;
    // Removes the scope's turn only when it is exactly this one.
    virtual QCoro::Task<void> deletePendingTurn(PendingVoiceTurn turn) = 0;
};

} // namespace mvk
