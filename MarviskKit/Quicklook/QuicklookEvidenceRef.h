#pragma once
// A reference to the source behind a figure or a sentence of the quicklook card.
#include "MarviskKit/Quicklook/QuicklookCoding.h"

#include <QString>

#include <optional>

namespace mvk {

// Where a piece of evidence comes from; also the kind of a source record.
enum class QuicklookEvidenceKind {
    listingText,
    sellerDocument,
    buyerInput,
    toolOutput,
    precedentCorpus,
    programRule,
    webSource,
    runLedger,
};

constexpr auto codingCases(QuicklookEvidenceKind)
{
    using enum QuicklookEvidenceKind;
    return enumCases<QuicklookEvidenceKind>("QuicklookEvidenceKind", {{listingText, "listing_text"},
                                                                      {sellerDocument, "seller_document"},
                                                                      {buyerInput, "buyer_input"},
                                                                      {toolOutput, "tool_output"},
                                                                      {precedentCorpus, "precedent_corpus"},
                                                                      {programRule, "program_rule"},
                                                                      {webSource, "web_source"},
                                                                      {runLedger, "run_ledger"}});
}

struct QuicklookEvidenceRef
{
    using QuicklookCoded = void;

    QString sourceId; // not looked up among the card's source records
    QuicklookEvidenceKind kind{};
    std::optional<QString> locator; // free text placing the evidence within its source

    friend bool operator==(const QuicklookEvidenceRef &, const QuicklookEvidenceRef &) = default;

    static auto codingFields()
    {
        return std::tuple{field("sourceId", &QuicklookEvidenceRef::sourceId),
                          field("kind", &QuicklookEvidenceRef::kind),
                          field("locator", &QuicklookEvidenceRef::locator)};
    }
};

} // namespace mvk
