/*
 * Combines a verdict on fundability with the tests, down payment, coverage and terms that go with
 * it. A shape holds its parts by value, so comparing or hashing it covers the nested records, and
 * decoding descends through their field tables; a failure in a nested part fails the shape.
 */
#pragma once
// How an acquisition is likely to be financed.
#include "MarviskKit/Quicklook/QuicklookEligibilityResult.h"
#include "MarviskKit/Quicklook/QuicklookFinancingAssumptions.h"

namespace mvk {

enum class QuicklookLikelyPath { likelyFundable, fundableWithStructure, unlikelyWithoutPriceOrTermsChange, needsData };

constexpr auto codingCases(QuicklookLikelyPath)
{
    using enum QuicklookLikelyPath;
    return enumCases<QuicklookLikelyPath>("QuicklookLikelyPath",
                                          {{likelyFundable, "likely_fundable"},
                                           {fundableWithStructure, "fundable_with_structure"},
                                           {unlikelyWithoutPriceOrTermsChange, "unlikely_without_price_or_terms_change"},
                                           {needsData, "needs_data"}});
}

// `low` and `high` are never compared.
struct QuicklookDownPaymentRange
{
    using QuicklookCoded = void;

    QuicklookQuantity low;
    QuicklookQuantity high;

    friend bool operator==(const QuicklookDownPaymentRange &, const QuicklookDownPaymentRange &) = default;

    static auto codingFields()
    {
        return std::tuple{field("low", &QuicklookDownPaymentRange::low), field("high", &QuicklookDownPaymentRange::high)};
    }
};

struct QuicklookFinancingShape
{
    using QuicklookCoded = void;

    // The same key stands as the decoding default in `codingFields`; change both together, or a
    // shape built in code and one decoded without "program" would differ.
    QString program = QStringLiteral("sba_7a"); // the financing program's key
    // Not checked against `eligibility`: `likelyFundable` beside a `notMet` test still decodes.
    QuicklookLikelyPath likelyPath{};
    QString summary;
    QList<QuicklookEligibilityResult> eligibility;
    // The range may be missing, but one that is present needs both ends: "low" without "high"
    // fails the whole shape.
    std::optional<QuicklookDownPaymentRange> downPaymentRange;
    std::optional<QuicklookQuantity> dscr; // debt-service coverage
    std::optional<QuicklookFinancingAssumptions> assumptions;

    friend bool operator==(const QuicklookFinancingShape &, const QuicklookFinancingShape &) = default;

    static auto codingFields()
    {
        // Only "program" has a fallback value here; "eligibility" must be present, though an empty
        // list will do.
        return std::tuple{defaultedField("program", &QuicklookFinancingShape::program, QStringLiteral("sba_7a")),
                          field("likelyPath", &QuicklookFinancingShape::likelyPath),
                          field("summary", &QuicklookFinancingShape::summary),
                          field("eligibility", &QuicklookFinancingShape::eligibility),
                          field("downPaymentRange", &QuicklookFinancingShape::downPaymentRange),
                          field("dscr", &QuicklookFinancingShape::dscr),
                          field("assumptions", &QuicklookFinancingShape::assumptions)};
    }
};

} // namespace mvk
