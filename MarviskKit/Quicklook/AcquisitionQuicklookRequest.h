#pragma once
// What a quicklook's creation sends: a listing (structured, as text, as an address or as a
// place token), optionally the buyer, and the question. Every field starts absent and an
// absent field is left out of the JSON.
#include "MarviskKit/Quicklook/QuicklookBuyerInput.h"
#include "MarviskKit/Quicklook/QuicklookListingInput.h"

namespace mvk {

struct AcquisitionQuicklookRequest
{
    using QuicklookCoded = void;

    // The longest listing text offered to callers; neither the record nor the client applies it.
    static constexpr int maxListingTextLength = 50000;

    std::optional<QString> question;
    std::optional<QuicklookListingInput> listing;
    std::optional<QString> listingText;
    std::optional<QString> listingUrl;
    std::optional<QString> scoutPlaceToken;
    std::optional<QuicklookBuyerInput> buyer;

    // A listing (whatever it holds), a listing text or a place token that is not blank. The
    // question, the listing address and the buyer count for nothing.
    bool hasUsableInput() const
    {
        if (listing)
            return true;
        if (listingText && !listingText->trimmed().isEmpty())
            return true;
        return scoutPlaceToken && !scoutPlaceToken->trimmed().isEmpty();
    }

    friend bool operator==(const AcquisitionQuicklookRequest &, const AcquisitionQuicklookRequest &) = default;

    static auto codingFields()
    {
        using R = AcquisitionQuicklookRequest;
        return std::tuple{field("question", &R::question),       field("listing", &R::listing),
                          field("listingText", &R::listingText), field("listingUrl", &R::listingUrl),
                          field("scoutPlaceToken", &R::scoutPlaceToken), field("buyer", &R::buyer)};
    }
};

} // namespace mvk
