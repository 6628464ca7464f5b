#pragma once
// The server's answer to a citation resolve: the stored file to fetch, its type, the page
// to open and the passage to mark. Every field is optional; the page lineage is carried,
// never read.
#include "MarviskKit/Coding/CodingFields.h"

#include <QString>

#include <optional>
#include <tuple>

namespace mvk {

struct CitationTarget
{
    std::optional<QString> documentId;
    std::optional<QString> fileName;
    std::optional<QString> mimeType;
    std::optional<qint64> page; // 1-based
    std::optional<bool> pageUnknown;
    std::optional<QString> excerpt;
    std::optional<QString> sheetName;
    std::optional<QString> pageLineage;
    std::optional<bool> pageLineageUnavailable;

    friend bool operator==(const CitationTarget &, const CitationTarget &) = default;

    static auto codingFields()
    {
        using T = CitationTarget;
        return std::tuple{field("documentId", &T::documentId),
                          field("fileName", &T::fileName),
                          field("mimeType", &T::mimeType),
                          field("page", &T::page),
                          field("pageUnknown", &T::pageUnknown),
                          field("excerpt", &T::excerpt),
                          field("sheetName", &T::sheetName),
                          field("pageLineage", &T::pageLineage),
                          field("pageLineageUnavailable", &T::pageLineageUnavailable)};
    }
};

} // namespace mvk
