#pragma once
// One published DCF run as the DCF panel shows it. Money is in currency units (the
// artifact's millions scaled), the share price per share, rates as fractions.
#include "MarviskMac/Published/GuardedFigure.h"
#include "MarviskMac/Valuation/ValuationRun.h"
#include "MarviskMac/Valuation/ValuationYear.h"

#include <QList>
#include <QString>

#include <optional>

namespace mvk {

class JSONValue;

struct DCFValuation
{
    ValuationRun run;
    // Present exactly when the headline figures are withheld.
    std::optional<QString> withheldReason;
    GuardedFigure enterpriseValue = GuardedFigure::absent();
    GuardedFigure equityValue = GuardedFigure::absent();
    GuardedFigure sharePrice = GuardedFigure::absent();
    GuardedFigure terminalValue = GuardedFigure::absent();
    GuardedFigure presentValueOfTerminal = GuardedFigure::absent();
    GuardedFigure presentValueOfCashFlows = GuardedFigure::absent();
    std::optional<double> netDebt;
    bool netDebtAssumedZero = false;
    std::optional<double> wacc;
    std::optional<double> terminalGrowth;
    std::optional<double> taxRate;
    std::optional<int> projectionYears;
    // Columns: revenue, EBITDA, free cash flow, present value of free cash flow.
    QList<ValuationYear> projection;
    QList<QString> assumptionNotes;
    QList<QString> warnings;

    bool operator==(const DCFValuation &) const = default;
};

namespace ValuationParsing {

// Nothing without a usable metadata.dcf_run_id; otherwise every defect degrades its own
// field.
std::optional<DCFValuation> parseDCFValuation(const JSONValue &artifact);
// A money member in millions as currency units, or withheld / absent.
GuardedFigure readGuardedFigure(QStringView key, bool withheld, const JSONValue *object);
GuardedFigure readSharePrice(bool withheld, const JSONValue *object);
// A number member that is integral and within 0 to 10000.
std::optional<int> readWholeNumber(const JSONValue *object, QStringView name);

} // namespace ValuationParsing
} // namespace mvk
