#pragma once
// The identity of one published valuation run, shared by the DCF and LBO records.
#include <QDateTime>
#include <QString>

#include <optional>

namespace mvk {

enum class ValuationKind { dcf, lbo };

// "dcf" / "lbo".
QString valuationKindRawText(ValuationKind kind);
std::optional<ValuationKind> valuationKindFromRawText(const QString &text);
// The noun of messages: "DCF valuation" / "LBO model".
QString valuationSubject(ValuationKind kind);
// The run's heading: "Published DCF run" / "Published LBO run".
QString valuationRunName(ValuationKind kind);
// The readiness capability a refusal of this kind is read for: "valuation" / "returns".
QString valuationCapability(ValuationKind kind);

struct ValuationRun
{
    ValuationKind kind = ValuationKind::dcf;
    QString runId; // trimmed, never empty
    std::optional<QString> publicationId;
    std::optional<QString> snapshotId;
    std::optional<QDateTime> createdAt;
    // Present when the server marks the run stale: the sentence to show.
    std::optional<QString> staleNote;

    bool operator==(const ValuationRun &) const = default;
};

} // namespace mvk
