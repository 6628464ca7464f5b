#pragma once
// The cited-page model's one road to the server: resolve a citation to a stored file, and
// fetch that file's bytes. LiveCitedPageService is the real one; tests may pass another.
#include "MarviskKit/Async/CancellationToken.h"
#include "MarviskMac/Citations/CitationResolveRequest.h"
#include "MarviskMac/Citations/CitationTarget.h"

#include <QByteArray>
#include <QString>
#include <qcorotask.h>

namespace mvk {

class CitedPageService
{
public:
    virtual ~CitedPageService() = default;
    // Both fail with the token provider's or the API client's error unchanged.
    virtual QCoro::Task<CitationTarget> resolve(CitationResolveRequest request, QString dealId,
                                                CancellationToken cancel) = 0;
    virtual QCoro::Task<QByteArray> fetchFile(QString dealId, QString fileId, CancellationToken cancel) = 0;
};

} // namespace mvk
