#pragma once
#include "MarviskKit/Coding/CodingFields.h"

namespace mvk {

// Any text outside the table (letter case counts) decodes as `unknown`.
enum class UserRole { admin, analyst, viewer, unknown };

constexpr auto codingCases(UserRole)
{
    using enum UserRole;
    return enumCases<UserRole>("UserRole",
                               {{admin, "admin"}, {analyst, "analyst"}, {viewer, "viewer"}, {unknown, "unknown"}},
                               unknown);
}

} // namespace mvk
