#pragma once
// Numbers of the underwriting windows in the user's current locale: money, ratios,
// percentages, dates and the scenario fields. The memo's fixed formats are MemoFormat's.
// Every function takes the locale to use; callers pass QLocale() and redraw on
// QEvent::LocaleChange.
#include "MarviskKit/Coding/Decimal.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

namespace mvk {

// Money in the C or POSIX locale, which have no currency conventions, is written as en_US
// writes it ("$9,000,000").
// US dollars in the locale's currency style with 0 to 2 fraction digits (whole amounts
// show none, one decimal shows one); exact, never through a double.
QString usdAmountText(const Decimal &amount, const QLocale &locale);
// US dollars with exactly two fraction digits (the adopted EBITDA of the forecast view).
QString usdCentsText(const Decimal &amount, const QLocale &locale);
// Whole US dollars from a forecast double.
QString usdText(double amount, const QLocale &locale);
// "8.00×": exactly two fraction digits and U+00D7.
QString ratioText(double ratio, const QLocale &locale);
// A fraction as a percentage with one fraction digit: 0.1234 → "12.3%".
QString percentText(double fraction, const QLocale &locale);
// The complete date and the time with seconds, in local time.
QString dateTimeText(const QDateTime &time, const QLocale &locale);

// The shortest text, grouped, that reads back through readLocaleNumber to exactly `value`.
QString localeNumberText(double value, const QLocale &locale);
// The whole text as one finite number of the locale; nothing for an empty text, any text
// around the number (spaces included) or infinity and NaN.
std::optional<double> readLocaleNumber(const QString &text, const QLocale &locale);

} // namespace mvk
