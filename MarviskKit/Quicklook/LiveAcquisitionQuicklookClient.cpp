/*
 * Turns each quicklook operation into one authorised HTTP call. The public operations only pack
 * their arguments into a builder lambda; the shared `authorised` coroutine then asks for the
 * token, lets the builder make the request and awaits the API client's answer. Since that order is
 * fixed, a failing token provider is reported even when the identifier would also have been
 * refused.
 */
#include "MarviskKit/Quicklook/LiveAcquisitionQuicklookClient.h"

#include "MarviskKit/Async/RunOnWorker.h"

namespace mvk {

namespace {

// The token, asked for on a worker thread; a failure there is the provider's own error.
QCoro::Task<QString> obtainToken(LiveAcquisitionQuicklookClient::TokenProvider provider)
{
    // The task is a local of this coroutine, so it outlives the await below.
    QCoro::Task<QString> asking = runOnWorker(std::move(provider));
    co_return co_await asking;
}

// Every operation: the token, then the request `build` makes with it, then perform. It runs
// on a copy of the client, so nothing in flight depends on the original.
template <class T, class Build>
QCoro::Task<T> authorised(LiveAcquisitionQuicklookClient client, Build build, CancellationToken cancel)
{
    // The accessor returns a const reference, so this makes a copy; moving that copy on leaves the
    // client's own provider usable.
    LiveAcquisitionQuicklookClient::TokenProvider provider = client.tokenProvider();
    const QString token = co_await obtainToken(std::move(provider));
    // Whatever the builder throws, such as a refused identifier, is stored in the returned task
    // and reaches the caller at its await, not at the call.
    HTTPRequest http = build(client, token);
    co_return co_await client.apiClient().perform<T>(std::move(http), std::move(cancel));
}

} // namespace

LiveAcquisitionQuicklookClient::LiveAcquisitionQuicklookClient(APIClient apiClient, TokenProvider tokenProvider)
    : m_apiClient(std::move(apiClient)), m_tokenProvider(std::move(tokenProvider))
{
    // Checks the member because the parameter has already been moved from; builds without
    // assertions skip the check.
    Q_ASSERT(m_tokenProvider);
}

QCoro::Task<AcquisitionQuicklookResponse> LiveAcquisitionQuicklookClient::create(AcquisitionQuicklookRequest request,
                                                                                 CancellationToken cancel) const
{
    // Captures the request but not `this`: the client arrives as an argument, so the lambda uses
    // the copy in the coroutine's frame even after this object is gone.
    auto build = [request = std::move(request)](const LiveAcquisitionQuicklookClient &client, const QString &token) {
        return client.makeCreateRequest(token, request);
    };
    return authorised<AcquisitionQuicklookResponse>(*this, std::move(build), std::move(cancel));
}

QCoro::Task<AcquisitionQuicklookResponse> LiveAcquisitionQuicklookClient::fetch(QString quicklookId,
                                                                                CancellationToken cancel) const
{
    auto build = [id = std::move(quicklookId)](const LiveAcquisitionQuicklookClient &client, const QString &token) {
        return client.makeFetchRequest(token, id);
    };
    return authorised<AcquisitionQuicklookResponse>(*this, std::move(build), std::move(cancel));
}

QCoro::Task<AcquisitionQuicklookPromoteResponse> LiveAcquisitionQuicklookClient::promote(QString quicklookId,
                                                                                        CancellationToken cancel) const
{
    auto build = [id = std::move(quicklookId)](const LiveAcquisitionQuicklookClient &client, const QString &token) {
        return client.makePromoteRequest(token, id);
    };
    return authorised<AcquisitionQuicklookPromoteResponse>(*this, std::move(build), std::move(cancel));
}

HTTPRequest LiveAcquisitionQuicklookClient::makeCreateRequest(const QString &token,
                                                              const AcquisitionQuicklookRequest &request) const
{
    HTTPRequest http = m_apiClient.makeRequest(Endpoint::acquisitionQuicklookCreate(), HTTPMethod::post, token);
    http.request.setRawHeader("Content-Type", "application/json");
    http.body = encode(request, APIClient::makeEncoder());
    // 150 seconds become 150000 milliseconds, set on this request alone.
    http.request.setTransferTimeout(int(std::chrono::milliseconds(createTimeout).count()));
    return http;
}

HTTPRequest LiveAcquisitionQuicklookClient::makeFetchRequest(const QString &token, const QString &quicklookId) const
{
    // The identifier goes in unencoded; turning "a/b" into "a%2Fb" beforehand would get its
    // percent sign encoded again, as "%25".
    return m_apiClient.makeRequest(Endpoint::acquisitionQuicklook(quicklookId), HTTPMethod::get, token);
}

HTTPRequest LiveAcquisitionQuicklookClient::makePromoteRequest(const QString &token, const QString &quicklookId) const
{
    return m_apiClient.makeRequest(Endpoint::acquisitionQuicklookPromote(quicklookId), HTTPMethod::post, token);
}

} // namespace mvk
