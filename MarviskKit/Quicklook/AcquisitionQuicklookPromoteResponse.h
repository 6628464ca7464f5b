#pragma once
// The answer to promoting a quicklook: the deal it became.
#include "MarviskKit/Quicklook/QuicklookCoding.h"

#include <QString>

namespace mvk {

struct AcquisitionQuicklookPromoteResponse
{
    using QuicklookCoded = void;

    QString dealId;

    friend bool operator==(const AcquisitionQuicklookPromoteResponse &,
                           const AcquisitionQuicklookPromoteResponse &) = default;

    static auto codingFields() { return std::tuple{field("dealId", &AcquisitionQuicklookPromoteResponse::dealId)}; }
};

} // namespace mvk
