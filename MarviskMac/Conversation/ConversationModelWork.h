#pragma once
// The private parts of ConversationModel shared by its source files.
#include "MarviskMac/Conversation/ConversationModel.h"
#include "MarviskKit/Async/TaskHandle.h"

#include <QList>

namespace mvk {

// The model's four kinds of task and the history loads in flight.
struct ConversationModel::Work
{
    TaskHandle turnTask;
    TaskHandle recoveryTask;
    TaskHandle streamTask;
    TaskHandle webTask;
    QList<CancellationToken> historyLoads;
};

enum class ConversationModel::RecoveryOutcomeKind {
    failed, answered, completedWithoutResult, noRecord, timedOut, conversationGone, sessionExpired, cancelled
};

struct ConversationModel::RecoveryOutcome
{
    RecoveryOutcomeKind kind = RecoveryOutcomeKind::cancelled;
    std::optional<QString> message; // failed
    bool retryable = false;         // failed
};

} // namespace mvk
