#include "MarviskKit/Quicklook/LiveAcquisitionQuicklookClient.h"

#include <QException>
#include <QtConcurrent/QtConcurrentRun>
#include <qcorofuture.h>

namespace mvk {

namespace {

// The token, asked for on a worker thread. QtConcurrent carries an exception that is no
// QException as QUnhandledException: the caller gets the provider's own error back.
QCoro::Task<QString> obtainToken(LiveAcquisitionQuicklookClient::TokenProvider provider)
{
    QFuture<QString> future = QtConcurrent::run(std::move(provider));
    try {
        co_return co_await future;
    } catch (const QUnhandledException &wrapped) {
        if (wrapped.exception())
            std::rethrow_exception(wrapped.exception());
        throw;
    }
}

// Every operation: the token, then the request `build` makes with it, then perform. It runs
// on a copy of the client, so nothing in flight depends on the original.
template <class T, class Build>
QCoro::Task<T> authorised(LiveAcquisitionQuicklookClient client, Build build, CancellationToken cancel)
{
    LiveAcquisitionQuicklookClient::TokenProvider provider = client.tokenProvider();
    const QString token = co_await obtainToken(std::move(provider));
    HTTPRequest http = build(client, token);
    co_return co_await client.apiClient().perform<T>(std::move(http), std::move(cancel));
}

} // namespace

LiveAcquisitionQuicklookClient::LiveAcquisitionQuicklookClient(APIClient apiClient, TokenProvider tokenProvider)
    : m_apiClient(std::move(apiClient)), m_tokenProvider(std::move(tokenProvider))
{
    Q_ASSERT(m_tokenProvider);
}

QCoro::Task<AcquisitionQuicklookResponse> LiveAcquisitionQuicklookClient::create(AcquisitionQuicklookRequest request,
                                                                                 CancellationToken cancel) const
{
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
    http.request.setTransferTimeout(int(std::chrono::milliseconds(createTimeout).count()));
    return http;
}

HTTPRequest LiveAcquisitionQuicklookClient::makeFetchRequest(const QString &token, const QString &quicklookId) const
{
    return m_apiClient.makeRequest(Endpoint::acquisitionQuicklook(quicklookId), HTTPMethod::get, token);
}

HTTPRequest LiveAcquisitionQuicklookClient::makePromoteRequest(const QString &token, const QString &quicklookId) const
{
    return m_apiClient.makeRequest(Endpoint::acquisitionQuicklookPromote(quicklookId), HTTPMethod::post, token);
}

} // namespace mvk
