/*
 * Describes a deal as a flat value with a small required core and many optional details. Decoding
 * and equality both work on the members directly, so two copies with the same `id` differ as soon
 * as one detail changes, for example `updatedAt`.
 */
#pragma once
// One deal of the workspace. Identity is `id`; equality compares every field.
#include "MarviskKit/Coding/CodingFields.h"
#include "MarviskKit/Records/DealStatus.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace mvk {

struct Deal
{
    QString id;
    QString name;
    // The raw text is case-sensitive: "Active" gives `active`, while "active" is not a listed text
    // and gives `unknown`. Writing such a deal back loses the text that came in.
    DealStatus status = DealStatus::unknown;
    std::optional<QString> target;
    std::optional<QString> ticker;
    std::optional<QString> stage;
    // No range is enforced here, so a reader must not assume one.
    std::optional<qint64> progress;
    std::optional<QString> value; // display text, not a number
    // An absent value is not the same as false; code that treats them alike has to say so, as with
    // value_or(false).
    std::optional<bool> isSample;
    std::optional<QString> companyId;
    std::optional<QString> visibility;
    std::optional<qint64> fileCount;
    std::optional<double> screeningScore;
    std::optional<QString> dataCollectionStatus;
    std::optional<QString> createdBy;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    friend bool operator==(const Deal &, const Deal &) = default;

    static auto codingFields()
    {
        // Only `id`, `name` and `status` are required. An object with just those three decodes and
        // leaves every other member absent.
        return std::tuple{field("id", &Deal::id),
                          field("name", &Deal::name),
                          field("status", &Deal::status),
                          field("target", &Deal::target),
                          field("ticker", &Deal::ticker),
                          field("stage", &Deal::stage),
                          field("progress", &Deal::progress),
                          field("value", &Deal::value),
                          field("isSample", &Deal::isSample),
                          field("companyId", &Deal::companyId),
                          field("visibility", &Deal::visibility),
                          field("fileCount", &Deal::fileCount),
                          field("screeningScore", &Deal::screeningScore),
                          field("dataCollectionStatus", &Deal::dataCollectionStatus),
                          field("createdBy", &Deal::createdBy),
                          field("createdAt", &Deal::createdAt),
                          field("updatedAt", &Deal::updatedAt)};
    }
};

} // namespace mvk
