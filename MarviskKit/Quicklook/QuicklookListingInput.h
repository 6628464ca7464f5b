/*
 * Holds the facts of a listing as one flat value in which "not stated" stays distinct from zero,
 * false or empty text. The coding table and the defaulted equality both work straight on the
 * members, with no step between them that fills in or derives a value.
 */
#pragma once
// Facts about the business for sale, as a listing gives them. Every field starts absent.
#include "MarviskKit/Quicklook/QuicklookCoding.h"

#include <QString>

#include <optional>

namespace mvk {

struct QuicklookListingInput
{
    using QuicklookCoded = void;

    std::optional<QString> businessName;
    std::optional<QString> listingUrl;
    std::optional<QString> listingText;
    std::optional<QString> industry;
    std::optional<QString> location;
    // The amounts carry no currency or unit, and nothing here limits their range. A stated price
    // of 0 is present and differs from an absent one.
    std::optional<double> askingPrice;
    std::optional<double> revenue;
    std::optional<double> cashFlow;
    std::optional<double> sde;
    std::optional<double> ebitda;
    // Three states: absent, false and true. Testing the optional itself asks only whether the
    // listing said anything, so one that holds false still tests as true.
    std::optional<bool> sellerFinancingAvailable;
    std::optional<bool> realEstateIncluded;
    std::optional<double> yearsInBusiness;
    std::optional<qint64> employees; // a whole number: 12.5 does not read

    friend bool operator==(const QuicklookListingInput &, const QuicklookListingInput &) = default;

    static auto codingFields()
    {
        using L = QuicklookListingInput;
        // A new member takes part in equality by itself but is coded only once it is listed here.
        return std::tuple{field("businessName", &L::businessName),
                          field("listingUrl", &L::listingUrl),
                          field("listingText", &L::listingText),
                          field("industry", &L::industry),
                          field("location", &L::location),
                          field("askingPrice", &L::askingPrice),
                          field("revenue", &L::revenue),
                          field("cashFlow", &L::cashFlow),
                          field("sde", &L::sde),
                          field("ebitda", &L::ebitda),
                          field("sellerFinancingAvailable", &L::sellerFinancingAvailable),
                          field("realEstateIncluded", &L::realEstateIncluded),
                          field("yearsInBusiness", &L::yearsInBusiness),
                          field("employees", &L::employees)};
    }
};

} // namespace mvk
