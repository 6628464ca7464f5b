#pragma once
// A number of the quicklook card with its unit and evidence. The unit only labels the value:
// nothing converts, scales or checks a value by it.
#include "MarviskKit/Quicklook/QuicklookEvidenceRef.h"

#include <QList>

namespace mvk {

enum class QuicklookQuantityUnit { usd, multipleX, ratioX, pct, count, years, seconds };

constexpr auto codingCases(QuicklookQuantityUnit)
{
    using enum QuicklookQuantityUnit;
    return enumCases<QuicklookQuantityUnit>("QuicklookQuantityUnit", {{usd, "usd"},
                                                                      {multipleX, "multiple_x"},
                                                                      {ratioX, "ratio_x"},
                                                                      {pct, "pct"},
                                                                      {count, "count"},
                                                                      {years, "years"},
                                                                      {seconds, "seconds"}});
}

struct QuicklookQuantity
{
    using QuicklookCoded = void;

    double value = 0; // 0 equals -0; a NaN equals nothing
    QuicklookQuantityUnit unit{};
    QList<QuicklookEvidenceRef> evidence;

    friend bool operator==(const QuicklookQuantity &, const QuicklookQuantity &) = default;

    static auto codingFields()
    {
        return std::tuple{field("value", &QuicklookQuantity::value), field("unit", &QuicklookQuantity::unit),
                          field("evidence", &QuicklookQuantity::evidence)};
    }
};

} // namespace mvk
