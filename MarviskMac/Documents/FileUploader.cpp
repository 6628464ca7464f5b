#include "MarviskMac/Documents/FileUploader.h"

#include "MarviskKit/Async/RunOnWorker.h"
#include "MarviskKit/Files/FileError.h"
#include "MarviskKit/Files/PrivateDirectory.h"
#include "MarviskKit/Transport/APIClient.h"
#include "MarviskKit/Transport/APIError.h"
#include "MarviskKit/Transport/SendOnce.h"
#include "MarviskKit/Transport/TransportError.h"
#include "MarviskMac/Conversation/ConversationRecords.h"
#include "MarviskMac/Documents/MultipartUploadBody.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QUuid>

#include <memory>
#include <optional>

namespace mvk {

namespace {

// Deletes the body file when the upload is over, however it ends.
struct BodyFile
{
    QString path;
    ~BodyFile()
    {
        if (!path.isEmpty())
            QFile::remove(path);
    }
};

} // namespace

QString FileUploader::bodyDirectory()
{
    return PrivateDirectory::diskFolder(kBodyFolder);
}

int FileUploader::removeStaleBodies()
{
    try {
        return PrivateDirectory::removeStale(MultipartUploadBody::kBodyFilePrefix, bodyDirectory());
    } catch (const FileError &) {
        return 0;
    }
}

std::optional<double> FileUploader::progressFraction(qint64 sent, qint64 total)
{
    if (total <= 0)
        return std::nullopt;
    return std::min(1.0, double(sent) / double(total));
}

QCoro::Task<QByteArray> FileUploader::uploadFileBytes(QUrl file, QString dealId, QString token,
                                                      UploadProgress onProgress, CancellationToken cancel) const
{
    // Everything the upload needs is copied before the first suspension: the uploader value
    // may be gone when the coroutine resumes.
    const QUrl base = baseURL;
    const QPointer<QNetworkAccessManager> net = session;
    const std::chrono::milliseconds transferTimeout = timeout;

    cancel.throwIfCancelled();
    const QString boundary = QStringLiteral("Boundary-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    auto prepare = [file, dealId, boundary] {
        return MultipartUploadBody::prepareUploadBody(file, dealId, boundary, FileUploader::bodyDirectory());
    };
    QCoro::Task<MultipartUploadBody::Prepared> preparing = runOnWorker(std::move(prepare));
    const MultipartUploadBody::Prepared prepared = co_await preparing;
    BodyFile body{prepared.bodyFilePath};
    cancel.throwIfCancelled();

    // The endpoint encodes the id as one path segment and refuses "", "." and "..".
    const APIClient addresses(base, net);
    const Endpoint endpoint = Endpoint::fileUpload(dealId);
    const QUrl url = addresses.url(endpoint);

    QNetworkRequest request(url);
    request.setTransferTimeout(int(transferTimeout.count()));
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    request.setRawHeader("Content-Type", prepared.contentType.toUtf8());

    // The file must be readable before anything leaves: a missing body is the caller's fault.
    if (!QFile(body.path).open(QIODevice::ReadOnly))
        throw MultipartUploadBody::PrepareError(MultipartUploadBody::PrepareError::Kind::unreadable,
                                                QFileInfo(file.toLocalFile()).fileName());
    SendOnceOptions options;
    options.bodyFile = body.path;
    if (onProgress) {
        options.onUploadProgress = [onProgress](qint64 sent, qint64 total) {
            if (const auto fraction = progressFraction(sent, total))
                onProgress(*fraction);
        };
    }
    // An upload is sent once: the connection (and with it the body file's handle) is closed
    // when sendOnce returns, before the file is deleted.
    HTTPRequest post{std::move(request), HTTPMethod::post, std::nullopt};
    // A named task: GCC destroys a temporary argument of a co_await'ed call twice.
    QCoro::Task<HTTPAnswer> sending = sendOnce(net.data(), std::move(post), std::move(options), std::move(cancel));
    const HTTPAnswer reply = co_await sending;
    const int status = reply.status;
    const QByteArray &answer = reply.body;

    if (status < 0)
        throw APIError::invalidResponse();
    if (status == 401)
        throw APIError::unauthorized();
    if (status < 200 || status > 299)
        throw APIError::httpError(status, answer);
    co_return answer;
}

QCoro::Task<UploadMultipleResponse> FileUploader::uploadFile(QUrl file, QString dealId, QString token,
                                                            UploadProgress onProgress, CancellationToken cancel) const
{
    const QByteArray body = co_await uploadFileBytes(std::move(file), std::move(dealId), std::move(token),
                                                     std::move(onProgress), std::move(cancel));
    co_return APIClient::decodeBody<UploadMultipleResponse>(body);
}

} // namespace mvk
