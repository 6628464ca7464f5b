#pragma once
#include "MarviskKit/Quicklook/QuicklookCoding.h"

namespace mvk {

// The severity of a risk or an integrity flag, most severe first. Compared only for equality.
enum class QuicklookSeverity { critical, high, medium, low };

constexpr auto codingCases(QuicklookSeverity)
{
    using enum QuicklookSeverity;
    return enumCases<QuicklookSeverity>("QuicklookSeverity",
                                        {{critical, "critical"}, {high, "high"}, {medium, "medium"}, {low, "low"}});
}

} // namespace mvk
