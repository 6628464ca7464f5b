#pragma once
// The cited-page service over the API client: POST "citations/resolve" (30 s) and the
// file download (120 s, at most 200 MiB). The token is read on the main thread before
// anything is sent; without one neither call sends a request. Keeps no state of its own.
#include "MarviskMac/Citations/CitedPageService.h"

#include <functional>
#include <memory>

namespace mvk {

class APIClient;

class LiveCitedPageService : public CitedPageService
{
public:
    static constexpr qint64 kFileByteLimit = 209'715'200; // 200 MiB

    // Returns the session token or throws (AuthService::requireToken).
    using TokenProvider = std::function<QString()>;

    LiveCitedPageService(std::shared_ptr<APIClient> apiClient, TokenProvider tokenProvider);

    QCoro::Task<CitationTarget> resolve(CitationResolveRequest request, QString dealId,
                                        CancellationToken cancel) override;
    QCoro::Task<QByteArray> fetchFile(QString dealId, QString fileId, CancellationToken cancel) override;

private:
    std::shared_ptr<APIClient> m_apiClient;
    TokenProvider m_tokenProvider;
};

} // namespace mvk
