/*
 * Turns each service call into one API request: read the token, copy the client, build the
 * endpoint, then await the answer. Nothing is caught here, so an error from any step reaches
 * whoever awaits the task.
 */
#include "MarviskMac/Citations/LiveCitedPageService.h"

#include "MarviskKit/Transport/APIClient.h"

#include <chrono>

namespace mvk {

using namespace std::chrono_literals;

LiveCitedPageService::LiveCitedPageService(std::shared_ptr<APIClient> apiClient, TokenProvider tokenProvider)
    : m_apiClient(std::move(apiClient)), m_tokenProvider(std::move(tokenProvider))
{
}

QCoro::Task<CitationTarget> LiveCitedPageService::resolve(CitationResolveRequest request, QString dealId,
                                                          CancellationToken cancel)
{
    // Everything the request needs is copied before the first suspension.
    const QString token = m_tokenProvider();
    // A copy in the coroutine frame, so the request does not touch the service's members after
    // suspending, even if the service is gone by then.
    const APIClient client = *m_apiClient;
    const Endpoint endpoint = Endpoint::citationResolve(dealId);
    RequestOptions options;
    options.timeout = 30s;
    CitationTarget target = co_await client.send<CitationTarget>(endpoint, HTTPMethod::post, request, token,
                                                                 options, cancel);
    co_return target;
}

QCoro::Task<QByteArray> LiveCitedPageService::fetchFile(QString dealId, QString fileId, CancellationToken cancel)
{
    // A QCoro task starts running when called, so the token is read at once, but a throw surfaces
    // only when the task is awaited.
    const QString token = m_tokenProvider();
    const APIClient client = *m_apiClient;
    const Endpoint endpoint = Endpoint::fileDownload(dealId, fileId);
    const std::optional<std::chrono::milliseconds> timeout = 120s;
    const std::optional<qint64> limit = kFileByteLimit;
    QByteArray bytes = co_await client.fetchData(endpoint, token, timeout, limit, cancel);
    co_return bytes;
}

} // namespace mvk
