/*
 * Converts the system clock, QDateTime and JSON numbers to and from seconds since the 2001
 * reference instant, shifting by the Unix offset in whole microseconds or milliseconds so that the
 * shift itself adds no rounding.
 */
#include "MarviskMac/LocalUnderwriting/Case/ReferenceTime.h"

#include "MarviskKit/Coding/DecodingError.h"

#include <chrono>
#include <cmath>

namespace mvk {

namespace {
// 2001-01-01 00:00:00 UTC in Unix seconds.
constexpr qint64 kReferenceUnixSeconds = 978307200;
} // namespace

ReferenceTime ReferenceTime::now()
{
    const auto sinceUnix = std::chrono::system_clock::now().time_since_epoch();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(sinceUnix).count();
    return {double(micros - kReferenceUnixSeconds * 1000000) / 1e6};
}

ReferenceTime ReferenceTime::fromDateTime(const QDateTime &time)
{
    return {double(time.toMSecsSinceEpoch() - kReferenceUnixSeconds * 1000) / 1000.0};
}

ReferenceTime ReferenceTime::fromJSON(const JSONValue &value)
{
    const auto number = value.toDouble();
    if (!value.isNumber() || !number)
        throw DecodingError(DecodingError::Kind::typeMismatch, QStringLiteral("Expected to decode a date as a number."));
    return {*number};
}

JSONValue ReferenceTime::toJSON() const
{
    return JSONValue(seconds); // throws EncodingError for a non-finite time
}

QDateTime ReferenceTime::toDateTime() const
{
    // Rounding matters here: 1.001 s times 1000 can land just below 1001, and plain truncation
    // would lose a millisecond that fromDateTime had put in.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000.0)) + kReferenceUnixSeconds * 1000,
                                          Qt::UTC);
}

} // namespace mvk
