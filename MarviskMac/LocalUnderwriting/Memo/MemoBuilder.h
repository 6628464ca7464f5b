#pragma once
// Writes the investment-committee memo of one case as text: title, cover summary and nine
// sections. It re-runs the finding and the forecast itself, so the memo always matches the
// room, decision and inputs it is given. Pure and synchronous; safe on any thread.
#include "MarviskMac/LocalUnderwriting/Case/PEDataRoom.h"
#include "MarviskMac/LocalUnderwriting/Case/PEForecast.h"
#include "MarviskMac/LocalUnderwriting/Case/PEQoEDecision.h"
#include "MarviskMac/LocalUnderwriting/Memo/MemoFormat.h"
#include "MarviskMac/LocalUnderwriting/Memo/PEInvestmentMemo.h"

#include <QDateTime>
#include <QList>

namespace mvk {

// Throws PEMemoError, or passes on the RoomError of the finding and the PEForecastError of
// the forecast unchanged.
PEInvestmentMemo buildInvestmentMemo(const PEDataRoom &room, const PEQoEDecision &decision,
                                     const QDateTime &generatedAt, const PEForecastInputs &inputs);

// "FY2024    $63,000,000 revenue   ·   …\nCash …   ·   Leverage …   ·   Headroom …"
QString forecastYearLine(const PEForecastYear &year);
// "ledger.csv row 5; ledger.csv row 9", or "no tagged current-year ledger rows".
QString ledgerRowReferences(const QList<PELedgerRow> &rows);

} // namespace mvk
