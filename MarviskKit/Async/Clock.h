#pragma once
// Injected time: models and stores ask a Clock, tests hand in a fixed one.
#include <QDateTime>

#include <functional>

namespace mvk {

using Clock = std::function<QDateTime()>;

inline Clock systemClock()
{
    return [] { return QDateTime::currentDateTimeUtc(); };
}

inline Clock fixedClock(QDateTime at)
{
    return [at] { return at; };
}

} // namespace mvk
