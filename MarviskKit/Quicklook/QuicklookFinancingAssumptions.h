/*
 * Groups the figures behind a financing shape with the measure its cash flow is stated in. Nothing
 * here calculates: the record is filled, compared, hashed and coded as a unit, and the coder
 * reaches its members through the field table.
 */
#pragma once
// The terms behind a financing shape. "Pct" and "Years" in the names name the figure's unit;
// each quantity also carries its own, and the two are never compared.
#include "MarviskKit/Quicklook/QuicklookQuantity.h"

namespace mvk {

// A new measure needs an entry in `codingCases` too: decoding finds a case by its text, and a case
// without an entry feeds only 0 to the hash.
enum class QuicklookCashFlowBasis { sde, ebitda, cashFlow };

constexpr auto codingCases(QuicklookCashFlowBasis)
{
    using enum QuicklookCashFlowBasis;
    return enumCases<QuicklookCashFlowBasis>("QuicklookCashFlowBasis",
                                             {{sde, "sde"}, {ebitda, "ebitda"}, {cashFlow, "cash_flow"}});
}

struct QuicklookFinancingAssumptions
{
    using QuicklookCoded = void;

    QuicklookQuantity interestRatePct;
    QuicklookQuantity termYears;
    QuicklookQuantity equityInjectionPct;
    // Absent is not zero: a missing note and a note of 0 compare unequal, and hashing feeds 0 for
    // the first but 1 and then the quantity for the second.
    std::optional<QuicklookQuantity> sellerNotePct;
    std::optional<QuicklookQuantity> closingCostReservePct;
    QuicklookQuantity cashFlow;
    QuicklookCashFlowBasis cashFlowBasis{};

    friend bool operator==(const QuicklookFinancingAssumptions &, const QuicklookFinancingAssumptions &) = default;

    static auto codingFields()
    {
        return std::tuple{field("interestRatePct", &QuicklookFinancingAssumptions::interestRatePct),
                          field("termYears", &QuicklookFinancingAssumptions::termYears),
                          field("equityInjectionPct", &QuicklookFinancingAssumptions::equityInjectionPct),
                          field("sellerNotePct", &QuicklookFinancingAssumptions::sellerNotePct),
                          field("closingCostReservePct", &QuicklookFinancingAssumptions::closingCostReservePct),
                          field("cashFlow", &QuicklookFinancingAssumptions::cashFlow),
                          field("cashFlowBasis", &QuicklookFinancingAssumptions::cashFlowBasis)};
    }
};

} // namespace mvk
