#pragma once
// The stored form of one underwriting case and its JSON coding. Keys are written in
// declaration order, read in any order; money keeps its exact decimal text.
#include "MarviskMac/LocalUnderwriting/Case/PEDataRoom.h"
#include "MarviskMac/LocalUnderwriting/Case/PEForecast.h"
#include "MarviskMac/LocalUnderwriting/Case/PEQoEDecision.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace mvk {

struct ScenarioRevision
{
    QUuid decisionID;
    PEForecastInputs inputs;
    QString author;
    ReferenceTime savedAt;

    friend bool operator==(const ScenarioRevision &, const ScenarioRevision &) = default;
    static auto codingFields()
    {
        return std::tuple{field("decisionID", &ScenarioRevision::decisionID), field("inputs", &ScenarioRevision::inputs),
                          field("author", &ScenarioRevision::author), field("savedAt", &ScenarioRevision::savedAt)};
    }
};

struct CaseFile
{
    PEDataRoom room;
    bool analyzed = false;
    QList<PEQoEDecision> decisions;                   // oldest first
    std::optional<QList<ScenarioRevision>> scenarios; // absent until the first save

    friend bool operator==(const CaseFile &, const CaseFile &) = default;
    // Declaration order is the written key order.
    static auto codingFields()
    {
        return std::tuple{field("room", &CaseFile::room), field("analyzed", &CaseFile::analyzed),
                          field("decisions", &CaseFile::decisions), field("scenarios", &CaseFile::scenarios)};
    }
};

// Compact JSON, keys in declaration order, "scenarios" left out when absent.
QByteArray encodeCaseFile(const CaseFile &caseFile);
// Throws DecodingError when the bytes are not a readable case record.
CaseFile decodeCaseFile(const QByteArray &json);

// The room as compact JSON with every object's keys sorted: the identifier's input.
QByteArray encodeRoomSortedKeys(const PEDataRoom &room);

} // namespace mvk
