#pragma once
// Sends one local file to a deal as a new document: the multipart body is written to a
// private file off the main thread, then streamed from that file by a POST that goes out
// once (sendOnce: the session's proxy, redirect and loopback rules apply), with progress
// reports. The body file is
// gone when the call returns, whatever the outcome.
//
// A plain value, freely copied: one serves every deal, uploads may overlap.
#include "MarviskKit/Async/CancellationToken.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QUrl>
#include <qcorotask.h>

#include <chrono>
#include <functional>

namespace mvk {

struct UploadMultipleResponse;

// The fraction of the body sent, 0 to 1. Called on the main thread.
using UploadProgress = std::function<void(double)>;

struct FileUploader
{
    static constexpr std::chrono::milliseconds kDefaultTimeout{300'000};
    static inline const QString kBodyFolder = QStringLiteral("uploads");

    QUrl baseURL;
    QPointer<QNetworkAccessManager> session;
    std::chrono::milliseconds timeout = kDefaultTimeout;

    // The folder of upload bodies: "uploads" in the disk-backed private directory (the
    // runtime one is a small tmpfs). Throws FileError.
    static QString bodyDirectory();
    // Removes the bodies a dead instance left behind. Returns how many went.
    static int removeStaleBodies();

    // Uploads `file` and decodes the 2xx answer. Throws MultipartUploadBody::PrepareError,
    // FileError, APIError (invalidURL, invalidResponse, unauthorized for 401, httpError),
    // TransportError, the decoder's error, CancellationError.
    QCoro::Task<UploadMultipleResponse> uploadFile(QUrl file, QString dealId, QString token,
                                                   UploadProgress onProgress, CancellationToken cancel = {}) const;

    // The same, returning the 2xx body undecoded.
    QCoro::Task<QByteArray> uploadFileBytes(QUrl file, QString dealId, QString token, UploadProgress onProgress,
                                            CancellationToken cancel = {}) const;

    // One progress report: none for a total of 0 or less, else sent ÷ total capped at 1.
    static std::optional<double> progressFraction(qint64 sent, qint64 total);
};

} // namespace mvk
