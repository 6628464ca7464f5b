#pragma once
// The analyst's adopted decision on the claimed add-back. Never edited: a new judgment
// is a new decision appended after the earlier ones.
#include "MarviskKit/Coding/CodingFields.h"
#include "MarviskKit/Coding/Decimal.h"
#include "MarviskMac/LocalUnderwriting/Case/ReferenceTime.h"

#include <QString>
#include <QUuid>

namespace mvk {

struct PEQoEDecision
{
    QUuid id;
    QString actor;
    ReferenceTime decidedAt;
    QString rationale;     // trimmed, 1 to 4,000 graphemes
    Decimal accepted;      // 0 ... claimedAddBack, to the cent
    Decimal revisedEBITDA; // reportedEBITDA + accepted, exactly

    friend bool operator==(const PEQoEDecision &, const PEQoEDecision &) = default;
    static auto codingFields()
    {
        return std::tuple{field("id", &PEQoEDecision::id), field("actor", &PEQoEDecision::actor),
                          field("decidedAt", &PEQoEDecision::decidedAt), field("rationale", &PEQoEDecision::rationale),
                          field("accepted", &PEQoEDecision::accepted),
                          field("revisedEBITDA", &PEQoEDecision::revisedEBITDA)};
    }
};

inline constexpr int kRationaleMaxCharacters = 4000;

// Grapheme count (user-perceived characters).
int graphemeCount(const QString &text);
// Trims white space and line breaks at both ends.
QString trimmedText(const QString &text);

} // namespace mvk
