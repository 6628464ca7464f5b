#pragma once
// One question and its answer. `timestamp` travels and stays text; `timestampDate` reads it.
// `citations` and `searchSuggestions` decode strictly: one bad element fails the turn.
#include "MarviskKit/Coding/CodingFields.h"
#include "MarviskKit/Records/AgentRuntimeCitation.h"
#include "MarviskKit/Records/ConversationVerifier.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace mvk {

struct ConversationTurn
{
    qint64 turn = 0;
    QString query;
    std::optional<QString> response;
    QString timestamp;
    std::optional<QList<AgentRuntimeCitation>> citations;
    std::optional<ConversationVerifier> verifier;
    std::optional<QList<QString>> searchSuggestions;

    // The trimmed timestamp read by the two fixed layouts (UTC), then the internet
    // date-time forms; absent when none reads it.
    std::optional<QDateTime> timestampDate() const;

    friend bool operator==(const ConversationTurn &, const ConversationTurn &) = default;

    static auto codingFields()
    {
        using T = ConversationTurn;
        return std::tuple{field("turn", &T::turn),
                          field("query", &T::query),
                          field("response", &T::response),
                          field("timestamp", &T::timestamp),
                          field("citations", &T::citations),
                          field("verifier", &T::verifier),
                          field("searchSuggestions", &T::searchSuggestions)};
    }
};

} // namespace mvk
