#pragma once
// The body of a question sent to the agent; built from all four values.
#include "MarviskKit/Coding/CodingFields.h"

#include <QString>

#include <optional>

namespace mvk {

struct ChatRequest
{
    QString query;
    std::optional<QString> dealId;
    std::optional<QString> sessionId;
    bool stream = false;

    friend bool operator==(const ChatRequest &, const ChatRequest &) = default;

    static auto codingFields()
    {
        return std::tuple{field("query", &ChatRequest::query), field("dealId", &ChatRequest::dealId),
                          field("sessionId", &ChatRequest::sessionId), field("stream", &ChatRequest::stream)};
    }
};

} // namespace mvk
