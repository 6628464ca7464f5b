#pragma once
// Facts about the buyer that a quicklook request may carry. Every field starts absent.
#include "MarviskKit/Quicklook/QuicklookCoding.h"

#include <QList>
#include <QString>

#include <optional>

namespace mvk {

// Chosen by the caller, never derived from a score. `unknown` is an ordinary case with the
// raw value "unknown", not a catch-all for other texts.
enum class QuicklookCreditScoreBand { unknown, below680, from680To720, above720 };

constexpr auto codingCases(QuicklookCreditScoreBand)
{
    using enum QuicklookCreditScoreBand;
    return enumCases<QuicklookCreditScoreBand>(
        "QuicklookCreditScoreBand",
        {{unknown, "unknown"}, {below680, "sub_680"}, {from680To720, "680_720"}, {above720, "720_plus"}});
}

struct QuicklookBuyerInput
{
    using QuicklookCoded = void;

    std::optional<double> availableCash;
    std::optional<double> relevantExperienceYears;
    std::optional<QList<QString>> targetIndustries;
    std::optional<QuicklookCreditScoreBand> creditScoreBand;

    // Gives nothing: no number (zero counts as given), no industry, no band but `unknown`.
    bool isEmpty() const
    {
        return !availableCash && !relevantExperienceYears && (!targetIndustries || targetIndustries->isEmpty())
            && (!creditScoreBand || *creditScoreBand == QuicklookCreditScoreBand::unknown);
    }

    friend bool operator==(const QuicklookBuyerInput &, const QuicklookBuyerInput &) = default;

    static auto codingFields()
    {
        return std::tuple{field("availableCash", &QuicklookBuyerInput::availableCash),
                          field("relevantExperienceYears", &QuicklookBuyerInput::relevantExperienceYears),
                          field("targetIndustries", &QuicklookBuyerInput::targetIndustries),
                          field("creditScoreBand", &QuicklookBuyerInput::creditScoreBand)};
    }
};

} // namespace mvk
