#pragma once
// The fixed en_US number texts of the analysis panels (valuation runs and comparables),
// each with its own rounding rule.
#include <QList>
#include <QString>

namespace mvk {

// One fraction digit, half away from zero, then "x": 8 gives 8.0x, 12.25 gives 12.3x.
QString formatMultiple(double x);
// Zero to two fraction digits, half to even, then "x": 8x, 7.25x, 7.125 gives 7.12x.
QString formatMultipleCompact(double x);
// "$" and the magnitude in bands, half away from zero: $950, $1K, $1.0M, $1.23B; a
// negative value in parentheses: ($2.5M).
QString formatCompactMoney(double x);
// "USD " and zero to two fraction digits, half to even: USD 1,500, USD -12.5.
QString formatCurrency(double x);
// "$" and exactly two fraction digits, half to even: $42.50, $-3.00.
QString formatDollars(double x);
// A fraction as a percentage, one fraction digit, half away from zero: 0.05 gives 5.0%.
QString formatPercent(double fraction);
// A fraction as a percentage, zero to two fraction digits, half to even: 8%, 8.25%.
QString formatPercentCompact(double fraction);
// The first and the last value: "5.0% to 3.0%", one value when they are equal, empty for
// none (a NaN end counts as unequal).
QString formatPercentRange(const QList<double> &fractions);

} // namespace mvk
