#pragma once
// One numbered source cited by an agent answer; shared by answers, source views and cited
// pages. Every field is optional (an empty object decodes).
#include "MarviskKit/Coding/CodingFields.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace mvk {

struct AgentRuntimeCitation
{
    std::optional<qint64> number;
    std::optional<QString> citationType; // "web", "extracted_knowledge", ...
    std::optional<QString> documentId;
    std::optional<QString> fileName;
    std::optional<qint64> page;
    std::optional<QString> section;
    std::optional<QString> excerpt;
    std::optional<QString> url; // as sent, not validated
    std::optional<QString> title;
    std::optional<qint64> chunkIndex;

    AgentRuntimeCitation() = default;
    // A citation built by the client (a web source, say); number, section and chunk
    // index stay absent.
    AgentRuntimeCitation(std::optional<QString> citationType, std::optional<QString> documentId,
                         std::optional<QString> fileName, std::optional<qint64> page,
                         std::optional<QString> excerpt, std::optional<QString> url,
                         std::optional<QString> title);

    // The address of a "web" citation whose url has an http or https scheme (any case).
    std::optional<QUrl> webURL() const;
    // "[3] Q3 report.pdf p.12", "[EK:3] ...", "[2] Market note", or "Source".
    QString labelParts() const;

    friend bool operator==(const AgentRuntimeCitation &, const AgentRuntimeCitation &) = default;

    static auto codingFields()
    {
        using C = AgentRuntimeCitation;
        return std::tuple{field("number", &C::number),         field("citationType", &C::citationType),
                          field("documentId", &C::documentId), field("fileName", &C::fileName),
                          field("page", &C::page),             field("section", &C::section),
                          field("excerpt", &C::excerpt),       field("url", &C::url),
                          field("title", &C::title),           field("chunkIndex", &C::chunkIndex)};
    }
};

} // namespace mvk
