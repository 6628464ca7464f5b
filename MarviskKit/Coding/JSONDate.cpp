/*
 * Reads a date from optional text by making it a JSON string and running the ordinary date coder,
 * so both follow one rule; decoding errors become an empty result.
 */
#include "MarviskKit/Coding/JSONDate.h"

#include "MarviskKit/Coding/CodingOptions.h"
#include "MarviskKit/Coding/JSONCoding.h"

namespace mvk {

std::optional<QDateTime> parseJSONDate(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QByteArray quoted = '"' + trimmed.toUtf8() + '"';
    try {
        return decode<QDateTime>(quoted, Options::api());
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

} // namespace mvk
