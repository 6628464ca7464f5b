#pragma once
#include "MarviskKit/Coding/CodingFields.h"

namespace mvk {

// A deal's state. The known states have capitalised raw values; any other text decodes
// as `unknown`, which is written back as "unknown".
enum class DealStatus { active, closed, pipeline, archived, unknown };

constexpr auto codingCases(DealStatus)
{
    using enum DealStatus;
    return enumCases<DealStatus>("DealStatus",
                                 {{active, "Active"},
                                  {closed, "Closed"},
                                  {pipeline, "Pipeline"},
                                  {archived, "Archived"},
                                  {unknown, "unknown"}},
                                 unknown);
}

} // namespace mvk
