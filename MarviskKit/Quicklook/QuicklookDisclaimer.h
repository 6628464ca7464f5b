#pragma once
// One statement of what a card is not. Codes and texts both come from the server; the kit
// holds no texts and no default list of its own.
#include "MarviskKit/Quicklook/QuicklookCoding.h"

#include <QString>

namespace mvk {

enum class QuicklookDisclaimerCode {
    notInvestmentRecommendation,
    notLenderApproval,
    notAuditOrAttestation,
    forensicFlagsForReview,
};

constexpr auto codingCases(QuicklookDisclaimerCode)
{
    using enum QuicklookDisclaimerCode;
    return enumCases<QuicklookDisclaimerCode>("QuicklookDisclaimerCode",
                                              {{notInvestmentRecommendation, "not_investment_recommendation"},
                                               {notLenderApproval, "not_lender_approval"},
                                               {notAuditOrAttestation, "not_audit_or_attestation"},
                                               {forensicFlagsForReview, "forensic_flags_for_review"}});
}

struct QuicklookDisclaimer
{
    using QuicklookCoded = void;

    QuicklookDisclaimerCode code{};
    QString text; // may be empty

    friend bool operator==(const QuicklookDisclaimer &, const QuicklookDisclaimer &) = default;

    static auto codingFields()
    {
        return std::tuple{field("code", &QuicklookDisclaimer::code), field("text", &QuicklookDisclaimer::text)};
    }
};

} // namespace mvk
