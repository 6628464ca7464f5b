#pragma once
// One entry of a conversation's transcript. Identity is `id` ("user-…", "assistant-…" with
// an upper-case UUID, or "history-user-N" / "history-assistant-N" for loaded history);
// equality takes every field, so an answer whose text grew or became final is a new value.
#include "MarviskKit/Records/AgentRuntimeCitation.h"

#include <QList>
#include <QString>

namespace mvk {

struct ChatMessage
{
    enum class Role { user, assistant };

    QString id;
    Role role = Role::user;
    QString text;
    QList<AgentRuntimeCitation> citations;
    QList<QString> searchSuggestions;
    bool isFinal = true;
    bool wasStopped = false;

    friend bool operator==(const ChatMessage &, const ChatMessage &) = default;
};

} // namespace mvk
