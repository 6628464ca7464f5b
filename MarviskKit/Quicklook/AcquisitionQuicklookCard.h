#pragma once
// The server's structured first answer to a buyer who found a business for sale. Absent keys
// of the card and its sections get their defaults; everything else is strict: an unknown raw
// value or a bad list element fails the section that holds it, and with it the card.
#include "MarviskKit/Quicklook/QuicklookBusinessIdentity.h"
#include "MarviskKit/Quicklook/QuicklookBuyerContext.h"
#include "MarviskKit/Quicklook/QuicklookClaimLedger.h"
#include "MarviskKit/Quicklook/QuicklookDisclaimer.h"
#include "MarviskKit/Quicklook/QuicklookFinancingShape.h"
#include "MarviskKit/Quicklook/QuicklookHowWeKnow.h"
#include "MarviskKit/Quicklook/QuicklookIntegrityCheck.h"
#include "MarviskKit/Quicklook/QuicklookNextStep.h"
#include "MarviskKit/Quicklook/QuicklookPriceRange.h"
#include "MarviskKit/Quicklook/QuicklookRisk.h"
#include "MarviskKit/Quicklook/QuicklookScope.h"
#include "MarviskKit/Quicklook/QuicklookVerdictBlock.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringView>

namespace mvk {

struct AcquisitionQuicklookCard
{
    using QuicklookCoded = void;

    // What an absent "schemaVersion" and "question" become; nothing compares a card's
    // version with the current one.
    static constexpr QStringView currentSchemaVersion = u"acquisition-quicklook-card/1.0";
    static constexpr QStringView defaultQuestion = u"I like this. Can I buy it and finance it?";

    QString schemaVersion = currentSchemaVersion.toString();
    QString cardId;
    QDateTime generatedAt;
    QString question = defaultQuestion.toString(); // a present empty question stays empty
    QuicklookScope scope;
    QuicklookBusinessIdentity business;
    std::optional<QuicklookBuyerContext> buyerContext;
    QuicklookVerdictBlock verdict;
    std::optional<QuicklookPriceRange> priceRange;
    std::optional<QuicklookFinancingShape> financing;
    QList<QuicklookRisk> topRisks;
    std::optional<QuicklookStatement> opportunity;
    QuicklookClaimLedger claims;
    QuicklookIntegrityCheck integrityCheck;
    QList<QuicklookNextStep> nextSteps;
    QuicklookHowWeKnow howWeKnow;
    QList<QuicklookDisclaimer> disclaimers; // required, may be empty

    friend bool operator==(const AcquisitionQuicklookCard &, const AcquisitionQuicklookCard &) = default;

    static auto codingFields()
    {
        using C = AcquisitionQuicklookCard;
        return std::tuple{defaultedField("schemaVersion", &C::schemaVersion, currentSchemaVersion.toString()),
                          field("cardId", &C::cardId),
                          field("generatedAt", &C::generatedAt),
                          defaultedField("question", &C::question, defaultQuestion.toString()),
                          field("scope", &C::scope),
                          field("business", &C::business),
                          field("buyerContext", &C::buyerContext),
                          field("verdict", &C::verdict),
                          field("priceRange", &C::priceRange),
                          field("financing", &C::financing),
                          defaultedField("topRisks", &C::topRisks, QList<QuicklookRisk>()),
                          field("opportunity", &C::opportunity),
                          defaultedField("claims", &C::claims, QuicklookClaimLedger::empty()),
                          field("integrityCheck", &C::integrityCheck),
                          defaultedField("nextSteps", &C::nextSteps, QList<QuicklookNextStep>()),
                          field("howWeKnow", &C::howWeKnow),
                          field("disclaimers", &C::disclaimers)};
    }
};

// A card from the JSON object that holds it (the value of a quicklook's "card"), by the
// options' key conversion and date rule. Throws DecodingError, naming the first failing key
// in declaration order.
AcquisitionQuicklookCard decodeQuicklookCard(QByteArrayView json, const Options &options = Options::api());
// A card as one JSON object; absent optional sections are left out. Throws EncodingError.
QByteArray encodeQuicklookCard(const AcquisitionQuicklookCard &card, const Options &options = Options::api());

} // namespace mvk
