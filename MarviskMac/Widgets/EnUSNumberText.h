#pragma once
// Numbers in the fixed en_US manner ("1,234.5", "-0.25"), whatever the user's locale, with
// the rounding rule chosen here rather than by a formatter: ties are decided on the exact
// binary value of the double, so 12.345 (stored just below) rounds to 12.34 under either
// rule and only true ties such as 2.5 or 1.125 tell the two rules apart.
#include <QString>

namespace mvk {

enum class RoundingRule { halfAwayFromZero, halfToEven };

// The magnitude of `x` rounded to `places` fraction digits (0-17) as plain digits, no
// sign, no grouping: "1234.50". Non-finite input gives "inf" or "nan".
QString roundedDigits(double x, int places, RoundingRule rule);

// `x` rounded to `places` fraction digits, grouped by "," every three integer digits,
// "." before the fraction and "-" leading a negative value. With `dropTrailingZeros` the
// fraction loses its trailing zeros, and the point when none is left (0 to `places`).
QString enUSNumber(double x, int places, RoundingRule rule, bool dropTrailingZeros = false);

// Groups the integer part of plain digits ("1234567.5" gives "1,234,567.5").
QString groupedDigits(const QString &digits);

} // namespace mvk
