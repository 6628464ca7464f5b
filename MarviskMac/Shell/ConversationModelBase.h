#pragma once
// What the shell needs of a deal's conversation model: the observed values the sidebar,
// top bar, conversation menu and navigation buttons read, each with its change signal,
// and the operations the root model runs. The conversation engine's ConversationModel
// derives from this; its end-of-session reset is cancelConversationWork.
#include "MarviskMac/Shell/PerDealModel.h"

#include <functional>
#include <optional>

namespace mvk {

class ConversationModelBase : public PerDealModel
{
    Q_OBJECT
public:
    using PerDealModel::PerDealModel;

    // The conversation shown; none for a new conversation.
    virtual std::optional<QString> sessionId() const = 0;
    virtual bool hasLoadedHistory() const = 0;
    // A turn is being sent.
    virtual bool isSending() const = 0;
    // The first question asked, white space collapsed ("Untitled conversation" when that
    // leaves nothing); none while the model holds no question.
    virtual std::optional<QString> firstQuestionTitle() const { return std::nullopt; }
    // Raises focusRequest by one: asks the composer for keyboard focus.
    virtual void requestComposerFocus() = 0;
    // Clears to an empty new conversation; does nothing while a turn is being sent.
    virtual void startNewConversation() = 0;
    // Opens that session and loads its history; does nothing while sending.
    virtual QCoro::Task<void> openConversation(QString sessionId) = 0;
    // Run on the main thread when a turn of this conversation settles; cleared by the
    // end-of-session reset.
    virtual void setOnTurnSettled(std::function<void()> handler) = 0;

Q_SIGNALS:
    // Emitted by the derived model after the value changed (assignObserved).
    void sessionIdChanged();
    void hasLoadedHistoryChanged();
    void isSendingChanged();
    void firstQuestionTitleChanged();
};

} // namespace mvk
