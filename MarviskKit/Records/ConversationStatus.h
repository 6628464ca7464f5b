#pragma once
#include "MarviskKit/Coding/CodingFields.h"

namespace mvk {

// A conversation's state; any other text decodes as `unknown`.
enum class ConversationStatus { active, completed, archived, unknown };

constexpr auto codingCases(ConversationStatus)
{
    using enum ConversationStatus;
    return enumCases<ConversationStatus>(
        "ConversationStatus",
        {{active, "active"}, {completed, "completed"}, {archived, "archived"}, {unknown, "unknown"}}, unknown);
}

} // namespace mvk
