/*
 * Parses date text by quoting it as a JSON string for the API client's own decoder, so both accept
 * the same formats; missing, blank or rejected text yields nothing.
 */
#include "MarviskMac/Valuation/JSONDate.h"

#include "MarviskKit/Coding/JSONCoding.h"
#include "MarviskKit/Transport/APIClient.h"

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
        return decode<QDateTime>(quoted, APIClient::makeDecoder());
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

} // namespace mvk
