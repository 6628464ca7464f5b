#pragma once
// The quicklook operations over the kit's API client.
//
// Every operation asks the token provider once, on a worker thread (a failure there is the
// operation's error, and nothing is sent), then builds its request through the endpoint
// catalogue and hands it to APIClient::perform: 401 is APIError::unauthorized, any other
// status outside 2xx APIError::httpError, a 2xx body that does not decode the decoder's
// error. Nothing is retried. An identifier goes into the path as one percent-encoded
// segment; "", "." and ".." are refused with APIError::invalidURL before anything is sent.
//
// A client is a small immutable value: copies are interchangeable and an operation in
// flight holds its own copy, so the client object may go away meanwhile.
#include "MarviskKit/Quicklook/AcquisitionQuicklookProviding.h"
#include "MarviskKit/Transport/APIClient.h"
#include "MarviskKit/Transport/HTTPRequest.h"

#include <chrono>
#include <functional>

namespace mvk {

class LiveAcquisitionQuicklookClient final : public AcquisitionQuicklookProviding
{
public:
    // The signed-in user's bearer token, or a thrown error. Called from a worker thread.
    using TokenProvider = std::function<QString()>;

    // The server makes the whole card while `create` waits; the other two keep the 60 seconds.
    static constexpr std::chrono::seconds createTimeout{150};

    LiveAcquisitionQuicklookClient(APIClient apiClient, TokenProvider tokenProvider);

    const APIClient &apiClient() const { return m_apiClient; }
    const TokenProvider &tokenProvider() const { return m_tokenProvider; }

    // POST "/api/acquisition-quicklook" with the request as JSON (absent fields left out).
    QCoro::Task<AcquisitionQuicklookResponse> create(AcquisitionQuicklookRequest request,
                                                     CancellationToken cancel = {}) const override;
    // GET "/api/acquisition-quicklook/<id>".
    QCoro::Task<AcquisitionQuicklookResponse> fetch(QString quicklookId, CancellationToken cancel = {}) const override;
    // POST "/api/acquisition-quicklook/<id>/promote" without a body.
    QCoro::Task<AcquisitionQuicklookPromoteResponse> promote(QString quicklookId,
                                                             CancellationToken cancel = {}) const override;

    // The requests the operations send once they hold a token. The address comes first, so
    // APIError::invalidURL outranks an EncodingError of the body.
    HTTPRequest makeCreateRequest(const QString &token, const AcquisitionQuicklookRequest &request) const;
    HTTPRequest makeFetchRequest(const QString &token, const QString &quicklookId) const;
    HTTPRequest makePromoteRequest(const QString &token, const QString &quicklookId) const;

private:
    APIClient m_apiClient;
    TokenProvider m_tokenProvider;
};

} // namespace mvk
