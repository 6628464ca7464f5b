/*
 * Summarises a conversation for a list: who it belongs to, when it was active, how long it is and
 * optional message texts, without the turns themselves.
 */
#pragma once
// One entry of a deal's conversation list. Identity is `sessionId`; equality compares
// every field.
#include "MarviskKit/Coding/CodingFields.h"
#include "MarviskKit/Records/ConversationStatus.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace mvk {

struct Conversation
{
    QString sessionId;
    QString dealId;
    QDateTime createdAt;
    QDateTime lastActivity;
    qint64 messageCount = 0;
    ConversationStatus status = ConversationStatus::unknown;
    std::optional<QString> firstMessage;
    std::optional<QString> lastMessage;

    // Returns a reference into this object, so it must not outlive the conversation. It is an
    // accessor only: no "id" key is coded.
    const QString &id() const { return sessionId; }

    friend bool operator==(const Conversation &, const Conversation &) = default;

    static auto codingFields()
    {
        using C = Conversation;
        // The two message texts may be absent; the dates and the count are required. A status with
        // unfamiliar text still decodes, as `unknown`.
        return std::tuple{field("sessionId", &C::sessionId),       field("dealId", &C::dealId),
                          field("createdAt", &C::createdAt),       field("lastActivity", &C::lastActivity),
                          field("messageCount", &C::messageCount), field("status", &C::status),
                          field("firstMessage", &C::firstMessage), field("lastMessage", &C::lastMessage)};
    }
};

} // namespace mvk
