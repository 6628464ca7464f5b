#pragma once
// A deal's risk register as the server publishes it: the findings and the managed risk
// assessment. Strings stay exactly as received; the texts beside them trim and label. A
// finding needs only a string id; each other field that is missing or of the wrong type
// is absent on its own; a malformed assessment is dropped without failing the answer.
#include "MarviskKit/Coding/JSONCoding.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace mvk {

struct RiskRow
{
    struct ExternalSource
    {
        std::optional<QString> title;
        std::optional<QString> uri;

        friend bool operator==(const ExternalSource &, const ExternalSource &) = default;
        static auto codingFields()
        {
            return std::tuple{field("title", &ExternalSource::title), field("uri", &ExternalSource::uri)};
        }
    };

    QString id;
    std::optional<QString> sectionName;
    std::optional<QString> category;
    std::optional<QString> title;
    std::optional<QString> severity;
    std::optional<double> severityScore;
    std::optional<QString> reviewStatus;
    std::optional<QString> fileId;
    std::optional<QString> fileName;
    std::optional<qint64> page;
    std::optional<QString> sourceExcerpt;
    QList<ExternalSource> externalSources; // empty when none or unreadable
    std::optional<QString> supportStatus;  // from the nested "claimSupport"

    friend bool operator==(const RiskRow &, const RiskRow &) = default;
};

struct RiskAssessment
{
    struct Section
    {
        std::optional<QString> status;

        friend bool operator==(const Section &, const Section &) = default;
        static auto codingFields() { return std::tuple{field("status", &Section::status)}; }
    };

    std::optional<QString> status;
    std::optional<QString> coverageBasis;
    std::optional<QString> note;
    // Section names are data: kept as sent, never key-converted.
    std::optional<QMap<QString, Section>> sections;

    friend bool operator==(const RiskAssessment &, const RiskAssessment &) = default;
    static auto codingFields()
    {
        using R = RiskAssessment;
        return std::tuple{field("status", &R::status), field("coverageBasis", &R::coverageBasis),
                          field("note", &R::note), field("sections", &R::sections)};
    }
};

struct RiskRegisterResponse
{
    QList<RiskRow> rows;
    qint64 unreadableRows = 0;
    std::optional<RiskAssessment> assessment;
};

template <> struct JSONCoder<RiskRow>
{
    static RiskRow decode(JSONDecoder &d);
    static void encode(JSONEncoder &e, const RiskRow &row);
};

template <> struct JSONCoder<RiskRegisterResponse>
{
    static RiskRegisterResponse decode(JSONDecoder &d);
    static void encode(JSONEncoder &e, const RiskRegisterResponse &response);
};

} // namespace mvk
