#pragma once
// A voice-turn store that holds nothing, for shells whose tests never record a turn.
#include "MarviskKit/Session/VoiceTurnRecoveryStoring.h"

namespace mvk::test {

class NoVoiceTurns : public VoiceTurnRecoveryStoring
{
public:
    QCoro::Task<std::optional<PendingVoiceTurn>> readPendingTurn(QString, QString, QString) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<void> insertPendingTurn(PendingVoiceTurn) override { co_return; }
    QCoro::Task<void> deletePendingTurn(PendingVoiceTurn) override { co_return; }
};

} // namespace mvk::test
