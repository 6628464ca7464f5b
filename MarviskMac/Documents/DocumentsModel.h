#pragma once
// One deal's stored files and its upload queue: files added by the user are uploaded one
// at a time through the shared uploader, each row advancing queued → uploading → done or
// failed, and the list reloads once after a drain in which a file was accepted.
//
// The queue is guarded by a session generation and a final invalidated flag: after the
// session ends nothing new is queued, the drain stops at its next check and late answers
// and progress reports change nothing.
#include "MarviskKit/Async/TaskHandle.h"
#include "MarviskKit/Records/FileModel.h"
#include "MarviskMac/Documents/FileUploader.h"
#include "MarviskMac/Shell/DocumentsModelBase.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QUuid>
#include <qcorotask.h>

#include <exception>
#include <memory>
#include <optional>

namespace mvk {

class APIClient;
class AuthModel;
class ModelLoader;
struct LoadTicket;
struct FileListResponse;

struct UploadItem
{
    struct State
    {
        enum class Kind { queued, uploading, done, failed };
        Kind kind = Kind::queued;
        QString message; // for failed
        static State failed(QString m) { return {Kind::failed, std::move(m)}; }
        friend bool operator==(const State &, const State &) = default;
    };

    QUuid id;
    QString filename;
    double fraction = 0;
    State state;

    bool isActive() const { return state.kind == State::Kind::queued || state.kind == State::Kind::uploading; }
    friend bool operator==(const UploadItem &, const UploadItem &) = default;
};

class DocumentsModel : public DocumentsModelBase
{
    Q_OBJECT
public:
    static inline const QString kLoadFailedText = QStringLiteral("Couldn't load documents.");
    static inline const QString kSessionExpiredText = QStringLiteral("Your session expired. Sign in again to continue.");
    static inline const QString kNotAcceptedText = QStringLiteral("The server did not accept this file.");
    static inline const QString kTooLargeText = QStringLiteral("This file is too large to upload.");
    static inline const QString kConnectionText = QStringLiteral("Upload failed. Check your connection and try again.");

    DocumentsModel(QString dealId, std::shared_ptr<APIClient> apiClient, FileUploader uploader, AuthModel *auth,
                   QObject *parent = nullptr);
    ~DocumentsModel() override;

    const QList<FileModel> &files() const { return m_files; }
    qint64 totalCount() const { return m_totalCount; }
    bool isLoading() const;
    bool hasLoaded() const override { return m_hasLoaded; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    bool hasErrorMessage() const override { return m_errorMessage.has_value(); }
    bool isNotLoaded() const override { return !m_hasLoaded; }
    const QList<UploadItem> &uploads() const { return m_uploads; }
    bool hasActiveUploads() const;
    bool isDrainingQueue() const { return m_isDrainingQueue; }
    bool isInvalidated() const { return m_invalidated; }

    // Returns at once while a load runs. Never fails.
    QCoro::Task<void> loadDocuments();
    QCoro::Task<void> refresh() override { return loadDocuments(); }
    // Queues the local files among `urls` and starts the drain when none runs.
    void enqueueUploads(const QList<QUrl> &urls) override;
    // Removes the done and failed rows.
    void clearFinished();
    // Stops the queue for good (the session ended).
    void invalidate();
    void resetForSessionEnd() override { invalidate(); }

    // The row's text for a failure of FileUploader::uploadFile.
    static QString uploadErrorMessage(const std::exception_ptr &failure);

Q_SIGNALS:
    void filesChanged();
    void totalCountChanged();
    void isLoadingChanged();
    void hasLoadedChanged();
    void errorMessageChanged();
    void uploadsChanged();

private:
    struct PendingUpload
    {
        QUuid id;
        QUrl url;
    };

    QCoro::Task<FileListResponse> fetchFiles(LoadTicket ticket);
    void applyFiles(const FileListResponse &answer);
    void setErrorMessage(std::optional<QString> message);

    // The drain and its steps are static and take everything by value: the model may be
    // released while they wait.
    static QCoro::Task<void> drainQueue(QPointer<DocumentsModel> self, qint64 generation, QString token,
                                        CancellationToken cancel);
    static QCoro::Task<bool> uploadQueuedFile(QPointer<DocumentsModel> self, PendingUpload entry, qint64 generation,
                                              QString token, CancellationToken cancel);
    static bool isDrainValid(const QPointer<DocumentsModel> &self, qint64 generation, const CancellationToken &cancel);
    void finishDrain(qint64 generation);
    void applyProgress(const QUuid &id, qint64 generation, double fraction);
    void updateRow(const QUuid &id, const std::function<void(UploadItem &)> &change);

    std::shared_ptr<APIClient> m_apiClient;
    FileUploader m_uploader;
    ModelLoader *m_loader;
    QList<FileModel> m_files;
    qint64 m_totalCount = 0;
    bool m_hasLoaded = false;
    std::optional<QString> m_errorMessage;
    QList<UploadItem> m_uploads;
    bool m_isDrainingQueue = false;
    QList<PendingUpload> m_pending;
    qint64 m_sessionGeneration = 0;
    TaskHandle m_queueTask;
    bool m_invalidated = false;
};

} // namespace mvk
