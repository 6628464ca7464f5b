/*
 * Adds up the ledger rows tagged as management consulting, one fiscal year at a time, and turns
 * the totals into a recommendation on the claimed add-back. The current year is compared with the
 * claim first, and a mismatch throws before a finding is built, so a returned finding implies that
 * the claim tied out. The room is only read.
 */
#include "MarviskMac/LocalUnderwriting/Case/PEQoEFinding.h"

#include "MarviskMac/LocalUnderwriting/Case/UnderwritingError.h"

namespace mvk {

Decimal consultingTotal(const PEDataRoom &room, qint64 year)
{
    Decimal total;
    for (const PELedgerRow &row : room.ledger) {
        if (row.year == year && row.adjustmentCode == kManagementConsulting)
            total += row.amount;
    }
    return total;
}

PEQoEFinding makeQoEFinding(const PEDataRoom &room)
{
    const Decimal current = consultingTotal(room, room.period);
    // Exact comparison without a tolerance: entries of 599,999.99 against a claim of 600,000.00
    // throw. A year without tagged rows totals zero and ties out to a zero claim alone.
    if (current != room.claimedAddBack) {
        throw RoomError(QStringLiteral("FY%1 consulting entries total %2 USD. The management claim is "
                                       "%3 USD. Reconcile the source files before adoption.")
                            .arg(room.period)
                            .arg(current.toString(), room.claimedAddBack.toString()));
    }
    const Decimal zero;
    // Both earlier totals must be above zero, so entries that net to zero or to a credit do not
    // count as recurring. For period 2025 the years tested are 2024 and 2023.
    const bool recurring = consultingTotal(room, room.period - 1) > zero &&
                           consultingTotal(room, room.period - 2) > zero;
    qint64 count = 0;
    for (const PELedgerRow &row : room.ledger) {
        if (row.year == room.period && row.adjustmentCode == kManagementConsulting)
            ++count;
    }

    PEQoEFinding finding;
    finding.recommendedEBITDA = room.reportedEBITDA;
    finding.isRecurring = recurring;
    finding.recurrenceRationale =
        recurring ? QStringLiteral("Consulting costs also appear in FY%1 and FY%2.")
                        .arg(room.period - 2)
                        .arg(room.period - 1)
                  : QStringLiteral("The supplied ledger does not establish recurring costs in both "
                                   "earlier years.");
    finding.tieOutRationale =
        QStringLiteral("%1 tagged FY%2 entries reconcile to the management claim.").arg(count).arg(room.period);
    finding.recommendationRationale =
        recurring ? QStringLiteral("Reject the consulting add-back. The costs recur across three fiscal years.")
                  : QStringLiteral("Request evidence that the cost ended before accepting the add-back.");
    return finding;
}

} // namespace mvk
