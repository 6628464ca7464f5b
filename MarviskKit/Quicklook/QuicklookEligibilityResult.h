/*
 * Carries one predicate's status together with its reason, citations and supporting evidence. The
 * quicklook coder walks the field table for reading, writing and hashing; the status is taken from
 * the document and not worked out from the other fields.
 */
#pragma once
// The outcome of one eligibility test of a financing program.
#include "MarviskKit/Quicklook/QuicklookEvidenceRef.h"

#include <QList>

namespace mvk {

enum class QuicklookSignalStatus { met, notMet, unevidenced };

constexpr auto codingCases(QuicklookSignalStatus)
{
    using enum QuicklookSignalStatus;
    return enumCases<QuicklookSignalStatus>("QuicklookSignalStatus",
                                            {{met, "met"}, {notMet, "not_met"}, {unevidenced, "unevidenced"}});
}

struct QuicklookEligibilityResult
{
    using QuicklookCoded = void;

    QString predicateId;
    std::optional<QString> programKey;
    // Value-initialised to `met`; the required key replaces that on decoding.
    QuicklookSignalStatus status{};
    QString reason;
    // Both this and the threshold are text, so "1.10" and "1.1" compare unequal.
    std::optional<QString> observed;
    std::optional<QString> threshold;
    QString ruleCite;
    std::optional<QString> dealCite;
    std::optional<QString> gapAction;
    QList<QuicklookEvidenceRef> evidence; // may be absent here, unlike a price range's

    friend bool operator==(const QuicklookEligibilityResult &, const QuicklookEligibilityResult &) = default;

    static auto codingFields()
    {
        // The order decides which error is reported: with an unknown "status" and no "reason", the
        // status fails at place 2 and the search for missing keys stops before place 3. A missing
        // "predicateId", at place 0, would win over both.
        return std::tuple{field("predicateId", &QuicklookEligibilityResult::predicateId),
                          field("programKey", &QuicklookEligibilityResult::programKey),
                          field("status", &QuicklookEligibilityResult::status),
                          field("reason", &QuicklookEligibilityResult::reason),
                          field("observed", &QuicklookEligibilityResult::observed),
                          field("threshold", &QuicklookEligibilityResult::threshold),
                          field("ruleCite", &QuicklookEligibilityResult::ruleCite),
                          field("dealCite", &QuicklookEligibilityResult::dealCite),
                          field("gapAction", &QuicklookEligibilityResult::gapAction),
                          defaultedField("evidence", &QuicklookEligibilityResult::evidence,
                                         QList<QuicklookEvidenceRef>())};
    }
};

} // namespace mvk
