#pragma once
// One chat message. Identity is `id`; equality compares all four fields.
#include "MarviskKit/Coding/CodingFields.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace mvk {

struct Message
{
    // No catch-all case: any other text fails to decode.
    enum class Role { user, assistant, system };

    QString id;
    Role role = Role::user;
    QString content;
    std::optional<QDateTime> createdAt;

    friend constexpr auto codingCases(Role)
    {
        return enumCases<Role>("Role", {{Role::user, "user"}, {Role::assistant, "assistant"}, {Role::system, "system"}});
    }

    friend bool operator==(const Message &, const Message &) = default;

    static auto codingFields()
    {
        return std::tuple{field("id", &Message::id), field("role", &Message::role),
                          field("content", &Message::content), field("createdAt", &Message::createdAt)};
    }
};

} // namespace mvk
