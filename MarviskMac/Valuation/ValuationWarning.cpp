/*
 * Reads the warnings and the stale marker from a run artifact's JSON, skipping malformed entries
 * instead of rejecting the artifact.
 */
#include "MarviskMac/Valuation/ValuationWarning.h"

#include "MarviskKit/Coding/JSONMembers.h"
#include "MarviskKit/Coding/JSONValue.h"

namespace mvk::ValuationParsing {

QList<Warning> readWarnings(const JSONValue *value)
{
    QList<Warning> warnings;
    if (!value || !value->isArray())
        return warnings;
    for (const JSONValue &element : value->toArray()) {
        if (element.isString()) {
            if (std::optional<QString> message = trimmedText(element.toString()))
                warnings.append(Warning{std::nullopt, *message});
        } else if (element.isObject()) {
            // The message decides: an object without one is dropped even if it has a type, while a
            // missing type still leaves a warning.
            if (std::optional<QString> message = jsonTrimmedTextMember(&element, u"message"))
                warnings.append(Warning{jsonTrimmedTextMember(&element, u"type"), *message});
        }
    }
    return warnings;
}

std::optional<QString> readStaleNote(const JSONValue &artifact)
{
    // Only an object counts, so "stale": true gives no note. The note's text is read from the
    // artifact itself, not from inside that object.
    if (!jsonObjectMember(&artifact, u"stale"))
        return std::nullopt;
    if (std::optional<QString> note = jsonTrimmedTextMember(&artifact, u"stale_note"))
        return note;
    return QStringLiteral("An input this result read has changed since it was computed.");
}

} // namespace mvk::ValuationParsing
