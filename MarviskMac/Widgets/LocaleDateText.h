#pragma once
// Dates in the abbreviated style of a locale ("Mar 4, 2025", "4. März 2025"), with or
// without the locale's short time. Qt has no medium date format: the style is the locale's
// long date format with the weekday left out and the month name abbreviated.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

namespace mvk {

// The locale's abbreviated date pattern, e.g. "MMM d, yyyy" for en_US.
QString abbreviatedDateFormat(const QLocale &locale);

// `date` in `zone`, in the abbreviated date style of `locale`, followed by ", " and the
// locale's short time when `withTime` (hours and minutes, "16:30", in the C and POSIX locales). Defaults: the user's locale and time zone.
QString abbreviatedDate(const QDateTime &date, bool withTime, const QLocale &locale = QLocale(),
                        const QTimeZone &zone = QTimeZone::systemTimeZone());

} // namespace mvk
