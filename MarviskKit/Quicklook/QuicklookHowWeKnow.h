#pragma once
// How a card's answer was reached: the sources used, the calculations made and the models
// used. Identifiers are text only: nothing looks one up or checks that it is unique.
#include "MarviskKit/Quicklook/QuicklookQuantity.h"

namespace mvk {

struct QuicklookSourceRecord
{
    using QuicklookCoded = void;

    QString sourceId; // evidence references name a source by it
    QuicklookEvidenceKind kind{};
    QString label;
    std::optional<QString> uri; // held as text, never parsed

    friend bool operator==(const QuicklookSourceRecord &, const QuicklookSourceRecord &) = default;

    static auto codingFields()
    {
        return std::tuple{field("sourceId", &QuicklookSourceRecord::sourceId),
                          field("kind", &QuicklookSourceRecord::kind),
                          field("label", &QuicklookSourceRecord::label),
                          field("uri", &QuicklookSourceRecord::uri)};
    }
};

struct QuicklookCalculationRecord
{
    using QuicklookCoded = void;

    QString toolName;
    QString purpose;
    std::optional<QString> outputSourceId;

    friend bool operator==(const QuicklookCalculationRecord &, const QuicklookCalculationRecord &) = default;

    static auto codingFields()
    {
        return std::tuple{field("toolName", &QuicklookCalculationRecord::toolName),
                          field("purpose", &QuicklookCalculationRecord::purpose),
                          field("outputSourceId", &QuicklookCalculationRecord::outputSourceId)};
    }
};

struct QuicklookModelUse
{
    using QuicklookCoded = void;

    QString provider;
    QString modelId;
    std::optional<QString> role;

    friend bool operator==(const QuicklookModelUse &, const QuicklookModelUse &) = default;

    static auto codingFields()
    {
        return std::tuple{field("provider", &QuicklookModelUse::provider), field("modelId", &QuicklookModelUse::modelId),
                          field("role", &QuicklookModelUse::role)};
    }
};

struct QuicklookHowWeKnow
{
    using QuicklookCoded = void;

    QList<QuicklookSourceRecord> sources; // required, unlike the two lists after it
    QList<QuicklookCalculationRecord> calculations;
    QList<QuicklookModelUse> modelsUsed;
    std::optional<QuicklookQuantity> costUsd;           // its unit is not checked
    std::optional<QuicklookQuantity> timeToCardSeconds; // nor is this one's
    QList<QString> humanReviewNeeded;

    friend bool operator==(const QuicklookHowWeKnow &, const QuicklookHowWeKnow &) = default;

    static auto codingFields()
    {
        return std::tuple{field("sources", &QuicklookHowWeKnow::sources),
                          defaultedField("calculations", &QuicklookHowWeKnow::calculations,
                                         QList<QuicklookCalculationRecord>()),
                          defaultedField("modelsUsed", &QuicklookHowWeKnow::modelsUsed, QList<QuicklookModelUse>()),
                          field("costUsd", &QuicklookHowWeKnow::costUsd),
                          field("timeToCardSeconds", &QuicklookHowWeKnow::timeToCardSeconds),
                          defaultedField("humanReviewNeeded", &QuicklookHowWeKnow::humanReviewNeeded, QList<QString>())};
    }
};

} // namespace mvk
