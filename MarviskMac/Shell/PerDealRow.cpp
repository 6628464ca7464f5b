/*
 * Translates a row of the per-deal table into a fixed string, which often differs from the
 * enumerator: documents gives "documentModels", plan gives "planModels".
 */
#include "MarviskMac/Shell/PerDealRow.h"

namespace mvk {

const char *perDealRowName(PerDealRow row)
{
    switch (row) {
    case PerDealRow::conversations:
        return "conversations";
    case PerDealRow::conversationLists:
        return "conversationLists";
    case PerDealRow::documents:
        return "documentModels";
    case PerDealRow::approvals:
        return "approvalModels";
    case PerDealRow::deliverables:
        return "deliverableModels";
    case PerDealRow::risks:
        return "riskModels";
    case PerDealRow::gates:
        return "gateModels";
    case PerDealRow::plan:
        return "planModels";
    case PerDealRow::memo:
        return "memoModels";
    case PerDealRow::statements:
        return "statementsModels";
    case PerDealRow::dcf:
        return "dcfModels";
    case PerDealRow::lbo:
        return "lboModels";
    case PerDealRow::comps:
        return "compsModels";
    case PerDealRow::scenarios:
        return "scenariosModels";
    }
    // Reached only by a value outside the enumerators handled above. With no default case,
    // compilers that check switches can report a newly added row.
    return "";
}

} // namespace mvk
