/*
 * Projects five years of revenue, EBITDA and cash from fixed assumptions, then derives the return
 * on equity. runForecast checks the inputs, the decision and the financing before the yearly loop,
 * in which each year builds on the revenue and cash of the one before. Results that are not finite
 * throw PEForecastError instead of being returned. firstBreachYear then scans the finished years.
 */
#include "MarviskMac/LocalUnderwriting/Case/PEForecast.h"

#include <algorithm>
#include <cmath>

namespace mvk {

namespace {

constexpr double kStartingRevenue = 60000000.0;
constexpr double kMargin = 0.2;
constexpr double kCapexRate = 0.03;
constexpr double kInterest = 3840000.0;
constexpr double kTaxRate = 0.25;
constexpr double kWorkingCapitalRate = 0.12;
constexpr double kDebt = 48000000.0;
constexpr double kOpeningCash = 2000000.0;
constexpr double kLeverageLimit = 4.5;
constexpr double kMultiple = 8.0;
constexpr double kLenderAllowance = 600000.0;
// In percentage points, like growthPercent, whereas the rates above are fractions.
constexpr double kGrowthBound = 25.0;
constexpr double kMinimumOffer = 60000000.0;
constexpr double kMaximumOffer = 145000000.0;
constexpr double kExpenseFloor = 100000000.0;
constexpr int kHoldYears = 5;

const QString kBoundsMessage = QStringLiteral(
    "Enter growth between −25% and 25%, an offer between $60M and $145M, and a nonnegative "
    "recurring expense within the model range.");

} // namespace

PEForecastError::PEForecastError(Kind kind, const QString &message)
    : UnderwritingError(message), m_kind(kind)
{
}

PEForecastError PEForecastError::invalidInputs(const QString &message)
{
    return PEForecastError(Kind::invalidInputs, message);
}

PEForecastError PEForecastError::invalidDecision()
{
    return PEForecastError(Kind::invalidDecision,
                           QStringLiteral("The QoE decision does not match the data-room evidence."));
}

PEForecast runForecast(const PEDataRoom &room, const PEQoEDecision &decision, const PEForecastInputs &inputs)
{
    const double claim = room.claimedAddBack.toDouble();

    // Written so that a value that is not a number fails every bound.
    const bool growthOK = std::fabs(inputs.growthPercent) <= kGrowthBound;
    // The ceiling rises to the claim when the claim exceeds 100,000,000.
    const bool expenseOK =
        inputs.annualExpense >= 0 && inputs.annualExpense <= std::max(claim, kExpenseFloor);
    const bool offerOK = inputs.entryPrice >= kMinimumOffer && inputs.entryPrice <= kMaximumOffer;
    if (!growthOK || !expenseOK || !offerOK)
        throw PEForecastError::invalidInputs(kBoundsMessage);

    const Decimal zero;
    // Repeats the bridge check in Decimal, where the sum is exact, before anything is converted to
    // double.
    if (!(decision.accepted >= zero) || !(decision.accepted <= room.claimedAddBack) ||
        decision.revisedEBITDA != room.reportedEBITDA + decision.accepted ||
        decision.revisedEBITDA.isNaN())
        throw PEForecastError::invalidDecision();

    const double reported = room.reportedEBITDA.toDouble();
    const double adopted = decision.revisedEBITDA.toDouble();
    if (!std::isfinite(reported) || !std::isfinite(claim) || !std::isfinite(adopted))
        throw PEForecastError::invalidDecision();

    // Counts at most 600,000 of the claim, whatever the decision accepted: reported 10,000,000
    // with a claim of 2,000,000 gives 10,600,000.
    const double lender = std::min(claim, kLenderAllowance) + reported;
    // An offer of 100,000,000 needs 54,000,000 of equity. Keep the grouping of terms here and
    // below, as regrouping doubles can change the last bits.
    const double equity = (-kDebt + inputs.entryPrice) + kOpeningCash;
    if (!std::isfinite(lender) || !std::isfinite(equity) || !(equity > 0))
        throw PEForecastError::invalidInputs(QStringLiteral("Forecast financing produces an invalid equity base."));

    const double factor = inputs.growthPercent / 100 + 1;
    double previousRevenue = kStartingRevenue;
    double cash = kOpeningCash;
    PEForecast forecast;
    forecast.years.reserve(kHoldYears);
    double lowestCash = kOpeningCash;
    for (int i = 1; i <= kHoldYears; ++i) {
        // With growth 10 and no expense, the first year has revenue 66.0M, EBITDA 13.2M, capex
        // 1.98M and tax 1.845M. Growth of 6.0M ties up 0.72M, so cash goes from 2.0M to 6.815M.
        const double revenue = factor * previousRevenue;
        const double ebitda = revenue * kMargin - inputs.annualExpense;
        const double capex = revenue * kCapexRate;
        double tax = ((ebitda - capex) + (-kInterest)) * kTaxRate;
        // A loss is taxed at zero and is not carried into later years.
        if (tax < 0)
            tax = 0;
        // Falling revenue makes the last product positive and releases cash. Cash may go below
        // zero; the debt stays constant throughout.
        cash = ((((ebitda + (-kInterest)) - tax) - capex) + (revenue - previousRevenue) * (-kWorkingCapitalRate)) + cash;
        if (!std::isfinite(revenue) || !std::isfinite(ebitda) || !std::isfinite(cash))
            throw PEForecastError::invalidInputs(QStringLiteral("Forecast produced a non-finite value."));

        PEForecastYear year;
        year.year = room.period + i;
        year.revenue = revenue;
        year.ebitda = ebitda;
        year.cash = cash;
        // Without positive EBITDA the ratio has no useful meaning, so both values stay absent and
        // firstBreachYear counts the year as a breach.
        if (ebitda > 0) {
            year.leverage = kDebt / ebitda;
            year.headroom = kLeverageLimit - *year.leverage;
        }
        forecast.years.append(year);
        // Starts from the opening cash, so the minimum never exceeds 2,000,000.
        lowestCash = std::min(lowestCash, cash);
        previousRevenue = revenue;
    }

    const PEForecastYear &last = forecast.years.last();
    double exitEquity = (last.ebitda * kMultiple + last.cash) + (-kDebt);
    // A negative ratio raised to the power one fifth would not be a number. At zero the multiple
    // is 0 and the irr is -1, a total loss.
    if (exitEquity < 0)
        exitEquity = 0;
    const double impliedValue = kMultiple * adopted;
    const double moic = exitEquity / equity;
    // Annual rate over five years: a multiple of 2 gives about 0.149.
    const double irr = std::pow(moic, 1.0 / kHoldYears) - 1;
    if (!std::isfinite(impliedValue) || std::isinf(exitEquity) || !std::isfinite(moic) || !(moic >= 0) ||
        !std::isfinite(irr))
        throw PEForecastError::invalidInputs(QStringLiteral("Forecast produced a non-finite return."));

    forecast.impliedEV = impliedValue;
    // Stays absent when the adopted EBITDA is zero or negative, which also avoids dividing by
    // zero.
    if (adopted > 0)
        forecast.entryMultiple = inputs.entryPrice / adopted;
    forecast.lenderEBITDA = lender;
    if (lender > 0) {
        forecast.entryLeverage = kDebt / lender;
        forecast.headroom = kLeverageLimit - kDebt / lender;
    }
    forecast.minimumCash = lowestCash;
    forecast.exitEquity = exitEquity;
    forecast.moic = moic;
    forecast.irr = irr;
    forecast.equity = equity;
    return forecast;
}

std::optional<PEForecastYear> firstBreachYear(const PEForecast &forecast)
{
    for (const PEForecastYear &year : forecast.years) {
        // Leverage of exactly 4.5 leaves headroom zero and is not a breach.
        if (!year.headroom || *year.headroom < 0)
            return year;
    }
    return std::nullopt;
}

} // namespace mvk
