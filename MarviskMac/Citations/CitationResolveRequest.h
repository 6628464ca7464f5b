#pragma once
// What the client sends to resolve a citation to a stored document ("citations/resolve"),
// and the builder that turns an answer's citation into one.
#include "MarviskKit/Coding/CodingFields.h"
#include "MarviskKit/Records/AgentRuntimeCitation.h"

#include <QString>

#include <optional>
#include <tuple>

namespace mvk {

struct CitationResolveRequest
{
    QString documentId;
    std::optional<qint64> page;
    std::optional<qint64> chunkIndex;
    std::optional<QString> excerpt;
    std::optional<QString> quote;     // never filled by resolveRequest
    std::optional<QString> sheetName; // never filled by resolveRequest

    friend bool operator==(const CitationResolveRequest &, const CitationResolveRequest &) = default;

    static auto codingFields()
    {
        using R = CitationResolveRequest;
        return std::tuple{field("documentId", &R::documentId), field("page", &R::page),
                          field("chunkIndex", &R::chunkIndex), field("excerpt", &R::excerpt),
                          field("quote", &R::quote),           field("sheetName", &R::sheetName)};
    }
};

// The longest excerpt sent, in code points (not UTF-16 units, not grapheme clusters).
inline constexpr qsizetype kResolveExcerptCodePointLimit = 5000;

// The request for a citation, or none when isResolvableCitation says no: the document id
// trimmed, a page of 1 or more, a chunk index of 0 or more, the excerpt trimmed (absent
// when blank) and cut to its first 5000 code points.
std::optional<CitationResolveRequest> resolveRequest(const AgentRuntimeCitation &citation);

} // namespace mvk
