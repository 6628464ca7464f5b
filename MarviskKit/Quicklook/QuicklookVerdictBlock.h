#pragma once
// The card's answer to its question, with the clauses of each kind of answer. All three lists
// are always there; none is required to match the verdict given.
#include "MarviskKit/Quicklook/QuicklookStatement.h"

namespace mvk {

enum class QuicklookVerdict { yesIf, notYetBecause, cannotTellNeed };

constexpr auto codingCases(QuicklookVerdict)
{
    using enum QuicklookVerdict;
    return enumCases<QuicklookVerdict>(
        "QuicklookVerdict", {{yesIf, "yes_if"}, {notYetBecause, "not_yet_because"}, {cannotTellNeed, "cannot_tell_need"}});
}

struct QuicklookVerdictBlock
{
    using QuicklookCoded = void;

    QuicklookVerdict verdict{};
    QString headline;
    QList<QuicklookStatement> conditions; // of a yes
    QList<QuicklookStatement> reasons;    // of a not yet
    QList<QuicklookStatement> needs;      // before the card can tell

    friend bool operator==(const QuicklookVerdictBlock &, const QuicklookVerdictBlock &) = default;

    static auto codingFields()
    {
        return std::tuple{field("verdict", &QuicklookVerdictBlock::verdict),
                          field("headline", &QuicklookVerdictBlock::headline),
                          defaultedField("conditions", &QuicklookVerdictBlock::conditions, QList<QuicklookStatement>()),
                          defaultedField("reasons", &QuicklookVerdictBlock::reasons, QList<QuicklookStatement>()),
                          defaultedField("needs", &QuicklookVerdictBlock::needs, QList<QuicklookStatement>())};
    }
};

} // namespace mvk
