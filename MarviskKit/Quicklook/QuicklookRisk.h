/*
 * Pairs the wording of a risk with a severity, an optional place in a taxonomy and the evidence
 * for it, all coded through one field table.
 */
#pragma once
// One risk that stands against the deal.
#include "MarviskKit/Quicklook/QuicklookEvidenceRef.h"
#include "MarviskKit/Quicklook/QuicklookSeverity.h"

#include <QList>

namespace mvk {

struct QuicklookRisk
{
    using QuicklookCoded = void;

    QString title;
    QString summary;
    // Left unset in code, this is `critical`, the first case.
    QuicklookSeverity severity{};
    std::optional<QString> taxonomyCategory;
    std::optional<QString> taxonomyLeaf; // not related to the category by decoding
    QList<QuicklookEvidenceRef> evidence;

    friend bool operator==(const QuicklookRisk &, const QuicklookRisk &) = default;

    static auto codingFields()
    {
        // The two taxonomy keys may be absent independently; a risk without an `evidence` key does
        // not decode, unlike an integrity test.
        return std::tuple{field("title", &QuicklookRisk::title),
                          field("summary", &QuicklookRisk::summary),
                          field("severity", &QuicklookRisk::severity),
                          field("taxonomyCategory", &QuicklookRisk::taxonomyCategory),
                          field("taxonomyLeaf", &QuicklookRisk::taxonomyLeaf),
                          field("evidence", &QuicklookRisk::evidence)};
    }
};

} // namespace mvk
