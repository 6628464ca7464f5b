#pragma once
// The 409 body with which the server declines a deal's DCF or LBO run, and whether it
// means that no current run is published at all.
#include <QByteArray>
#include <QString>

#include <optional>

namespace mvk {

struct ValuationRefusal
{
    std::optional<QString> code;            // detail.code, untrimmed
    std::optional<QString> reasonCode;      // the asked capability's reason_code, untrimmed
    std::optional<QString> readinessStatus; // detail.readiness.status, untrimmed
    std::optional<QString> reason;          // a sentence for the analyst, trimmed

    bool operator==(const ValuationRefusal &) const = default;
};

namespace ValuationParsing {

// Nothing unless the body is a JSON object with an object "detail". `capability` is the
// readiness entry the request needed ("valuation" or "returns").
std::optional<ValuationRefusal> parseValuationRefusal(const QByteArray &body, const QString &capability);
// Codes compare exactly.
bool isNothingPublished(const ValuationRefusal &refusal);

} // namespace ValuationParsing
} // namespace mvk
