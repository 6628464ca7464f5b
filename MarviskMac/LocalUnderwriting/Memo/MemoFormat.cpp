/*
 * Turns amounts, ratios, dates and IDs into memo text without consulting the user's locale. Both
 * formatUSD overloads round ties to even, take the sign from the rounded value and pass bare
 * digits to groupThousands. The Decimal overload can show cents; the double overload shows whole
 * dollars.
 */
#include "MarviskMac/LocalUnderwriting/Memo/MemoFormat.h"

#include <charconv>
#include <cmath>

namespace mvk {

namespace {

// printf("%.2f") in the C locale, whatever LC_NUMERIC the process runs under.
QString fixedTwo(double value)
{
    // The largest double has 309 digits before the point, so a sign, the point and two decimals
    // still fit.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    if (result.ec != std::errc())
        return QString::number(value, 'f', 2);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

double roundHalfToEven(double value)
{
    const double lower = std::floor(value);
    const double fraction = value - lower;
    if (fraction < 0.5)
        return lower;
    if (fraction > 0.5)
        return lower + 1;
    // On a tie 2.5 gives 2 and 3.5 gives 4; -2.5 has the odd floor -3, so it gives -2.
    return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

} // namespace

QString groupThousands(const QString &digits)
{
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Counts from the right: seven digits get commas before indexes 1 and 4, as in 1,234,567.
        // A sign or point would count as a digit, so formatUSD removes both first.
        if (i > 0 && (n - i) % 3 == 0)
            grouped += QLatin1Char(',');
        grouped += digits.at(i);
    }
    return grouped;
}

Decimal roundedHalfToEven(const Decimal &amount, int places)
{
    const Decimal away = amount.rounded(places);
    const QString exact = amount.toString();
    // A tie has exactly one digit more than kept, and that digit is 5.
    if (amount.isNaN() || amount.fractionDigits() != places + 1 || !exact.endsWith(QLatin1Char('5')))
        return away;
    const QString kept = away.toString();
    // Fewer digits than places means a trailing zero was dropped, so the last kept digit is 0:
    // 0.195 becomes 0.2 and stays.
    const int lastDigit = away.fractionDigits() == places ? kept.back().digitValue() : 0;
    if (lastDigit % 2 == 0)
        return away;
    const Decimal unit = *Decimal::fromString(QStringLiteral("1e-%1").arg(places));
    // Steps back toward zero: 0.125 at two places is first 0.13, whose 3 is odd, so the result is
    // 0.12.
    return away.isNegative() ? away + unit : away - unit;
}

QString formatUSD(const Decimal &amount)
{
    if (amount.isNaN())
        return QStringLiteral("USD ") + amount.toString();
    const int places = amount.rounded(0) == amount ? 0 : 2;
    const Decimal shown = roundedHalfToEven(amount, places);
    const bool negative = shown.isNegative() && !shown.isZero();
    const QString plain = (negative ? -shown : shown).toString();
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    QString text = (negative ? QStringLiteral("-$") : QStringLiteral("$")) + groupThousands(plain.left(point < 0 ? plain.size() : point));
    if (places > 0) {
        const QString fraction = point < 0 ? QString() : plain.mid(point + 1);
        // Restores zeros the decimal text lacks: 1234.5 ends in .50, and 1.999 rounds to 2 but
        // still ends in .00.
        text += QLatin1Char('.') + fraction.leftJustified(places, QLatin1Char('0'));
    }
    return text;
}

QString formatUSD(double amount)
{
    if (!std::isfinite(amount))
        return QStringLiteral("USD ") + QString::number(amount);
    const double whole = roundHalfToEven(amount);
    // A negative amount that rounds to zero prints as $0, not "-$0".
    const bool negative = whole < 0;
    const QString digits = QString::number(std::fabs(whole), 'f', 0);
    return (negative ? QStringLiteral("-$") : QStringLiteral("$")) + groupThousands(digits);
}

QString formatRatio(std::optional<double> value)
{
    if (!value || !std::isfinite(*value))
        return QStringLiteral("not meaningful");
    return fixedTwo(*value) + QChar(0x00D7);
}

QString formatMemoPercent(double value)
{
    return fixedTwo(value) + QLatin1Char('%');
}

QString memoDateText(const QDateTime &moment)
{
    return moment.toUTC().toString(Qt::ISODateWithMs);
}

QString memoIDText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace mvk
