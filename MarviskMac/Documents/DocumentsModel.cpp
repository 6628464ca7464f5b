/*
 * Keeps a deal's file list and its upload queue for the UI. List loads go through ModelLoader, and
 * their answer is written to observed fields. Uploads go one file at a time through a single drain
 * coroutine, which holds its model by QPointer and tests the session generation after each
 * suspension. A queued file exists twice, as a visible row in m_uploads and as a work entry in
 * m_pending, joined by its id. Once a run of uploads has had at least one file accepted, the drain
 * reloads the list.
 */
#include "MarviskMac/Documents/DocumentsModel.h"

#include "MarviskKit/Records/FileListResponse.h"
#include "MarviskKit/Transport/APIClient.h"
#include "MarviskKit/Transport/APIError.h"
#include "MarviskMac/Conversation/ConversationRecords.h"
#include "MarviskMac/Documents/MultipartUploadBody.h"
#include "MarviskMac/Shell/AuthModel.h"
#include "MarviskMac/Shell/LoadErrors.h"
#include "MarviskMac/Shell/ModelLoader.h"
#include "MarviskMac/Shell/ObservedValue.h"


namespace mvk {

DocumentsModel::DocumentsModel(QString dealId, std::shared_ptr<APIClient> apiClient, FileUploader uploader,
                               AuthModel *auth, QObject *parent)
    : DocumentsModelBase(std::move(dealId), parent), m_apiClient(std::move(apiClient)), m_uploader(std::move(uploader)),
      m_loader(new ModelLoader(auth, ModelLoader::WhileLoading::returnAtOnce, this))
{
    connect(m_loader, &ModelLoader::isLoadingChanged, this, &DocumentsModel::isLoadingChanged);
}

DocumentsModel::~DocumentsModel()
{
    // The drain is a static coroutine that can outlive the model, so it is cancelled here and
    // finds its QPointer null if it resumes later.
    m_queueTask.cancel();
}

bool DocumentsModel::isLoading() const
{
    return m_loader->isLoading();
}

bool DocumentsModel::hasActiveUploads() const
{
    return std::any_of(m_uploads.cbegin(), m_uploads.cend(), [](const UploadItem &item) { return item.isActive(); });
}

QCoro::Task<void> DocumentsModel::loadDocuments()
{
    // The failure callback ignores the exception, so a failed load that reaches it shows the same
    // fixed text whatever the cause.
    co_await m_loader->load<FileListResponse>(
        [this](LoadTicket t) { return fetchFiles(std::move(t)); },
        [this](FileListResponse answer) { applyFiles(answer); },
        [this](std::exception_ptr) { setErrorMessage(kLoadFailedText); }, [this] { setErrorMessage(std::nullopt); });
}

QCoro::Task<FileListResponse> DocumentsModel::fetchFiles(LoadTicket ticket)
{
    const QString token = m_loader->requireToken();
    const std::shared_ptr<APIClient> api = m_apiClient;
    const Endpoint endpoint = Endpoint::files(dealId());
    co_return co_await api->send<FileListResponse>(endpoint, HTTPMethod::get, token, {}, ticket.token);
}

void DocumentsModel::applyFiles(const FileListResponse &answer)
{
    // hasLoaded is assigned last, so a slot on hasLoadedChanged already reads the new files and
    // count. An empty answer also sets it, which keeps "no files" distinct from "not loaded yet".
    assignObserved(this, m_files, answer.files, &DocumentsModel::filesChanged);
    assignObserved(this, m_totalCount, answer.totalCount, &DocumentsModel::totalCountChanged);
    assignObserved(this, m_hasLoaded, true, &DocumentsModel::hasLoadedChanged);
}

void DocumentsModel::setErrorMessage(std::optional<QString> message)
{
    assignObserved(this, m_errorMessage, std::move(message), &DocumentsModel::errorMessageChanged);
}

// Adds a row and a pending entry for each local file, then starts a drain unless one is running.
// URLs that are not local files are dropped without a row, and a URL given twice gets two rows
// with separate ids.
void DocumentsModel::enqueueUploads(const QList<QUrl> &urls)
{
    QList<QUrl> local;
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            local.append(url);
    }
    if (local.isEmpty() || m_invalidated)
        return;
    for (const QUrl &url : local) {
        UploadItem item;
        item.id = QUuid::createUuid();
        item.filename = MultipartUploadBody::lastPathComponent(url);
        m_uploads.append(item);
        m_pending.append({item.id, url});
    }
    Q_EMIT uploadsChanged();
    if (!m_queueTask.isNull())
        return; // the running drain takes the new entries

    m_isDrainingQueue = true;
    // The drain carries this number along. If it starts at generation 4 and invalidate() raises
    // the field to 5, its later checks fail and it stops touching the queue.
    const qint64 generation = m_sessionGeneration;
    QString token;
    try {
        token = m_loader->requireToken();
    } catch (...) {
        // Without a token no upload can start, so the rows still queued fail together. Rows from
        // earlier batches that are done or failed keep their state.
        for (UploadItem &item : m_uploads) {
            if (item.state.kind == UploadItem::State::Kind::queued)
                item.state = UploadItem::State::failed(kSessionExpiredText);
        }
        m_pending.clear();
        // The queue state is reset before the signal and sessionExpired(), so code that they call
        // finds no drain in progress.
        m_isDrainingQueue = false;
        Q_EMIT uploadsChanged();
        if (AuthModel *auth = m_loader->auth())
            auth->sessionExpired();
        return;
    }
    // Stored before the body runs, which may end without suspending; started through a
    // copy, since its end clears m_queueTask.
    const TaskHandle task = TaskHandle::prepare();
    m_queueTask = task;
    task.start([self = QPointer<DocumentsModel>(this), generation, token](CancellationToken cancel) {
        return drainQueue(self, generation, token, std::move(cancel));
    });
}

bool DocumentsModel::isDrainValid(const QPointer<DocumentsModel> &self, qint64 generation,
                                  const CancellationToken &cancel)
{
    // The null test must stay first, since the later terms dereference self.
    return self && !cancel.isCancelled() && !self->m_invalidated && self->m_sessionGeneration == generation;
}

QCoro::Task<void> DocumentsModel::drainQueue(QPointer<DocumentsModel> self, qint64 generation, QString token,
                                             CancellationToken cancel)
{
    if (!isDrainValid(self, generation, cancel))
        co_return;
    // Example: A and B are queued, and C arrives during the reload that follows them. The inner
    // loop uploads A and B, one reload runs, then the outer loop uploads C and reloads again. If
    // no file was accepted, the reload is skipped.
    for (;;) {
        bool accepted = false;
        while (isDrainValid(self, generation, cancel) && !self->m_pending.isEmpty()) {
            const PendingUpload entry = self->m_pending.takeFirst();
            if (co_await uploadQueuedFile(self, entry, generation, token, cancel))
                accepted = true;
        }
        if (isDrainValid(self, generation, cancel) && accepted)
            co_await self->loadDocuments();
        // Files queued while the reload ran belong to this drain too.
        if (!isDrainValid(self, generation, cancel) || self->m_pending.isEmpty())
            break;
    }
    // Nothing suspends between the last empty check of m_pending and this call, so no entry can
    // slip in while the old task handle still blocks a new drain.
    if (self)
        self->finishDrain(generation);
}

void DocumentsModel::finishDrain(qint64 generation)
{
    // After invalidate() the numbers differ, and the fields below were already reset there.
    if (m_sessionGeneration != generation)
        return;
    // A null handle is what lets the next enqueueUploads() start a drain.
    m_queueTask = TaskHandle();
    m_isDrainingQueue = false;
}

// Uploads one entry and records the outcome in its row. Returns true only when the server accepted
// the file, which is what earns a list reload.
QCoro::Task<bool> DocumentsModel::uploadQueuedFile(QPointer<DocumentsModel> self, PendingUpload entry,
                                                   qint64 generation, QString token, CancellationToken cancel)
{
    if (!isDrainValid(self, generation, cancel))
        co_return false;
    self->updateRow(entry.id, [](UploadItem &item) { item.state = {UploadItem::State::Kind::uploading, {}}; });

    // Copies live in the coroutine frame, so the upload does not reach through self while it is
    // suspended.
    const FileUploader uploader = self->m_uploader;
    const QString dealId = self->dealId();
    const QUuid id = entry.id;
    // Each report becomes its own main-thread task, applied only while its row uploads.
    UploadProgress progress = [self, id, generation](double fraction) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, id, generation, fraction] {
                if (self)
                    self->applyProgress(id, generation, fraction);
            },
            Qt::QueuedConnection);
    };

    std::optional<UploadMultipleResponse> answer;
    // The exception is stored and handled after the validity check, because the model may have
    // gone while the upload ran.
    std::exception_ptr failure;
    try {
        answer = co_await uploader.uploadFile(entry.url, dealId, token, progress, cancel);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!isDrainValid(self, generation, cancel))
        co_return false;

    if (failure) {
        if (isUnauthorized(failure)) {
            self->updateRow(id, [](UploadItem &item) { item.state = UploadItem::State::failed(kSessionExpiredText); });
            if (AuthModel *auth = self->m_loader->auth())
                auth->sessionExpired();
            co_return false;
        }
        const QString message = uploadErrorMessage(failure);
        self->updateRow(id, [message](UploadItem &item) { item.state = UploadItem::State::failed(message); });
        co_return false;
    }

    // A success flag with a non-empty error list still counts as a failure. The text shown is the
    // first error, else the server's message, else the fixed one.
    const bool noErrors = !answer->errors || answer->errors->isEmpty();
    if (answer->success && noErrors) {
        self->updateRow(id, [](UploadItem &item) {
            item.fraction = 1.0;
            item.state = {UploadItem::State::Kind::done, {}};
        });
        co_return true;
    }
    QString message = kNotAcceptedText;
    if (!noErrors)
        message = answer->errors->first();
    else if (answer->message)
        message = *answer->message;
    self->updateRow(id, [message](UploadItem &item) { item.state = UploadItem::State::failed(message); });
    co_return false;
}

void DocumentsModel::applyProgress(const QUuid &id, qint64 generation, double fraction)
{
    if (m_invalidated || m_sessionGeneration != generation)
        return;
    updateRow(id, [fraction](UploadItem &item) {
        // Reports arrive queued, so one of 0.9 can land after the row is done with 1.0; this test
        // keeps it from moving the bar back.
        if (item.state.kind == UploadItem::State::Kind::uploading)
            item.fraction = fraction;
    });
}

void DocumentsModel::updateRow(const QUuid &id, const std::function<void(UploadItem &)> &change)
{
    for (UploadItem &item : m_uploads) {
        if (item.id != id)
            continue;
        const UploadItem before = item;
        change(item);
        if (!(item == before))
            Q_EMIT uploadsChanged();
        // Returning right after the signal matters: a slot may change m_uploads, which would
        // invalidate the loop's iterators.
        return;
    }
}

void DocumentsModel::clearFinished()
{
    const qsizetype removed =
        m_uploads.removeIf([](const UploadItem &item) { return !item.isActive(); });
    if (removed > 0)
        Q_EMIT uploadsChanged();
}

void DocumentsModel::invalidate()
{
    // The generation moves before the cancel, so a drain that resumes because of it already fails
    // its checks. The rows in m_uploads stay as they are.
    ++m_sessionGeneration;
    m_invalidated = true;
    m_queueTask.cancel(); // an upload in flight is aborted with it
    m_queueTask = TaskHandle();
    m_isDrainingQueue = false;
    m_pending.clear();
}

QString DocumentsModel::uploadErrorMessage(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const MultipartUploadBody::PrepareError &error) {
        return error.errorDescription();
    } catch (const APIError &error) {
        if (error.kind() != APIError::Kind::httpError)
            return kConnectionText;
        // Status 413 is tested before the body is read, so its fixed text wins over a server
        // message. A 500 without a readable message gives "Upload failed (HTTP 500)."
        if (error.status() == 413)
            return kTooLargeText;
        if (const auto message = serverErrorMessage(error.body()))
            return *message;
        return QStringLiteral("Upload failed (HTTP %1).").arg(error.status());
    } catch (...) {
        return kConnectionText;
    }
}

} // namespace mvk
