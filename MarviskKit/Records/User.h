/*
 * Carries the account as plain values and lists its coded fields for the JSON coders. AuthService
 * decodes it from the login and profile answers, and its equality decides there whether
 * currentUserChanged is emitted.
 */
#pragma once
// The signed-in account. Identity is `id`; equality compares every field.
#include "MarviskKit/Coding/CodingFields.h"
#include "MarviskKit/Records/SubscriptionTier.h"
#include "MarviskKit/Records/UserRole.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace mvk {

struct User
{
    QString id;
    QString email;
    std::optional<QString> fullName;
    std::optional<QString> company;
    std::optional<QString> companyId;
    // The defaults claim nothing: a fresh User has an unknown role and tier and is neither active
    // nor verified.
    UserRole role = UserRole::unknown;
    bool isActive = false;
    bool isVerified = false;
    SubscriptionTier subscriptionTier = SubscriptionTier::unknown;
    std::optional<QDateTime> createdAt;

    friend bool operator==(const User &, const User &) = default;

    // Ties each coded name to its member. A new member joins the equality by itself but needs an
    // entry here to be coded.
    static auto codingFields()
    {
        return std::tuple{field("id", &User::id),
                          field("email", &User::email),
                          field("fullName", &User::fullName),
                          field("company", &User::company),
                          field("companyId", &User::companyId),
                          field("role", &User::role),
                          field("isActive", &User::isActive),
                          field("isVerified", &User::isVerified),
                          field("subscriptionTier", &User::subscriptionTier),
                          field("createdAt", &User::createdAt)};
    }
};

} // namespace mvk
