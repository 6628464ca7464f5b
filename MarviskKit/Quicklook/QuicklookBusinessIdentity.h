/*
 * Holds a listing's identity as a confidence, a basis and optional details, with a list of
 * candidate businesses beside them. The field tables drive decoding, encoding and hashing through
 * the quicklook coder, so a member left out of its table is neither read, written nor hashed,
 * though the defaulted equality still compares it.
 */
#pragma once
// Which business a listing is, and the businesses it may be.
#include "MarviskKit/Quicklook/QuicklookEvidenceRef.h"

#include <QList>

namespace mvk {

enum class QuicklookIdentityConfidence { confirmed, probable, ambiguous, unidentified };

// The parameter only picks the overload by its type; its value is ignored. A text outside these
// four fails the decoding.
constexpr auto codingCases(QuicklookIdentityConfidence)
{
    using enum QuicklookIdentityConfidence;
    return enumCases<QuicklookIdentityConfidence>("QuicklookIdentityConfidence", {{confirmed, "confirmed"},
                                                                                  {probable, "probable"},
                                                                                  {ambiguous, "ambiguous"},
                                                                                  {unidentified, "unidentified"}});
}

struct QuicklookBusinessCandidate
{
    using QuicklookCoded = void;

    QString name;
    QString descriptor;
    QList<QuicklookEvidenceRef> evidence; // required, unlike the identity's candidates

    friend bool operator==(const QuicklookBusinessCandidate &, const QuicklookBusinessCandidate &) = default;

    static auto codingFields()
    {
        return std::tuple{field("name", &QuicklookBusinessCandidate::name),
                          field("descriptor", &QuicklookBusinessCandidate::descriptor),
                          field("evidence", &QuicklookBusinessCandidate::evidence)};
    }
};

struct QuicklookBusinessIdentity
{
    using QuicklookCoded = void;

    // Starts as `confirmed`, the first enumerator. A decoded identity never keeps that by default,
    // since the key is required.
    QuicklookIdentityConfidence confidence{};
    QString basis;
    // Not tied to the confidence: a `confirmed` identity without a name still decodes.
    std::optional<QString> name;
    std::optional<QString> industry;
    std::optional<QString> location;
    // Empty when the key is missing, but a single candidate without "evidence" fails the whole
    // identity.
    QList<QuicklookBusinessCandidate> candidates;

    friend bool operator==(const QuicklookBusinessIdentity &, const QuicklookBusinessIdentity &) = default;

    static auto codingFields()
    {
        return std::tuple{field("confidence", &QuicklookBusinessIdentity::confidence),
                          field("basis", &QuicklookBusinessIdentity::basis),
                          field("name", &QuicklookBusinessIdentity::name),
                          field("industry", &QuicklookBusinessIdentity::industry),
                          field("location", &QuicklookBusinessIdentity::location),
                          defaultedField("candidates", &QuicklookBusinessIdentity::candidates,
                                         QList<QuicklookBusinessCandidate>())};
    }
};

} // namespace mvk
