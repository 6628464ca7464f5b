#pragma once
#include "MarviskKit/Coding/CodingFields.h"

namespace mvk {

// Any text outside the table (letter case counts) decodes as `unknown`.
enum class SubscriptionTier { free, pro, enterprise, unknown };

constexpr auto codingCases(SubscriptionTier)
{
    using enum SubscriptionTier;
    return enumCases<SubscriptionTier>(
        "SubscriptionTier", {{free, "free"}, {pro, "pro"}, {enterprise, "enterprise"}, {unknown, "unknown"}},
        unknown);
}

} // namespace mvk
