/*
 * Works out what is said about a whole list of gates: the open and cleared split, the tally, its
 * summary line, and the messages for unreadable gates and failed loads. The split and the tally
 * agree on what is cleared, a status of "met" in any case. The tally can be the server's or come
 * from countsFromGates; gateSummaryText treats both alike.
 */
#include "MarviskMac/Workflow/GateBoardText.h"

#include "MarviskKit/Transport/APIError.h"
#include "MarviskMac/Conversation/ConversationRecords.h"
#include "MarviskMac/Workflow/DealPlanText.h"

#include <limits>

namespace mvk {
namespace {

// The singular is a complete phrase, while the plural starts with a space and follows the number:
// 1 gives "1 blocker", 0 gives "0 blockers".
QString counted(qint64 n, const char *one, const char *many)
{
    return n == 1 ? QString::fromUtf8(one) : QString::number(n) + QString::fromUtf8(many);
}

// Counts this large are not expected; the sum saturates rather than wraps.
qint64 saturatingSum(qint64 a, qint64 b)
{
    qint64 sum = 0;
    // Addition overflows only when both operands have the same sign, so the sign of the first
    // tells which limit to return.
    if (__builtin_add_overflow(a, b, &sum))
        return a > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

} // namespace

PartitionedGates partitionedGates(const QList<DealGate> &gates)
{
    PartitionedGates out;
    for (const DealGate &gate : gates)
        (isCleared(gate) ? out.cleared : out.open).append(gate);
    return out;
}

GateCounts countsFromGates(const QList<DealGate> &gates)
{
    GateCounts c;
    for (const DealGate &gate : gates) {
        const QString status = gate.status.toLower();
        // Blockers overlap the status counts: a blocking "not_met" gate adds one to blockers and
        // one to open. A gate with an unknown status is in no status count, though
        // partitionedGates still lists it as open.
        if (gate.isBlocker && status != QLatin1String("met"))
            ++c.blockers;
        if (status == QLatin1String("not_met"))
            ++c.open;
        else if (status == QLatin1String("unevidenced"))
            ++c.unevidenced;
        else if (status == QLatin1String("met"))
            ++c.met;
        else if (status == QLatin1String("unavailable"))
            ++c.unavailable;
    }
    return c;
}

QString gateSummaryText(const GateCounts &counts)
{
    QStringList parts;
    parts << counted(counts.blockers, "1 blocker", " blockers");
    // Unevidenced gates count as open conditions: 2 open and 1 unevidenced read "3 conditions
    // open".
    parts << counted(saturatingSum(counts.open, counts.unevidenced), "1 condition open", " conditions open");
    parts << QString::number(counts.met) + QStringLiteral(" cleared");
    if (counts.unavailable > 0)
        parts << counted(counts.unavailable, "1 check unavailable", " checks unavailable");
    return parts.join(QStringLiteral(" · "));
}

QString unreadableGatesNote(qint64 count, bool more)
{
    return unreadableNote(count, QStringLiteral("gate"), more);
}

QString gateErrorMessage(const std::exception_ptr &error)
{
    // Rethrowing is how the type behind an exception_ptr is reached. A null pointer, other
    // statuses and other exceptions all end at the general message below.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const APIError &e) {
        if (e.kind() == APIError::Kind::httpError && e.status() == 403) {
            const QString message = serverErrorMessage(e.body()).value_or(QString()).toLower();
            return message.contains(QLatin1String("cockpit")) ? QStringLiteral("The deal cockpit is turned off for this account.")
                                                               : QStringLiteral("You don't have access to this deal's gates.");
        }
    } catch (...) {
    }
    return QStringLiteral("Couldn't load gates.");
}

} // namespace mvk
