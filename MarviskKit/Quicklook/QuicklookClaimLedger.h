#pragma once
// The card's claims sorted by how firm they are: known, assumed (and by whom), and unproven
// (and what would prove them). The three lists are independent of one another.
#include "MarviskKit/Quicklook/QuicklookStatement.h"

namespace mvk {

enum class QuicklookAssumedBy { systemDefault, buyer, listingOrSeller };

constexpr auto codingCases(QuicklookAssumedBy)
{
    using enum QuicklookAssumedBy;
    return enumCases<QuicklookAssumedBy>(
        "QuicklookAssumedBy", {{systemDefault, "system_default"}, {buyer, "buyer"}, {listingOrSeller, "listing_or_seller"}});
}

struct QuicklookAssumedClaim
{
    using QuicklookCoded = void;

    QString statement;
    QuicklookAssumedBy assumedBy{};
    QString basis;
    QList<QuicklookEvidenceRef> evidence;

    friend bool operator==(const QuicklookAssumedClaim &, const QuicklookAssumedClaim &) = default;

    static auto codingFields()
    {
        return std::tuple{field("statement", &QuicklookAssumedClaim::statement),
                          field("assumedBy", &QuicklookAssumedClaim::assumedBy),
                          field("basis", &QuicklookAssumedClaim::basis),
                          field("evidence", &QuicklookAssumedClaim::evidence)};
    }
};

struct QuicklookUnprovenClaim
{
    using QuicklookCoded = void;

    QString statement;
    QString neededToProve;
    QList<QuicklookEvidenceRef> evidence;

    friend bool operator==(const QuicklookUnprovenClaim &, const QuicklookUnprovenClaim &) = default;

    static auto codingFields()
    {
        return std::tuple{field("statement", &QuicklookUnprovenClaim::statement),
                          field("neededToProve", &QuicklookUnprovenClaim::neededToProve),
                          field("evidence", &QuicklookUnprovenClaim::evidence)};
    }
};

struct QuicklookClaimLedger
{
    using QuicklookCoded = void;

    QList<QuicklookStatement> known;
    QList<QuicklookAssumedClaim> assumed;
    QList<QuicklookUnprovenClaim> unproven;

    // The ledger of three empty lists that a card without "claims" gets: made once, on first
    // use, from whichever thread comes first, and the same value for every caller.
    static const QuicklookClaimLedger &empty();

    friend bool operator==(const QuicklookClaimLedger &, const QuicklookClaimLedger &) = default;

    static auto codingFields()
    {
        return std::tuple{defaultedField("known", &QuicklookClaimLedger::known, QList<QuicklookStatement>()),
                          defaultedField("assumed", &QuicklookClaimLedger::assumed, QList<QuicklookAssumedClaim>()),
                          defaultedField("unproven", &QuicklookClaimLedger::unproven, QList<QuicklookUnprovenClaim>())};
    }
};

} // namespace mvk
