/*
 * Each function hands its number to enUSNumber with a digit count and a rounding rule, then puts
 * the sign, unit or parentheses around the text that comes back. Fractions are multiplied by 100
 * first, so the digit count applies to the percentage and not to the fraction. No state is kept
 * between calls.
 */
#include "MarviskMac/Published/FigureFormat.h"

#include "MarviskMac/Widgets/EnUSNumberText.h"

#include <cmath>

namespace mvk {

QString formatMultiple(double x)
{
    return enUSNumber(x, 1, RoundingRule::halfAwayFromZero) + QLatin1Char('x');
}

QString formatMultipleCompact(double x)
{
    return enUSNumber(x, 2, RoundingRule::halfToEven, true) + QLatin1Char('x');
}

// The band is chosen by magnitude and the sign comes last: -2,500,000 gives 2.5, then $2.5M, then
// ($2.5M). At an edge, 999,499 still reads $999K, while 999,500 becomes 0.9995 and reads $1.0M.
QString formatCompactMoney(double x)
{
    const double a = std::fabs(x);
    double n = a;
    int places = 0;
    const char *suffix = "";
    // The band edges sit where rounding would carry into the next band (999.5 would read
    // 1,000K), so a figure never shows as "1,000" of a smaller unit.
    if (a >= 999'950'000.0) {
        n = a / 1e9;
        places = 2;
        suffix = "B";
    } else if (a >= 999'500.0) {
        n = a / 1e6;
        places = 1;
        suffix = "M";
    } else if (a >= 999.5) {
        n = a / 1e3;
        suffix = "K";
    }
    const QString text = QLatin1Char('$') + enUSNumber(n, places, RoundingRule::halfAwayFromZero)
        + QLatin1String(suffix);
    return x < 0 ? QLatin1Char('(') + text + QLatin1Char(')') : text;
}

QString formatCurrency(double x)
{
    return QStringLiteral("USD ") + enUSNumber(x, 2, RoundingRule::halfToEven, true);
}

QString formatDollars(double x)
{
    return QLatin1Char('$') + enUSNumber(x, 2, RoundingRule::halfToEven);
}

QString formatPercent(double fraction)
{
    return enUSNumber(fraction * 100, 1, RoundingRule::halfAwayFromZero) + QLatin1Char('%');
}

QString formatPercentCompact(double fraction)
{
    return enUSNumber(fraction * 100, 2, RoundingRule::halfToEven, true) + QLatin1Char('%');
}

QString formatPercentRange(const QList<double> &fractions)
{
    if (fractions.isEmpty())
        return {};
    // Values between the ends are not looked at: 0.05, 0.09, 0.03 gives 5.0% to 3.0%.
    const double first = fractions.first();
    const double last = fractions.last();
    if (first == last)
        return formatPercent(first);
    return formatPercent(first) + QStringLiteral(" to ") + formatPercent(last);
}

} // namespace mvk
