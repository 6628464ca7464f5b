/*
 * Turns statement figures into display strings through free functions that hold no state. The
 * scale chosen by statementDisplayScale has to be handed to both scaleSuffix and
 * formatStatementValue, since nothing here checks that caption and cells agree. Confidence and
 * snapshot texts stand apart from that scale.
 */
#include "MarviskMac/Published/StatementsText.h"

#include "MarviskMac/Widgets/EnUSNumberText.h"
#include "MarviskMac/Widgets/LocaleDateText.h"

#include <cmath>

namespace mvk::StatementsText {

double divisor(DisplayScale scale)
{
    switch (scale) {
    case DisplayScale::millions:
        return 1'000'000.0;
    case DisplayScale::thousands:
        return 1'000.0;
    case DisplayScale::units:
        break;
    }
    return 1.0;
}

// Thresholds test the unrounded value, so 999,999 stays in thousands and its cell reads "1,000".
DisplayScale displayScaleForMagnitude(std::optional<double> largest)
{
    if (!largest)
        return DisplayScale::units;
    if (*largest >= 1'000'000.0)
        return DisplayScale::millions;
    if (*largest >= 1'000.0)
        return DisplayScale::thousands;
    return DisplayScale::units;
}

DisplayScale statementDisplayScale(const QList<StatementRow> &rows)
{
    // Stays empty until a present value is met, so rows without figures end in units. std::max
    // keeps its first argument when a comparison fails, so a NaN leaves the running maximum as it
    // was.
    std::optional<double> largest;
    for (const StatementRow &row : rows)
        for (const std::optional<double> &value : row.values)
            if (value)
                largest = std::max(largest.value_or(0.0), std::fabs(*value));
    return displayScaleForMagnitude(largest);
}

QString scaleSuffix(const QString &text, DisplayScale scale)
{
    switch (scale) {
    case DisplayScale::millions:
        return text + QStringLiteral(", in millions");
    case DisplayScale::thousands:
        return text + QStringLiteral(", in thousands");
    case DisplayScale::units:
        break;
    }
    return text;
}

QString formatStatementValue(std::optional<double> value, DisplayScale scale)
{
    if (!value)
        return QStringLiteral("\u2014");
    const int places = scale == DisplayScale::millions ? 1 : 0;
    // The sign is dropped before rounding and comes back as parentheses: -1,234,567 in millions
    // becomes 1.234567, then "(1.2)".
    const QString text = enUSNumber(std::fabs(*value) / divisor(scale), places, RoundingRule::halfAwayFromZero);
    return *value < 0 ? QLatin1Char('(') + text + QLatin1Char(')') : text;
}

QString fullFigureText(const QString &currency, double value)
{
    return currency + QLatin1Char(' ') + enUSNumber(value, 2, RoundingRule::halfToEven, true);
}

std::optional<QString> confidencePercentText(std::optional<double> confidence)
{
    // The finite test is needed because NaN compares false against both bounds and would otherwise
    // pass the range check.
    if (!confidence || !std::isfinite(*confidence) || *confidence < 0 || *confidence > 1)
        return std::nullopt;
    return roundedDigits(*confidence * 100.0, 0, RoundingRule::halfAwayFromZero) + QLatin1Char('%');
}

QString snapshotTitle(const PublishedStatements &statements, const QLocale &locale, const QTimeZone &zone)
{
    if (!statements.snapshotDate)
        return QStringLiteral("Published financial snapshot");
    return QStringLiteral("Published financial snapshot of ")
        + abbreviatedDate(*statements.snapshotDate, false, locale, zone);
}

} // namespace mvk::StatementsText
