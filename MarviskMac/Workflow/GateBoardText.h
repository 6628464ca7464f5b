#pragma once
// The list-level results the gates panel and the overview's gates card show: the split
// into open and cleared gates, the tally worked out from the gates, its summary line, the
// note on unreadable gates and the message of a failed load. Pure functions.
#include "MarviskMac/Workflow/GateBoardRecords.h"

#include <exception>

namespace mvk {

struct PartitionedGates
{
    QList<DealGate> open;    // not cleared, in the given order
    QList<DealGate> cleared; // in the given order
};

PartitionedGates partitionedGates(const QList<DealGate> &gates);
GateCounts countsFromGates(const QList<DealGate> &gates);
// "1 blocker · 2 conditions open · 3 cleared · 1 check unavailable".
QString gateSummaryText(const GateCounts &counts);
QString unreadableGatesNote(qint64 count, bool more);
// 403 mentioning the cockpit, another 403, or anything else.
QString gateErrorMessage(const std::exception_ptr &error);

} // namespace mvk
