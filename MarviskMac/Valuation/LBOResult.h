#pragma once
// One published LBO run as the LBO panel shows it. Amounts are as the artifact gives them
// (currency units, unscaled); rates are fractions, multiples ratios.
#include "MarviskMac/Published/GuardedFigure.h"
#include "MarviskMac/Valuation/ValuationRun.h"
#include "MarviskMac/Valuation/ValuationYear.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace mvk {

class JSONValue;

struct LBOResult
{
    struct Point
    {
        std::optional<double> enterpriseValue;
        std::optional<double> ebitda;
        std::optional<double> multiple;
        std::optional<double> netDebt;
        std::optional<double> equityValue;
        bool operator==(const Point &) const = default;
    };
    struct Line
    {
        int id = 0; // position in its source array
        QString name;
        double value = 0;
        bool operator==(const Line &) const = default;
    };
    struct Tranche
    {
        QString id;
        QString name;
        std::optional<QString> type;
        std::optional<double> principal;
        std::optional<double> cashInterestRate;
        bool isFloating = false;
        std::optional<double> baseRate;
        bool operator==(const Tranche &) const = default;
    };

    ValuationRun run;
    bool returnsWithheld = false;
    bool irrUnresolved = false;
    GuardedFigure irr = GuardedFigure::absent();
    GuardedFigure moneyMultiple = GuardedFigure::absent();
    std::optional<double> equityInvestment;
    std::optional<double> exitProceeds;
    Point entry;
    Point exit;
    QString entryEbitdaBasis;
    bool exitMultipleCarried = false;
    bool entryDebtAssumed = false;
    std::optional<int> holdingPeriodYears;
    QList<Line> sources;
    QList<Line> uses;
    QList<Tranche> tranches;
    // Columns: revenue, EBITDA, unlevered free cash flow.
    QList<ValuationYear> projection;
    // Columns: total debt at the beginning, at the end, total cash interest.
    QList<ValuationYear> debtSchedule;
    QList<QString> warnings;

    bool operator==(const LBOResult &) const = default;
};

namespace ValuationParsing {

// Nothing without a usable root "lbo_run_id"; otherwise every defect degrades its own field.
std::optional<LBOResult> parseLBOResult(const JSONValue &artifact);
LBOResult::Point readPoint(const JSONValue *value);
QList<LBOResult::Line> readLines(const JSONValue *value);
QList<ValuationYear> readYearTable(const JSONValue *value, const QStringList &columns);
std::optional<LBOResult::Tranche> readTranche(const JSONValue &element, int position);

} // namespace ValuationParsing
} // namespace mvk
