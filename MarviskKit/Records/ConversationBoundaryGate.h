/*
 * Carries two optional yes-or-no outcomes that are coded and compared independently.
 */
#pragma once
#include "MarviskKit/Coding/CodingFields.h"

#include <optional>

namespace mvk {

// The server's boundary-gate outcome for a turn.
struct ConversationBoundaryGate
{
    // Absent differs from false, and nothing makes this the opposite of `blocked`: both may be set
    // or both absent.
    std::optional<bool> passed;
    std::optional<bool> blocked;

    friend bool operator==(const ConversationBoundaryGate &, const ConversationBoundaryGate &) = default;

    static auto codingFields()
    {
        return std::tuple{field("passed", &ConversationBoundaryGate::passed),
                          field("blocked", &ConversationBoundaryGate::blocked)};
    }
};

} // namespace mvk
