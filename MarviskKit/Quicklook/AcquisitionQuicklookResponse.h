#pragma once
// One quicklook as its creation or a fetch delivers it.
#include "MarviskKit/Quicklook/AcquisitionQuicklookCard.h"

namespace mvk {

struct AcquisitionQuicklookResponse
{
    using QuicklookCoded = void;

    QString quicklookId; // what fetch and promote take
    QDateTime createdAt;
    AcquisitionQuicklookCard card;

    friend bool operator==(const AcquisitionQuicklookResponse &, const AcquisitionQuicklookResponse &) = default;

    static auto codingFields()
    {
        using R = AcquisitionQuicklookResponse;
        return std::tuple{field("quicklookId", &R::quicklookId), field("createdAt", &R::createdAt),
                          field("card", &R::card)};
    }
};

} // namespace mvk
