/*
 * Combines two bounding quantities with the basis they rest on, the size of the sample behind them
 * and the evidence. Each quantity brings its own unit and evidence, apart from those of the range
 * as a whole.
 */
#pragma once
// Where a business is likely to be priced. `low` and `high` are never compared.
#include "MarviskKit/Quicklook/QuicklookQuantity.h"

namespace mvk {

enum class QuicklookPriceBasis { askingPrice, sdeMultiple, ebitdaMultiple, revenueMultiple, precedentRange };

constexpr auto codingCases(QuicklookPriceBasis)
{
    using enum QuicklookPriceBasis;
    return enumCases<QuicklookPriceBasis>("QuicklookPriceBasis", {{askingPrice, "asking_price"},
                                                                  {sdeMultiple, "sde_multiple"},
                                                                  {ebitdaMultiple, "ebitda_multiple"},
                                                                  {revenueMultiple, "revenue_multiple"},
                                                                  {precedentRange, "precedent_range"}});
}

struct QuicklookPriceRange
{
    using QuicklookCoded = void;

    QString currency = QStringLiteral("USD");
    // Each bound has its own unit, and nothing ties the two units to each other or to `currency`.
    QuicklookQuantity low;
    QuicklookQuantity high;
    QuicklookPriceBasis basis{};
    QString basisNote;
    // A quantity rather than a plain integer. A default-built one is 0 with unit `usd`, the first
    // unit, so code that fills this in must also set `count`.
    QuicklookQuantity sampleSize;
    std::optional<QString> sampleCaveat;
    QList<QuicklookEvidenceRef> evidence;

    friend bool operator==(const QuicklookPriceRange &, const QuicklookPriceRange &) = default;

    static auto codingFields()
    {
        // Only `currency` may be left out without being optional. `evidence` is a required key
        // here, although its list may be empty.
        return std::tuple{defaultedField("currency", &QuicklookPriceRange::currency, QStringLiteral("USD")),
                          field("low", &QuicklookPriceRange::low),
                          field("high", &QuicklookPriceRange::high),
                          field("basis", &QuicklookPriceRange::basis),
                          field("basisNote", &QuicklookPriceRange::basisNote),
                          field("sampleSize", &QuicklookPriceRange::sampleSize),
                          field("sampleCaveat", &QuicklookPriceRange::sampleCaveat),
                          field("evidence", &QuicklookPriceRange::evidence)};
    }
};

} // namespace mvk
