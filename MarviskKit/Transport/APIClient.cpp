/*
 * Builds requests for endpoints and runs them as coroutines that end in a body, a file or an
 * exception. The public operations prepare a request and pass it, with the shared state, to a
 * static coroutine: exchange for whole bodies, retrying around exchange for a repeatable read,
 * fetch for bounded reads and transfer for downloads. A 2xx status gives the result, 401 becomes
 * unauthorized without a log line, and other statuses are logged before they are thrown as
 * httpError. Stream requests are only built here; sending them is left to the caller.
 */
#include "MarviskKit/Transport/APIClient.h"

#include "MarviskKit/Files/FileError.h"
#include "MarviskKit/Files/PrivateDirectory.h"
#include "MarviskKit/Transport/APIError.h"
#include "MarviskKit/Transport/ContentDisposition.h"
#include "MarviskKit/Transport/LogRedaction.h"
#include "MarviskKit/Transport/NetworkSession.h"
#include "MarviskKit/Transport/PendingReply.h"
#include "MarviskKit/Transport/SendOnce.h"
#include "MarviskKit/Transport/TransportError.h"
#include "MarviskKit/Transport/TransportLogging.h"
#include "MarviskKit/Transport/TransportPolicy.h"

#include <QRandomGenerator>
#include <QStringDecoder>

namespace mvk {

namespace {

constexpr qsizetype kLogPreviewBytes = 500;
// Without a limit a declared length is only a hint: never reserve more than this up front.
constexpr qint64 kUnboundedReserveCap = 8 * 1024 * 1024;
constexpr qint64 kDownloadChunk = 256 * 1024;

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

// A null activity, as exchange passes, gives "HTTP 500: <path>"; fetch's gives "HTTP 500 fetching
// <path>". The body goes to a separate debug category, and there only for paths that
// mayPreviewBodyOf admits.
void logStatus(int status, const QUrl &url, QByteArrayView body, const char *activity)
{
    const QString where = loggablePath(url.path(QUrl::FullyEncoded));
    // The path is inserted last, so an escape in it such as "%20" is not mistaken for a place
    // marker by a later arg().
    if (activity)
        qCCritical(lcAPIClient).noquote() << QStringLiteral("HTTP %1 %2 %3").arg(status).arg(QLatin1StringView(activity), where);
    else
        qCCritical(lcAPIClient).noquote() << QStringLiteral("HTTP %1: %2").arg(status).arg(where);
    if (mayPreviewBodyOf(url.path()))
        qCDebug(lcAPIClientBody).noquote() << "HTTP" << status << "body:" << bodyPreview(body, kLogPreviewBytes, QString());
}

// Both ends are included: bounded() leaves out its upper bound, hence the + 1. The callers pass
// nanoseconds.
qint64 randomPause(qint64 low, qint64 high)
{
    return QRandomGenerator::system()->bounded(low, high + 1);
}

QString headerText(const QByteArray &raw)
{
    // Stateless makes a sequence cut off at the end count as an error instead of being held back
    // for a next call. A lone byte E9 therefore fails as UTF-8 and is read as Latin-1 "é".
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The result must be a QString, not auto: decode() converts lazily, and hasError() means
    // something only after the conversion has run.
    QString text = decoder.decode(raw);
    return decoder.hasError() ? QString::fromLatin1(raw) : text;
}

} // namespace

// Copies of a client share this const state. The session is not owned: the QPointer turns null if
// the session is destroyed elsewhere.
APIClient::APIClient(QUrl baseURL, QNetworkAccessManager *session, SleepFunction retrySleep)
    : m_state(std::make_shared<const State>(
        State{std::move(baseURL), session ? session : noCacheSession(), std::move(retrySleep)}))
{
}

QUrl APIClient::url(const Endpoint &endpoint) const
{
    const QString path = endpoint.path();
    if (endpoint.hasUnusablePathSegment())
        throw APIError::invalidURL(path);
    const QUrl url(m_state->baseURL.toString(QUrl::FullyEncoded) + path, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || !isAllowedServerURL(url))
        throw APIError::invalidURL(path);
    return url;
}

// The common base of the JSON, upload and raw requests. Their builders overwrite what differs,
// which works because setting a raw header, attribute or time-out again replaces the earlier
// value.
HTTPRequest APIClient::makeRequest(const Endpoint &endpoint, HTTPMethod method, const std::optional<QString> &token) const
{
    QNetworkRequest request(url(endpoint));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
    // Qt measures this time-out as a span without any bytes moving, so a slow but steady transfer
    // may last longer than 60 seconds.
    request.setTransferTimeout(int(defaultTimeout.count()));
    request.setRawHeader("Accept", "application/json");
    if (token)
        request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
    return HTTPRequest{std::move(request), method, std::nullopt};
}

HTTPRequest APIClient::makeEncodedRequest(const Endpoint &endpoint, HTTPMethod method, std::optional<QByteArray> jsonBody,
                                          const std::optional<QString> &token) const
{
    HTTPRequest request = makeRequest(endpoint, method, token);
    // A present but empty array still counts as a body and gets the Content-Type; only nullopt
    // leaves both out.
    if (jsonBody) {
        request.request.setRawHeader("Content-Type", "application/json");
        request.body = std::move(jsonBody);
    }
    return request;
}

HTTPRequest APIClient::makeStreamRequest(const Endpoint &endpoint, const std::optional<QueryItems> &queryItems,
                                         std::chrono::milliseconds timeout) const
{
    QUrl address = url(endpoint);
    if (queryItems) {
        // Names and values are encoded like the catalogue's query values, so "+" stays a plus.
        QStringList pairs;
        // Encoding each part before joining keeps separators inside a value apart from real ones:
        // "a&b" with "1+1" becomes "a%26b=1%2B1".
        for (const auto &[name, value] : *queryItems)
            pairs << QString::fromLatin1(QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value));
        address.setQuery(pairs.join(QLatin1Char('&')), QUrl::StrictMode);
    } else {
        // A null string removes the query together with its "?", including one that the endpoint's
        // path brought along; an empty non-null string would leave the "?".
        address.setQuery(QString());
    }
    // url() has checked the address already, but setting a query in strict mode can make it
    // invalid again.
    if (!address.isValid())
        throw APIError::invalidURL(endpoint.path());
    QNetworkRequest request(address);
    request.setTransferTimeout(int(timeout.count()));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setRawHeader("Accept", "text/event-stream");
    // An event stream holds its connection for its whole life, so nothing is lost by not
    // keeping it alive, and a redirect hop's connection is then never reused: Qt 6.4 was seen
    // sending the original request again on a kept-alive 3xx connection and handing that
    // answer to the redirected reply. (Qt leaves the header out over HTTP/2.)
    request.setRawHeader("Connection", "close");
    return HTTPRequest{std::move(request), HTTPMethod::get, std::nullopt};
}

// Without preview the line carries just the error's kind and, when known, its path, and the body
// stays out of the debug log too.
void APIClient::logDecodingFailure(const QString &typeName, const DecodingError &error, const QByteArray &body,
                                   bool preview)
{
    // A decoding message may quote a value of the body; of a sign-in answer only where it failed.
    const QString what = preview ? maskSecrets(error.description())
                                 : QLatin1StringView(DecodingError::kindName(error.kind()))
            + (error.path().isEmpty() ? QString() : QStringLiteral(" (at %1)").arg(error.path()));
    qCCritical(lcAPIClient).noquote() << QStringLiteral("Decoding %1 failed: %2").arg(typeName, what);
    if (preview)
        qCDebug(lcAPIClientBody).noquote() << "Response body:" << bodyPreview(body, kLogPreviewBytes, QStringLiteral("non-utf8"));
}

QCoro::Task<QByteArray> APIClient::performBytes(HTTPRequest request, CancellationToken cancel) const
{
    // A QCoro task starts running when called, so m_state is copied before the first suspension
    // and nothing after the wait touches this object.
    co_return co_await exchange(m_state, std::move(request), std::move(cancel));
}

QCoro::Task<QByteArray> APIClient::exchange(StatePtr state, HTTPRequest request, CancellationToken cancel)
{
    cancel.throwIfCancelled();
    int status = -1;
    QByteArray body;
    // Taken now because the request is moved away in the first branch, while logStatus needs the
    // address after the answer.
    const QUrl url = request.request.url();
    // Methods that must not be repeated go through sendOnce; the others go to the session
    // directly, where the reply's status and body are collected here.
    if (mustNotRepeat(request.method)) {
        // A named task: GCC destroys a temporary argument of a co_await'ed call twice.
        QCoro::Task<HTTPAnswer> sending = sendOnce(state->session, std::move(request), SendOnceOptions{}, cancel);
        HTTPAnswer answer = co_await sending;
        status = answer.status;
        body = std::move(answer.body);
    } else {
        auto pending = std::make_unique<PendingReply>(sendRequest(state->session, request), cancel);
        co_await pending->finished();
        status = pending->status();
        if (status < 0)
            throw APIError::invalidResponse();
        body = pending->reply()->readAll();
        // Runs before the status is judged, so a failure raised here comes ahead of unauthorized
        // and httpError. fetch makes this check for 2xx bodies only.
        pending->throwIfShort(body.size());
    }
    if (isSuccess(status))
        co_return body;
    if (status == 401)
        throw APIError::unauthorized();
    logStatus(status, url, body, nullptr);
    throw APIError::httpError(status, std::move(body));
}

QCoro::Task<QByteArray> APIClient::retrying(StatePtr state, HTTPRequest request, CancellationToken cancel)
{
    constexpr int maxRetries = 2;
    // At most three sends: a 503 on the first or second leads to a pause, a third 503 is rethrown.
    // For example 503, 0.7 s, 503, 1.4 s, 200 returns the body.
    for (int retries = 0;; ++retries) {
        cancel.throwIfCancelled();
        bool retry = false;
        try {
            // The request is copied for each attempt, since exchange may consume its own; moving
            // it would leave nothing to send again.
            QByteArray body = co_await exchange(state, request, cancel);
            // A cancellation that arrives together with the answer still wins, and the body is
            // dropped.
            cancel.throwIfCancelled();
            co_return body;
        } catch (const APIError &error) {
            if (error.kind() != APIError::Kind::httpError || error.status() != 503 || retries >= maxRetries)
                throw;
            retry = true;
        }
        // C++ forbids co_await inside a catch handler, so the handler only falls through and the
        // pause is taken out here.
        Q_ASSERT(retry);
        const qint64 pause = retries == 0 ? randomPause(500'000'000, 1'000'000'000) : randomPause(1'000'000'000, 2'000'000'000);
        co_await state->retrySleep(std::chrono::nanoseconds(pause), cancel);
    }
}

QCoro::Task<QByteArray> APIClient::sendBytes(Endpoint endpoint, HTTPMethod method, std::optional<QByteArray> jsonBody,
                                             std::optional<QString> token, RequestOptions options,
                                             CancellationToken cancel) const
{
    // An unusable address throws inside the coroutine, so the caller meets it when awaiting the
    // task, before anything is sent.
    HTTPRequest request = makeEncodedRequest(endpoint, method, std::move(jsonBody), token);
    if (options.timeout)
        request.request.setTransferTimeout(int(options.timeout->count()));
    // Replaces the policy set by makeRequest, even when the options hold the default.
    request.request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, options.cachePolicy);
    // The client's only retried read.
    if (endpoint.kind() == Endpoint::Case::teamWorkItems && method == HTTPMethod::get)
        co_return co_await retrying(m_state, std::move(request), std::move(cancel));
    co_return co_await exchange(m_state, std::move(request), std::move(cancel));
}

QCoro::Task<QByteArray> APIClient::uploadBytes(Endpoint endpoint, FormFields fields, std::optional<MultipartFile> file,
                                               std::optional<QString> token, std::chrono::milliseconds timeout,
                                               CancellationToken cancel) const
{
    // The header and the body must carry the same boundary, or the server cannot find the parts.
    const QString boundary = makeMultipartBoundary();
    HTTPRequest request = makeRequest(endpoint, HTTPMethod::post, token);
    request.request.setTransferTimeout(int(timeout.count()));
    request.request.setRawHeader("Content-Type", "multipart/form-data; boundary=" + boundary.toUtf8());
    request.body = multipartBody(fields, file, boundary);
    co_return co_await exchange(m_state, std::move(request), std::move(cancel));
}

// Without a timeout the 60 seconds from makeRequest stay in force.
HTTPRequest APIClient::makeRawRequest(const Endpoint &endpoint, const std::optional<QString> &token,
                                      std::optional<std::chrono::milliseconds> timeout) const
{
    HTTPRequest request = makeRequest(endpoint, HTTPMethod::get, token);
    request.request.setRawHeader("Accept", "*/*");
    if (timeout)
        request.request.setTransferTimeout(int(timeout->count()));
    return request;
}

QCoro::Task<QByteArray> APIClient::fetchData(Endpoint endpoint, std::optional<QString> token,
                                             std::optional<std::chrono::milliseconds> timeout,
                                             std::optional<qint64> limit, CancellationToken cancel) const
{
    HTTPRequest request = makeRawRequest(endpoint, token, timeout);
    co_return co_await fetch(m_state, std::move(request), limit, std::move(cancel));
}

QCoro::Task<QByteArray> APIClient::fetch(StatePtr state, HTTPRequest request, std::optional<qint64> limit,
                                         CancellationToken cancel)
{
    cancel.throwIfCancelled();
    auto pending = std::make_unique<PendingReply>(sendRequest(state->session, request), cancel);
    QNetworkReply *reply = pending->reply();
    // A head announcing too much decides the answer even when the connection broke before
    // this resumed: the reply may end between its head and the wake-up.
    std::exception_ptr headFailure;
    try {
        co_await pending->head();
    } catch (const TransportError &) {
        headFailure = std::current_exception();
    }
    const int status = pending->status();
    const bool success = isSuccess(status);
    const qint64 declared = pending->declaredLength();
    // With a limit of 100, a declared 101 fails here and 100 goes on. A negative length means none
    // was declared, and the loop below then enforces the limit.
    if (success && limit && declared >= 0 && *limit < declared) {
        pending->stop();
        throw ResponseTooLargeError(*limit);
    }
    if (headFailure)
        std::rethrow_exception(headFailure);
    // The most this answer may hold: the limit (a negative one admits no byte), no cap (-1),
    // or the error-body cap.
    const qint64 cap = !success ? qint64(errorBodyLimit) : limit ? qMax<qint64>(*limit, 0) : -1;
    QByteArray body;
    // The declared length only sizes the buffer. Without a limit, a declared 50 MiB reserves 8 MiB
    // and the array grows from there.
    if (declared > 0) {
        const qint64 hint = cap >= 0 ? qMin(declared, cap) : qMin(declared, kUnboundedReserveCap);
        body.reserve(hint);
    }
    bool passedLimit = false;
    while (co_await pending->readable()) {
        const qint64 available = reply->bytesAvailable();
        qint64 take = available;
        // With a cap of 100, 90 bytes held and 30 available, 10 are taken and passedLimit is set.
        // A 2xx answer then throws; an error answer keeps its first bytes.
        if (cap >= 0 && body.size() + available > cap) {
            take = cap - body.size();
            passedLimit = true;
        }
        const qsizetype held = body.size();
        // The array grows for the read and is then cut to what arrived, as read() may return fewer
        // bytes or -1.
        body.resize(held + take);
        const qint64 got = reply->read(body.data() + held, take);
        body.resize(held + qMax<qint64>(got, 0));
        // A 2xx body exactly at its limit keeps looping, because only another byte tells "too
        // large" from "complete". An error body stops once full.
        if (passedLimit || (!success && body.size() >= cap)) {
            pending->stop();
            break;
        }
    }
    if (success) {
        if (passedLimit)
            throw ResponseTooLargeError(*limit);
        pending->throwIfShort(body.size());
        co_return body;
    }
    if (status == 401)
        throw APIError::unauthorized();
    logStatus(status, request.request.url(), body, "fetching");
    throw APIError::httpError(status, std::move(body));
}

QCoro::Task<DownloadedFile> APIClient::download(Endpoint endpoint, std::optional<QString> token,
                                                std::optional<std::chrono::milliseconds> timeout,
                                                DownloadProgress onProgress, CancellationToken cancel) const
{
    HTTPRequest request = makeRawRequest(endpoint, token, timeout);
    co_return co_await transfer(m_state, std::move(request), std::move(onProgress), std::move(cancel));
}

QCoro::Task<DownloadedFile> APIClient::transfer(StatePtr state, HTTPRequest request, DownloadProgress onProgress, CancellationToken cancel)
{
    cancel.throwIfCancelled();
    auto pending = std::make_unique<PendingReply>(sendRequest(state->session, request), cancel);
    QNetworkReply *reply = pending->reply();
    co_await pending->head();
    const int status = pending->status();
    if (!isSuccess(status)) {
        // An error answer never reaches the disk: its first 2,048 bytes are enough.
        QByteArray body;
        // The size is tested first, so a full body does not wait for more data.
        while (body.size() < errorBodyLimit && co_await pending->readable())
            body += reply->read(errorBodyLimit - body.size());
        pending->stop();
        if (status == 401)
            throw APIError::unauthorized();
        logStatus(status, request.request.url(), body, "downloading");
        throw APIError::httpError(status, std::move(body));
    }

    // The folder is created only after a 2xx head; from here on every failure has to pass through
    // the cleanup below.
    const QString folder = PrivateDirectory::createFolder(QString(), PrivateDirectory::folder(QStringLiteral("downloads")));
    std::unique_ptr<QFile> file;
    std::exception_ptr failure;
    try {
        file = PrivateDirectory::createFileExclusive(folder, QStringLiteral("download"));
        const qint64 expected = pending->declaredLength();
        qint64 written = 0;
        while (co_await pending->readable()) {
            const QByteArray chunk = reply->read(kDownloadChunk);
            // write() returns -1 or a smaller count on failure; both differ from the chunk's size.
            if (file->write(chunk) != chunk.size())
                throw FileError(QStringLiteral("Cannot write the download"), file->fileName());
            written += chunk.size();
            if (onProgress)
                onProgress(written, expected);
        }
        // QFile buffers its writes, so a full disk may show only at the flush, and close() returns
        // no result to check.
        if (!file->flush())
            throw FileError(QStringLiteral("Cannot write the download"), file->fileName());
        file->close();
        // Stays inside the try so that a failure here removes the folder too.
        pending->throwIfShort(written);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Closes the file before its folder is removed, as some platforms refuse to delete an open
        // file.
        file.reset();
        PrivateDirectory::removeTree(folder);
        std::rethrow_exception(failure);
    }
    // The reply belongs to pending, which must live until its headers have been read.
    const QString disposition = headerText(reply->rawHeader("Content-Disposition"));
    std::optional<QString> name;
    if (reply->hasRawHeader("Content-Disposition"))
        name = safeDownloadName(contentDispositionFilename(disposition));
    // On success the folder is left in place, and removing it falls to the caller.
    co_return DownloadedFile{folder + QStringLiteral("/download"), std::move(name)};
}

} // namespace mvk
