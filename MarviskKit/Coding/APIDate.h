#pragma once
// The API's date rule, and the plain coders' date form.
//
// A date read from the API is text tried in this order (the first that accepts wins):
//   1. internet date-time with a fraction:  2024-03-05T10:00:00.250Z, ...250+01:00
//   2. internet date-time without one:      2024-03-05T10:00:00Z, ...00-05:30
//   3. "yyyy-MM-dd'T'HH:mm:ss.SSSSSS", no zone, read as UTC: 2024-03-05T10:00:00.123456
//   4. "yyyy-MM-dd'T'HH:mm:ss", no zone, read as UTC:        2024-03-05T10:00:00
// Steps 1-2 require the zone ("Z" or ±hh:mm), steps 3-4 refuse one; a bare date, a
// comma, lower-case 't', or any extra character is refused everywhere. Fractions are
// kept to the millisecond (further digits are dropped). Written dates are whole-second
// UTC text: 2024-05-01T12:30:45Z.
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <optional>

namespace mvk {

// The whole rule (steps 1-4).
std::optional<QDateTime> parseAPIDate(QStringView text);
std::optional<QDateTime> parseAPIDate(QByteArrayView utf8);
// Steps 1-2 only: the internet date-time forms, zone required.
std::optional<QDateTime> parseInternetDate(QStringView text);
// Steps 3-4 only: the two fixed layouts, no zone, read as UTC.
std::optional<QDateTime> parseFixedLayoutDate(QStringView text);

// "yyyy-MM-ddTHH:mm:ssZ" in UTC, the fraction cut off; absent for an invalid date or a
// year outside 0000-9999 (which the rule above could not read back).
std::optional<QByteArray> formatAPIDate(const QDateTime &date);

// The plain coders' dates: seconds since 2001-01-01T00:00:00Z as a double.
double secondsSince2001(const QDateTime &date);
// Absent when the seconds lie outside the range a QDateTime can hold.
std::optional<QDateTime> dateFromSecondsSince2001(double seconds);

} // namespace mvk
