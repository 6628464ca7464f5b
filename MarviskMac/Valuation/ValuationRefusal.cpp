/*
 * Reads the body of a refused request into a few optional texts and decides from its codes whether
 * it means that nothing is published. The codes drive that decision; the reason is only carried
 * along as text.
 */
#include "MarviskMac/Valuation/ValuationRefusal.h"

#include "MarviskKit/Coding/JSONMembers.h"
#include "MarviskKit/Coding/JSONValue.h"

namespace mvk::ValuationParsing {

std::optional<ValuationRefusal> parseValuationRefusal(const QByteArray &body, const QString &capability)
{
    JSONValue root;
    try {
        root = JSONValue::parse(body);
    } catch (...) {
        return std::nullopt;
    }
    const JSONValue *detail = jsonObjectMember(&root, u"detail");
    if (!detail)
        return std::nullopt;
    ValuationRefusal refusal;
    refusal.code = jsonTextMember(detail, u"code");
    const JSONValue *readiness = jsonObjectMember(detail, u"readiness");
    refusal.readinessStatus = jsonTextMember(readiness, u"status");
    const JSONValue *entry = jsonObjectMember(jsonObjectMember(readiness, u"capabilities"), capability);
    refusal.reasonCode = jsonTextMember(entry, u"reason_code");

    // The most specific reason wins: the capability's own, then the first readiness reason with a
    // message, then the detail's message. Elements without a message are passed over.
    refusal.reason = jsonTrimmedTextMember(entry, u"reason");
    if (!refusal.reason) {
        if (const JSONValue *reasons = jsonMember(readiness, u"reasons"); reasons && reasons->isArray()) {
            for (const JSONValue &element : reasons->toArray()) {
                if (std::optional<QString> message = jsonTrimmedTextMember(&element, u"message")) {
                    refusal.reason = std::move(message);
                    break;
                }
            }
        }
    }
    if (!refusal.reason)
        refusal.reason = jsonTrimmedTextMember(detail, u"message");
    return refusal;
}

bool isNothingPublished(const ValuationRefusal &refusal)
{
    // An absent code is an empty optional and equals no text, so a refusal without codes returns
    // false.
    if (refusal.code == QStringLiteral("current_run_artifact_missing"))
        return true;
    if (refusal.code != QStringLiteral("artifact_ineligible"))
        return false;
    if (refusal.reasonCode == QStringLiteral("current_run_artifact_missing"))
        return true;
    // Both must hold: no_current_publication under another readiness status counts as withheld.
    return refusal.reasonCode == QStringLiteral("no_current_publication")
        && refusal.readinessStatus == QStringLiteral("unavailable");
}

} // namespace mvk::ValuationParsing
