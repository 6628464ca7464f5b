#pragma once
// What the shell's navigation needs of a deal's conversation model. The conversation
// engine's ConversationModel derives from this; its end-of-session reset is
// cancelConversationWork.
#include "MarviskMac/Shell/PerDealModel.h"

#include <functional>
#include <optional>

namespace mvk {

class ConversationModelBase : public PerDealModel
{
    Q_OBJECT
public:
    using PerDealModel::PerDealModel;

    virtual std::optional<QString> sessionId() const = 0;
    virtual bool hasLoadedHistory() const = 0;
    // A turn is being sent.
    virtual bool isSending() const = 0;
    // Raises focusRequest by one: asks the composer for keyboard focus.
    virtual void requestComposerFocus() = 0;
    // Clears to an empty new conversation; does nothing while a turn is being sent.
    virtual void startNewConversation() = 0;
    // Opens that session and loads its history; does nothing while sending.
    virtual QCoro::Task<void> openConversation(QString sessionId) = 0;
    // Run on the main thread when a turn of this conversation settles; cleared by the
    // end-of-session reset.
    virtual void setOnTurnSettled(std::function<void()> handler) = 0;
};

} // namespace mvk
