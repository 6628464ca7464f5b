#pragma once
// What a quicklook card took into account about the buyer. The field names name the figure;
// each quantity carries its own unit, and the two are never compared.
#include "MarviskKit/Quicklook/QuicklookQuantity.h"

#include <QStringList>

namespace mvk {

struct QuicklookBuyerContext
{
    using QuicklookCoded = void;

    std::optional<QuicklookQuantity> availableCash;
    std::optional<QuicklookQuantity> relevantExperienceYears;
    QList<QString> notes;

    friend bool operator==(const QuicklookBuyerContext &, const QuicklookBuyerContext &) = default;

    static auto codingFields()
    {
        return std::tuple{field("availableCash", &QuicklookBuyerContext::availableCash),
                          field("relevantExperienceYears", &QuicklookBuyerContext::relevantExperienceYears),
                          defaultedField("notes", &QuicklookBuyerContext::notes, QList<QString>())};
    }
};

} // namespace mvk
