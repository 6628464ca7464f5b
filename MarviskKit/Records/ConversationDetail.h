/*
 * Joins the identity, dates and state of a conversation to its turns, each of which brings its own
 * citations and verifier.
 */
#pragma once
// One conversation with its full history; `messages` decode strictly.
#include "MarviskKit/Records/ConversationStatus.h"
#include "MarviskKit/Records/ConversationTurn.h"

namespace mvk {

struct ConversationDetail
{
    QString sessionId;
    QString dealId;
    QDateTime createdAt;
    QDateTime lastActivity;
    ConversationStatus status = ConversationStatus::unknown;
    // Equality compares the turns in order, so the same turns in another order make a different
    // value.
    QList<ConversationTurn> messages;

    friend bool operator==(const ConversationDetail &, const ConversationDetail &) = default;

    static auto codingFields()
    {
        using C = ConversationDetail;
        // The `messages` key is required even when there are no turns; no count is coded beside
        // it.
        return std::tuple{field("sessionId", &C::sessionId),       field("dealId", &C::dealId),
                          field("createdAt", &C::createdAt),       field("lastActivity", &C::lastActivity),
                          field("status", &C::status),             field("messages", &C::messages)};
    }
};

} // namespace mvk
