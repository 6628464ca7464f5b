#pragma once
// The warnings of a run artifact and its stale marker.
#include <QList>
#include <QString>

#include <optional>

namespace mvk {

class JSONValue;

namespace ValuationParsing {

struct Warning
{
    std::optional<QString> type; // trimmed, never empty
    QString message;             // trimmed, never empty
    bool operator==(const Warning &) const = default;
};

// Texts and objects with a text "message", in order; anything else is skipped. Not an
// array: none.
QList<Warning> readWarnings(const JSONValue *value);
// The note when the artifact's "stale" member is an object: "stale_note", or the fixed
// sentence.
std::optional<QString> readStaleNote(const JSONValue &artifact);

} // namespace ValuationParsing
} // namespace mvk
