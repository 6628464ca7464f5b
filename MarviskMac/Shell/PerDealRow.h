#pragma once
// The root model's per-deal table: one row per panel kind, each mapping a deal id to that
// deal's model. The rows and the three orders the shell runs them in are fixed here, once;
// each area plugs its model type into its row (App/PerDealRegistry.cpp).
#include <array>

namespace mvk {

// In declaration order, which is also the order the rows are released in.
enum class PerDealRow {
    conversations,     // ConversationModel: one per deal, whichever conversation is open
    conversationLists, // ConversationListModel
    documents,         // DocumentsModel
    approvals,         // ApprovalsModel
    deliverables,      // DeliverablesModel
    risks,             // RiskRegisterModel
    gates,             // GateBoardModel
    plan,              // DealPlanModel
    memo,              // MemoModel
    statements,        // StatementsModel
    dcf,               // ValuationModel of DCFValuation (selected deal only)
    lbo,               // ValuationModel of LBOResult (selected deal only)
    comps,             // CompsModel (selected deal only)
    scenarios,         // ScenariosModel (selected deal only)
};

inline constexpr int kPerDealRowCount = 14;

// The end of a session resets the panel models first, the conversation lists and the
// conversations last.
inline constexpr std::array<PerDealRow, kPerDealRowCount> kSessionEndResetOrder{
    PerDealRow::documents, PerDealRow::approvals,  PerDealRow::deliverables,      PerDealRow::risks,
    PerDealRow::gates,     PerDealRow::plan,       PerDealRow::memo,              PerDealRow::statements,
    PerDealRow::dcf,       PerDealRow::lbo,        PerDealRow::comps,             PerDealRow::scenarios,
    PerDealRow::conversationLists, PerDealRow::conversations,
};

// Then every row is emptied, in declaration order.
inline constexpr std::array<PerDealRow, kPerDealRowCount> kReleaseOrder{
    PerDealRow::conversations, PerDealRow::conversationLists, PerDealRow::documents, PerDealRow::approvals,
    PerDealRow::deliverables,  PerDealRow::risks,             PerDealRow::gates,     PerDealRow::plan,
    PerDealRow::memo,          PerDealRow::statements,        PerDealRow::dcf,       PerDealRow::lbo,
    PerDealRow::comps,         PerDealRow::scenarios,
};

// What Refresh asks of an existing model of the selected deal before reloading it.
enum class RefreshCondition {
    always,                  // present is enough
    hasLoaded,               // a load has finished
    hasLoadedOrErrorMessage, // loaded before, or the last load failed
    stateIsNotNotLoaded,     // its State is anything but notLoaded (failed counts as loaded)
};

struct RefreshStep
{
    PerDealRow row;
    RefreshCondition condition;
};

// The selected deal's panels, one after another. Conversations are never refreshed here;
// the conversation lists of the expanded deals come before this table.
inline constexpr std::array<RefreshStep, 12> kRefreshOrder{{
    {PerDealRow::documents, RefreshCondition::always},
    {PerDealRow::approvals, RefreshCondition::always},
    {PerDealRow::deliverables, RefreshCondition::always},
    {PerDealRow::risks, RefreshCondition::always},
    {PerDealRow::gates, RefreshCondition::always},
    {PerDealRow::plan, RefreshCondition::hasLoaded},
    {PerDealRow::memo, RefreshCondition::hasLoadedOrErrorMessage},
    {PerDealRow::statements, RefreshCondition::stateIsNotNotLoaded},
    {PerDealRow::dcf, RefreshCondition::stateIsNotNotLoaded},
    {PerDealRow::lbo, RefreshCondition::stateIsNotNotLoaded},
    {PerDealRow::comps, RefreshCondition::stateIsNotNotLoaded},
    {PerDealRow::scenarios, RefreshCondition::stateIsNotNotLoaded},
}};

// The rows whose lookup answers for the selected deal rather than a given one.
constexpr bool isSelectedDealRow(PerDealRow row)
{
    return row == PerDealRow::dcf || row == PerDealRow::lbo || row == PerDealRow::comps
        || row == PerDealRow::scenarios;
}

const char *perDealRowName(PerDealRow row);

} // namespace mvk
