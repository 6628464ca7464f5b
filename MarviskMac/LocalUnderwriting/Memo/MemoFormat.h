#pragma once
// Fixed-format texts of the memo. None of them follows the user's locale.
#include "MarviskKit/Coding/Decimal.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

namespace mvk {

// en_US currency form of an exact amount: no fraction digits when it is whole, else
// exactly two, rounded half to even ("$600,000.50", "-$12.75", "$0").
QString formatUSD(const Decimal &amount);
// `amount` rounded to `places` fraction digits, ties to the even neighbour.
Decimal roundedHalfToEven(const Decimal &amount, int places);
// Whole US dollars, en_US currency form ("$9,000,000", "-$1,000,000"), rounded half to even.
QString formatUSD(double amount);
// "4.00×"; "not meaningful" when absent or not finite.
QString formatRatio(std::optional<double> value);
// "5.00%": two fraction digits, not scaled.
QString formatMemoPercent(double value);
// ISO 8601 internet date-time in UTC with milliseconds: 2025-03-14T09:26:53.589Z.
QString memoDateText(const QDateTime &moment);
// Canonical upper-case 8-4-4-4-12 form.
QString memoIDText(const QUuid &id);

// Inserts "," every three digits of a run of decimal digits.
QString groupThousands(const QString &digits);

} // namespace mvk
