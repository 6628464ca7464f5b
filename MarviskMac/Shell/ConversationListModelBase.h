#pragma once
// What the shell needs of a deal's conversation list: its conversations for the palette,
// its reload for Refresh and the turn-settled handler (refresh = refreshConversationList)
// and its end-of-session reset (resetConversations). The conversation list model derives
// from this.
#include "MarviskKit/Records/Conversation.h"
#include "MarviskMac/Shell/PerDealModel.h"

#include <QList>

namespace mvk {

class ConversationListModelBase : public PerDealModel
{
    Q_OBJECT
public:
    using PerDealModel::PerDealModel;

    virtual const QList<Conversation> &conversations() const = 0;
};

} // namespace mvk
