#pragma once
#include "MarviskKit/Records/ConversationBoundaryGate.h"

namespace mvk {

// The server's verification of a turn's answer. Built as {graderPassed, boundaryGate}.
struct ConversationVerifier
{
    std::optional<bool> graderPassed;
    std::optional<ConversationBoundaryGate> boundaryGate;

    friend bool operator==(const ConversationVerifier &, const ConversationVerifier &) = default;

    static auto codingFields()
    {
        return std::tuple{field("graderPassed", &ConversationVerifier::graderPassed),
                          field("boundaryGate", &ConversationVerifier::boundaryGate)};
    }
};

} // namespace mvk
