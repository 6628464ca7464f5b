/*
 * Describes a proposed step as data: what to do, the words shown for it and the documents it asks
 * for. The action is a closed set of cases, while the remaining text is free. Some members have a
 * default both in the struct and in the coding table.
 */
#pragma once
// One step proposed to the buyer. No behaviour is attached to an action here.
#include "MarviskKit/Quicklook/QuicklookCoding.h"

#include <QList>
#include <QString>

namespace mvk {

enum class QuicklookNextStepAction { openDealRoom, requestSellerFinancials, shareCard, provideBuyerInputs };

constexpr auto codingCases(QuicklookNextStepAction)
{
    using enum QuicklookNextStepAction;
    // With no fallback case listed, an action outside these four has no value to stand for it.
    return enumCases<QuicklookNextStepAction>("QuicklookNextStepAction",
                                              {{openDealRoom, "open_deal_room"},
                                               {requestSellerFinancials, "request_seller_financials"},
                                               {shareCard, "share_card"},
                                               {provideBuyerInputs, "provide_buyer_inputs"}});
}

struct QuicklookNextStep
{
    using QuicklookCoded = void;

    // A step built in code without an action holds `openDealRoom`, the first case.
    QuicklookNextStepAction action{};
    QString label;
    QString rationale;
    QList<QString> documentsRequested;
    bool requiresExplicitTap = true; // start only on the user's explicit tap
    QString status = QStringLiteral("proposed"); // free text, no list of statuses

    friend bool operator==(const QuicklookNextStep &, const QuicklookNextStep &) = default;

    static auto codingFields()
    {
        // These defaults repeat the member initialisers and must change together with them. An
        // object with just action, label and rationale gives no documents, an explicit tap and
        // "proposed", the same as a step built in code.
        return std::tuple{field("action", &QuicklookNextStep::action),
                          field("label", &QuicklookNextStep::label),
                          field("rationale", &QuicklookNextStep::rationale),
                          defaultedField("documentsRequested", &QuicklookNextStep::documentsRequested, QList<QString>()),
                          defaultedField("requiresExplicitTap", &QuicklookNextStep::requiresExplicitTap, true),
                          defaultedField("status", &QuicklookNextStep::status, QStringLiteral("proposed"))};
    }
};

} // namespace mvk
