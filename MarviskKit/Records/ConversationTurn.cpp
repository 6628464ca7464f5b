/*
 * Turns the stored timestamp text into a date on demand.
 */
#include "MarviskKit/Records/ConversationTurn.h"

#include "MarviskKit/Coding/APIDate.h"

namespace mvk {

std::optional<QDateTime> ConversationTurn::timestampDate() const
{
    const QString trimmed = timestamp.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // The fixed layouts come first; the internet forms are tried only when those give nothing.
    if (auto date = parseFixedLayoutDate(trimmed))
        return date;
    return parseInternetDate(trimmed);
}

} // namespace mvk
