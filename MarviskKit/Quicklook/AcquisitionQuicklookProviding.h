#pragma once
// The kit's access to the acquisition-quicklook service: create a quicklook from a request,
// fetch one again by its identifier, promote one into a deal of the workspace. Each operation
// delivers its record or throws exactly one error, unchanged from where it arose.
#include "MarviskKit/Async/CancellationToken.h"
#include "MarviskKit/Quicklook/AcquisitionQuicklookPromoteResponse.h"
#include "MarviskKit/Quicklook/AcquisitionQuicklookRequest.h"
#include "MarviskKit/Quicklook/AcquisitionQuicklookResponse.h"

#include <qcorotask.h>

namespace mvk {

class AcquisitionQuicklookProviding
{
public:
    virtual ~AcquisitionQuicklookProviding() = default;

    virtual QCoro::Task<AcquisitionQuicklookResponse> create(AcquisitionQuicklookRequest request,
                                                             CancellationToken cancel = {}) const = 0;
    virtual QCoro::Task<AcquisitionQuicklookResponse> fetch(QString quicklookId, CancellationToken cancel = {}) const = 0;
    virtual QCoro::Task<AcquisitionQuicklookPromoteResponse> promote(QString quicklookId,
                                                                     CancellationToken cancel = {}) const = 0;
};

} // namespace mvk
