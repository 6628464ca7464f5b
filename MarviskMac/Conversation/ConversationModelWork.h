#pragma once
// The private parts of ConversationModel shared by its source files.
#include "MarviskMac/Conversation/ConversationModel.h"
#include "MarviskKit/Async/TaskHandle.h"
#include "MarviskKit/Transport/APIClient.h"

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

template <typename T> QCoro::Task<T> ConversationModel::get(Endpoint endpoint, CancellationToken cancel)
{
    const std::shared_ptr<APIClient> api = m_apiClient;
    const QString token = bearerToken();
    const RequestOptions options;
    T value = co_await api->send<T>(endpoint, HTTPMethod::get, token, options, cancel);
    co_return value;
}

} // namespace mvk
