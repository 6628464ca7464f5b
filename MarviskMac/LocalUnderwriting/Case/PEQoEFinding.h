#pragma once
// The ledger-based recommendation on the claimed consulting add-back. Never stored:
// recomputed from the room whenever needed.
#include "MarviskMac/LocalUnderwriting/Case/PEDataRoom.h"

namespace mvk {

struct PEQoEFinding
{
    Decimal recommendedEBITDA; // always the room's reported EBITDA
    bool isRecurring = false;  // consulting costs in both earlier fiscal years
    QString recurrenceRationale;
    QString tieOutRationale;
    QString recommendationRationale;

    friend bool operator==(const PEQoEFinding &, const PEQoEFinding &) = default;
};

// Throws RoomError when the current year's consulting entries do not tie out to the claim.
PEQoEFinding makeQoEFinding(const PEDataRoom &room);

// Exact sum of the consulting entries of `year`, in file order.
Decimal consultingTotal(const PEDataRoom &room, qint64 year);

} // namespace mvk
