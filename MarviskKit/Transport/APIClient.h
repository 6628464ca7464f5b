#pragma once
// The kit's one road to the workspace's HTTPS JSON API.
//
// A client is an immutable handle (base address, session, retry pause, coders) shared by
// its requests, so copies are cheap and a request in flight never depends on the client
// object that started it. Requests overlap freely: every network wait suspends, and the
// client keeps no queue. Every async operation takes a CancellationToken: cancelling it
// aborts the reply (or the retry pause) and the call throws CancellationError.
//
// Failures: APIError (status mapping, bad address), ResponseTooLargeError (fetchData),
// TransportError (no answer, time-out, TLS, refused redirect), the JSON layer's errors,
// FileError (download), CancellationError.
#include "MarviskKit/Async/CancellationToken.h"
#include "MarviskKit/Async/Sleep.h"
#include "MarviskKit/Coding/JSONCoding.h"
#include "MarviskKit/Transport/Endpoint.h"
#include "MarviskKit/Transport/HTTPRequest.h"
#include "MarviskKit/Transport/LogRedaction.h"
#include "MarviskKit/Transport/Multipart.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QUrl>
#include <qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace mvk {

// Options of `send` beyond the endpoint, method, body and token.
struct RequestOptions
{
    std::optional<std::chrono::milliseconds> timeout; // replaces the 60-second default
    QNetworkRequest::CacheLoadControl cachePolicy = QNetworkRequest::PreferNetwork;
};

struct DownloadedFile
{
    QString path;                            // the downloaded body, in the private directory
    std::optional<QString> suggestedFilename; // a safe base name from Content-Disposition
    bool operator==(const DownloadedFile &) const = default;
};

// Bytes written so far and bytes expected in all (-1 when the answer declares no length).
using DownloadProgress = std::function<void(qint64 written, qint64 expected)>;

using QueryItems = QList<std::pair<QString, QString>>;

class APIClient
{
public:
    static constexpr std::chrono::milliseconds defaultTimeout{60'000};
    static constexpr qsizetype errorBodyLimit = 2048;

    explicit APIClient(QUrl baseURL, QNetworkAccessManager *session = nullptr, SleepFunction retrySleep = systemSleep());

    // The coders of every response and request body (snake_case keys, the API date rule).
    // Readers outside the client that parse the API's JSON or dates use the same options.
    static Options makeDecoder() { return Options::api(); }
    static Options makeEncoder() { return Options::api(); }

    const QUrl &baseURL() const { return m_state->baseURL; }
    QNetworkAccessManager *session() const { return m_state->session; }

    // The address of an endpoint: the base address's text followed by the path, nothing
    // inserted at the joint. Throws APIError::invalidURL (with the path) when it is no URL,
    // when an id in a path segment is "", "." or "..", or when plain http would leave the
    // loopback host.
    QUrl url(const Endpoint &endpoint) const;

    // GET/POST/... with Accept "application/json", 60 s, and "Bearer <token>" when a token
    // is given (an empty token still sends "Bearer ").
    HTTPRequest makeRequest(const Endpoint &endpoint, HTTPMethod method, const std::optional<QString> &token) const;

    // makeRequest plus, when a body is given, Content-Type "application/json" and the body
    // encoded by the API coders (whatever the method). Throws EncodingError.
    template <class Body>
    HTTPRequest makeJSONRequest(const Endpoint &endpoint, HTTPMethod method, const std::optional<Body> &body,
                                const std::optional<QString> &token) const
    {
        return makeEncodedRequest(endpoint, method, body ? std::optional(encode(*body, makeEncoder())) : std::nullopt,
                                  token);
    }
    // The same with a body already encoded (or none).
    HTTPRequest makeEncodedRequest(const Endpoint &endpoint, HTTPMethod method, std::optional<QByteArray> jsonBody,
                                   const std::optional<QString> &token) const;

    // The request of an event stream: GET, Accept "text/event-stream", "Connection: close",
    // reload ignoring any cache, the query set to exactly `queryItems` in order (none: no
    // query), and no Authorization header (the stream token travels in the query).
    HTTPRequest makeStreamRequest(const Endpoint &endpoint, const std::optional<QueryItems> &queryItems,
                                  std::chrono::milliseconds timeout) const;

    // Sends a request without body and decodes the 2xx answer as T. See sendBytes.
    template <class T>
    QCoro::Task<T> send(Endpoint endpoint, HTTPMethod method, std::optional<QString> token, RequestOptions options = {},
                        CancellationToken cancel = {}) const
    {
        const bool preview = mayPreviewBodyOf(endpoint.path());
        co_return decodeBody<T>(co_await sendBytes(std::move(endpoint), method, std::nullopt, std::move(token), options,
                                                   std::move(cancel)),
                                preview);
    }

    // Sends `body` as JSON and decodes the 2xx answer as T. Throws EncodingError before
    // anything is sent when the body cannot be encoded.
    template <class T, class Body>
    QCoro::Task<T> send(Endpoint endpoint, HTTPMethod method, Body body, std::optional<QString> token,
                        RequestOptions options = {}, CancellationToken cancel = {}) const
    {
        QByteArray encoded = encode(body, makeEncoder());
        const bool preview = mayPreviewBodyOf(endpoint.path());
        co_return decodeBody<T>(co_await sendBytes(std::move(endpoint), method, std::move(encoded), std::move(token),
                                                   options, std::move(cancel)),
                                preview);
    }

    // Sends a request built elsewhere and decodes the 2xx answer as T.
    template <class T> QCoro::Task<T> perform(HTTPRequest request, CancellationToken cancel = {}) const
    {
        const bool preview = mayPreviewBodyOf(request.request.url().path());
        co_return decodeBody<T>(co_await performBytes(std::move(request), std::move(cancel)), preview);
    }

    // Uploads a multipart form and decodes the 2xx answer as T. See uploadBytes.
    template <class T>
    QCoro::Task<T> upload(Endpoint endpoint, FormFields fields, std::optional<MultipartFile> file,
                          std::optional<QString> token, std::chrono::milliseconds timeout,
                          CancellationToken cancel = {}) const
    {
        const bool preview = mayPreviewBodyOf(endpoint.path());
        co_return decodeBody<T>(co_await uploadBytes(std::move(endpoint), std::move(fields), std::move(file),
                                                     std::move(token), timeout, std::move(cancel)),
                                preview);
    }

    // A 2xx body decoded as T; a failure is logged (type, error, masked preview) and rethrown.
    template <class T> static T decodeBody(const QByteArray &body, bool preview = true)
    {
        try {
            return decode<T>(body, makeDecoder());
        } catch (const DecodingError &error) {
            logDecodingFailure(codingTypeName<T>(), error, body, preview);
            throw;
        }
    }

    // The 2xx body of `request`. 401 throws unauthorized, other statuses httpError with the
    // whole body. Nothing is retried.
    QCoro::Task<QByteArray> performBytes(HTTPRequest request, CancellationToken cancel = {}) const;

    // Builds and sends a JSON request; a GET of teamWorkItems answered 503 is retried twice
    // after random pauses of 0.5–1 s and 1–2 s. Returns the 2xx body.
    QCoro::Task<QByteArray> sendBytes(Endpoint endpoint, HTTPMethod method, std::optional<QByteArray> jsonBody,
                                      std::optional<QString> token, RequestOptions options = {},
                                      CancellationToken cancel = {}) const;

    // POSTs a multipart form and returns the 2xx body.
    QCoro::Task<QByteArray> uploadBytes(Endpoint endpoint, FormFields fields, std::optional<MultipartFile> file,
                                        std::optional<QString> token, std::chrono::milliseconds timeout,
                                        CancellationToken cancel = {}) const;

    // Reads a raw body (Accept "*/*") into memory. With a limit, a declared length over it
    // fails before any byte is read and a body passing it fails with ResponseTooLargeError;
    // a body of exactly the limit is returned. Error answers keep at most 2,048 bytes.
    QCoro::Task<QByteArray> fetchData(Endpoint endpoint, std::optional<QString> token,
                                      std::optional<std::chrono::milliseconds> timeout = {},
                                      std::optional<qint64> limit = {}, CancellationToken cancel = {}) const;

    // Streams a body to "<private>/downloads/<new folder>/download" with progress reports.
    // Error answers leave no folder behind.
    QCoro::Task<DownloadedFile> download(Endpoint endpoint, std::optional<QString> token,
                                         std::optional<std::chrono::milliseconds> timeout = {},
                                         DownloadProgress onProgress = {}, CancellationToken cancel = {}) const;

private:
    struct State
    {
        QUrl baseURL;
        QPointer<QNetworkAccessManager> session;
        SleepFunction retrySleep;
    };
    using StatePtr = std::shared_ptr<const State>;

    static void logDecodingFailure(const QString &typeName, const DecodingError &error, const QByteArray &body,
                                   bool preview);
    static QCoro::Task<QByteArray> exchange(StatePtr state, HTTPRequest request, CancellationToken cancel);
    static QCoro::Task<QByteArray> retrying(StatePtr state, HTTPRequest request, CancellationToken cancel);
    static QCoro::Task<QByteArray> fetch(StatePtr state, HTTPRequest request, std::optional<qint64> limit,
                                         CancellationToken cancel);
    static QCoro::Task<DownloadedFile> transfer(StatePtr state, HTTPRequest request, DownloadProgress onProgress, CancellationToken cancel);
    HTTPRequest makeRawRequest(const Endpoint &endpoint, const std::optional<QString> &token,
                               std::optional<std::chrono::milliseconds> timeout) const;

    StatePtr m_state;
};

} // namespace mvk
