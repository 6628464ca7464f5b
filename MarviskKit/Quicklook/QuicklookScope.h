#pragma once
// Whether a listing lies within what the quicklook service assesses.
#include "MarviskKit/Quicklook/QuicklookCoding.h"

#include <QString>

#include <optional>

namespace mvk {

enum class QuicklookScopeStatus { inScope, outOfScope };

constexpr auto codingCases(QuicklookScopeStatus)
{
    using enum QuicklookScopeStatus;
    return enumCases<QuicklookScopeStatus>("QuicklookScopeStatus", {{inScope, "in_scope"}, {outOfScope, "out_of_scope"}});
}

// `other` is an ordinary case: only "other" gives it.
enum class QuicklookOutOfScopeCategory { publicCompany, residentialProperty, other };

constexpr auto codingCases(QuicklookOutOfScopeCategory)
{
    using enum QuicklookOutOfScopeCategory;
    return enumCases<QuicklookOutOfScopeCategory>(
        "QuicklookOutOfScopeCategory",
        {{publicCompany, "public_company"}, {residentialProperty, "residential_property"}, {other, "other"}});
}

struct QuicklookScope
{
    using QuicklookCoded = void;

    QuicklookScopeStatus status{};
    std::optional<QuicklookOutOfScopeCategory> category; // accepted with either status
    std::optional<QString> reason;
    std::optional<QString> redirect; // free text; never followed

    friend bool operator==(const QuicklookScope &, const QuicklookScope &) = default;

    static auto codingFields()
    {
        return std::tuple{field("status", &QuicklookScope::status), field("category", &QuicklookScope::category),
                          field("reason", &QuicklookScope::reason), field("redirect", &QuicklookScope::redirect)};
    }
};

} // namespace mvk
