#pragma once
// The texts that show statement figures: one display scale per statement, the unit
// caption, the cell text, the full text, the confidence percentage and the snapshot title.
// Figures are en_US whatever the locale; the title's date follows the user's. Pure.
#include "MarviskMac/Published/PublishedStatements.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace mvk::StatementsText {

enum class DisplayScale { millions, thousands, units };

double divisor(DisplayScale scale);
// By the largest absolute value of all rows: ≥ 1e6 millions, ≥ 1e3 thousands, else units.
DisplayScale statementDisplayScale(const QList<StatementRow> &rows);
// The largest absolute value of present values (none without any), shared with other
// tables that pick a scale the same way.
DisplayScale displayScaleForMagnitude(std::optional<double> largest);
// "USD, in millions", "USD, in thousands", "USD".
QString scaleSuffix(const QString &text, DisplayScale scale);
// "—" without a value; else |value| / divisor, one fraction digit in millions and none
// otherwise, half away from zero, en_US grouping; a negative value in parentheses.
QString formatStatementValue(std::optional<double> value, DisplayScale scale);
// "USD 1,234,567.89": the unscaled value, zero to two fraction digits, half to even.
QString fullFigureText(const QString &currency, double value);
// "88%" for 0.875; none outside 0…1 or when not finite.
std::optional<QString> confidencePercentText(std::optional<double> confidence);
// "Published financial snapshot" or "… of Mar 4, 2025" (user's locale and zone).
QString snapshotTitle(const PublishedStatements &statements, const QLocale &locale = QLocale(),
                      const QTimeZone &zone = QTimeZone::systemTimeZone());

} // namespace mvk::StatementsText
