/*
 * Strips white space at both ends and folds blank text into nullopt, so a returned string is never
 * empty.
 */
#include "MarviskKit/Coding/TrimmedText.h"

namespace mvk {

std::optional<QString> trimmedText(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

} // namespace mvk
