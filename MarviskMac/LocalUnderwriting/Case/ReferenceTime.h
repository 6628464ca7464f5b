#pragma once
// A point in time as stored in case records: seconds since 2001-01-01 00:00:00 UTC with
// a fraction, kept as the double it was read as so it round-trips bit for bit.
#include "MarviskKit/Coding/JSONValue.h"

#include <QDateTime>

#include <functional>

namespace mvk {

struct ReferenceTime
{
    double seconds = 0; // since 2001-01-01 00:00:00 UTC

    static ReferenceTime now(); // system clock, sub-millisecond
    static ReferenceTime fromDateTime(const QDateTime &time);
    QDateTime toDateTime() const; // UTC, to the millisecond

    // JSON number; written with the fewest digits that read back to the same double.
    static ReferenceTime fromJSON(const JSONValue &value);
    JSONValue toJSON() const;

    friend bool operator==(const ReferenceTime &, const ReferenceTime &) = default;
};

// Injected time for the case model; tests hand in a fixed or stepping one.
using ReferenceClock = std::function<ReferenceTime()>;

} // namespace mvk
