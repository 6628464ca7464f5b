/*
 * Loads a deal's CIM and artifacts, keeps the rows built from them, polls an unfinished CIM and
 * opens rows. A load publishes the CIM as soon as it is read, while the files wait for
 * applyOutcome. Two generation counters guard against late answers: the loader's for loads and
 * polls, m_openGeneration for opens. An open goes from openDeliverable through runOpen to
 * finishOpen, directly or by way of failOpen, and finishOpen frees the model for the next one.
 * Coroutines hold the model through a QPointer and test it after waiting, because it may be
 * destroyed meanwhile.
 */
#include "MarviskMac/Documents/DeliverablesModel.h"

#include "MarviskKit/Transport/APIClient.h"
#include "MarviskKit/Transport/APIError.h"
#include "MarviskMac/Citations/CitedFileExport.h"
#include "MarviskMac/Shell/AuthModel.h"
#include "MarviskMac/Shell/LoadErrors.h"
#include "MarviskMac/Shell/ModelLoader.h"
#include "MarviskMac/Shell/ObservedValue.h"

#include <QSet>

namespace mvk {

namespace {
const QString kCouldNotOpen = QStringLiteral("Couldn't open the file.");
}

DeliverablesModel::DeliverablesModel(QString dealId, std::shared_ptr<APIClient> apiClient, AuthModel *auth,
                                     Opener opener, QString exportRoot, CitedFileCache cache, QObject *parent)
    : PerDealModel(std::move(dealId), parent), m_apiClient(std::move(apiClient)),
      m_loader(new ModelLoader(auth, ModelLoader::WhileLoading::join, this)), m_opener(std::move(opener)),
      m_exportRoot(std::move(exportRoot)), m_cache(std::move(cache))
{
    connect(m_loader, &ModelLoader::isLoadingChanged, this, &DeliverablesModel::isLoadingChanged);
}

DeliverablesModel::~DeliverablesModel()
{
    // runOpen holds just a QPointer to the model, so it may still be suspended here; the cancel
    // tells its download to stop.
    m_openTask.cancel();
}

bool DeliverablesModel::isLoading() const
{
    return m_loader->isLoading();
}

QCoro::Task<void> DeliverablesModel::loadDeliverables()
{
    co_await m_loader->load<Outcome>([this](LoadTicket t) { return fetch(std::move(t)); },
                                     [this](Outcome outcome) { applyOutcome(std::move(outcome)); });
}

QCoro::Task<DeliverablesModel::Outcome> DeliverablesModel::fetch(LoadTicket ticket)
{
    const QString token = m_loader->requireToken();
    // Token, client and deal id are taken before the first wait, so both reads use the same
    // session and need nothing from the model while suspended.
    const std::shared_ptr<APIClient> api = m_apiClient;
    const QString dealId = this->dealId();
    QPointer<DeliverablesModel> self(this);

    // Refused sessions, cancellations and stale answers go on to the loader, which drops
    // them or ends the session; an ordinary CIM failure still lets the artifacts be read.
    std::exception_ptr failure;
    try {
        const Endpoint endpoint = Endpoint::cimLatest(dealId);
        CIMEnvelope envelope = co_await api->send<CIMEnvelope>(endpoint, HTTPMethod::get, token, {}, ticket.token);
        // The model may be gone or reset after the wait. A late answer must not write the CIM, as
        // setCim would show it at once.
        if (!self || !self->m_loader->isCurrent(ticket))
            co_return Outcome{};
        // Published before the artifacts are read, so the poll of an unfinished CIM can start
        // while the files are still loading.
        self->setCim(std::move(envelope.cim));
        self->setCimFailed(false);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // What the loader does not claim is an ordinary failure: the CIM is cleared and flagged,
        // and control goes on to the artifacts.
        if (!self || self->m_loader->handlesFailure(failure, ticket))
            std::rethrow_exception(failure);
        self->setCim(std::nullopt);
        self->setCimFailed(true);
    }

    failure = nullptr;
    Outcome outcome;
    // Pages are cut by offset, so an artifact added between two requests can push an earlier one
    // onto the next page. The first copy of an id is kept and later ones are dropped.
    QSet<QString> seen;
    try {
        for (qint64 offset = 0;; offset += kPageSize) {
            const Endpoint endpoint = Endpoint::outputArtifacts(dealId, kPageSize, offset);
            const QList<OutputArtifact> page =
                co_await api->send<QList<OutputArtifact>>(endpoint, HTTPMethod::get, token, {}, ticket.token);
            for (const OutputArtifact &artifact : page) {
                if (!seen.contains(artifact.id)) {
                    seen.insert(artifact.id);
                    outcome.files.append(artifact);
                }
            }
            // A short page is the last one. With exactly 500 artifacts the first page is full, so
            // a second, empty page is read before the loop ends.
            if (page.size() < kPageSize)
                break;
            if (outcome.files.size() >= kMaxArtifacts) {
                // Trims the overshoot when a page holds more than was asked for.
                outcome.files.resize(kMaxArtifacts);
                break;
            }
            // Bounds the requests even when duplicates keep the list below the limit: the offsets
            // are 0, 500, 1000 and 1500, and 1500 >= 2000 - 500 stops the loop.
            if (offset >= kMaxArtifacts - kPageSize)
                break;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (!self || self->m_loader->handlesFailure(failure, ticket))
            std::rethrow_exception(failure);
        // An ordinary failure is returned as an outcome, not thrown, so applyOutcome still runs.
        // Pages already read are discarded.
        co_return Outcome{{}, true};
    }
    co_return outcome;
}

void DeliverablesModel::applyOutcome(Outcome outcome)
{
    // A failed read empties the list, so files from an earlier load do not stay beside the error
    // text.
    setFiles(outcome.failed ? QList<OutputArtifact>() : std::move(outcome.files));
    setFilesFailed(outcome.failed);
    // Set last: the panel shows its spinner until this is true, so on a first load it does not
    // draw rows before the failure flags are in place.
    setHasLoaded(true);
}

QCoro::Task<void> DeliverablesModel::pollCIM(std::chrono::nanoseconds interval, CancellationToken cancel)
{
    QPointer<DeliverablesModel> self(this);
    // Checked again after each round, so the poll ends by itself once setCim stores a CIM that is
    // finished or absent.
    while (self && !cancel.isCancelled() && self->isCIMBeingWritten()) {
        // The pause comes first, so the first request goes out one interval after the start.
        const bool slept = co_await sleptThrough(self->m_sleep, interval, cancel);
        if (!slept || !self || cancel.isCancelled())
            co_return;

        // Taken after the pause and before the request. A different value afterwards means the
        // loader has moved on, and the answer is dropped.
        const qint64 generation = self->m_loader->generation();
        QString token;
        try {
            token = self->m_loader->requireToken();
        } catch (...) {
            co_return; // no sign-out from a poll without a token
        }
        const std::shared_ptr<APIClient> api = self->m_apiClient;
        const Endpoint endpoint = Endpoint::cimLatest(self->dealId());
        std::optional<CIMEnvelope> envelope;
        std::exception_ptr failure;
        try {
            envelope = co_await api->send<CIMEnvelope>(endpoint, HTTPMethod::get, token, {}, cancel);
        } catch (...) {
            failure = std::current_exception();
        }
        // Tested before the failure is looked at, so a late unauthorized answer cannot end a newer
        // session.
        if (!self || self->m_loader->generation() != generation || cancel.isCancelled())
            co_return;
        if (failure) {
            if (isCancellation(failure, cancel))
                co_return;
            if (isUnauthorized(failure)) {
                if (AuthModel *auth = self->m_loader->auth())
                    auth->sessionExpired();
                co_return;
            }
            continue; // network and server failures are retried at the next interval
        }
        self->setCim(std::move(envelope->cim));
        self->setCimFailed(false);
    }
}

void DeliverablesModel::cancelDeliverablesLoad()
{
    // Comes first, so a load still in flight is already out of date when the state below is
    // cleared.
    m_loader->reset();
    cancelOpen();
    // Cached files belong to the session that ends here; the next open has to download again.
    m_cache.removeAll();
    setCim(std::nullopt);
    setFiles({});
    setHasLoaded(false);
    setCimFailed(false);
    setFilesFailed(false);
    setOpenFailure(std::nullopt);
}

void DeliverablesModel::openDeliverable(const DeliverableRow &row, std::optional<CIMExportFormat> format)
{
    // A set m_openingRowId acts as the lock: one open at a time for the whole model, until
    // finishOpen or cancelOpen clears it.
    if (m_openingRowId || !row.canOpen)
        return;
    std::optional<OpenRequest> request;
    if (row.source.kind == DeliverableRow::Source::Kind::file) {
        if (!row.fileName)
            return;
        // The cache key joins deal and artifact, for example "d1/output/a7". The generation is
        // filled in below, just before the start.
        request = OpenRequest{row.id, Endpoint::outputArtifactDownload(dealId(), row.source.id), *row.fileName,
                              dealId() + QStringLiteral("/output/") + row.source.id, 0};
    } else {
        const QString extension = rawValue(format.value_or(CIMExportFormat::pdf));
        // The empty cache key makes runOpen skip the cache, so a CIM is exported anew for each
        // open.
        request = OpenRequest{row.id, Endpoint::cimExport(dealId(), row.source.id, extension),
                              row.title + QLatin1Char('.') + extension, std::nullopt, 0};
    }
    // Checked again on the final name, since a CIM's name is put together here and did not pass
    // through fileRow's check.
    if (!isOpenableFileName(request->name))
        return;
    setOpenFailure(std::nullopt);
    setOpeningRowId(row.id);
    request->generation = m_openGeneration;
    // Stored before the body runs; started through a copy, since a cached open ends (and
    // clears m_openTask) before start() returns.
    const TaskHandle task = TaskHandle::prepare();
    m_openTask = task;
    task.start([self = QPointer<DeliverablesModel>(this), open = *request](CancellationToken cancel) {
        return runOpen(self, open, std::move(cancel));
    });
}

// Parameters are taken by value, so they live in the coroutine's frame. Each early exit after the
// first check has to reach finishOpen while the model lives, or the model would refuse further
// opens.
QCoro::Task<void> DeliverablesModel::runOpen(QPointer<DeliverablesModel> self, OpenRequest request,
                                             CancellationToken cancel)
{
    if (!self || self->m_openGeneration != request.generation || cancel.isCancelled())
        co_return;
    std::optional<QByteArray> bytes;
    if (request.cacheKey)
        bytes = self->m_cache.cachedFile(*request.cacheKey);
    std::exception_ptr failure;
    // A cached copy skips the token check, the download and the wait.
    if (!bytes) {
        try {
            const QString token = self->m_loader->requireToken();
            const std::shared_ptr<APIClient> api = self->m_apiClient;
            const std::optional<std::chrono::milliseconds> timeout = kDownloadTimeout;
            const std::optional<qint64> limit = kDownloadLimit;
            bytes = co_await api->fetchData(request.endpoint, token, timeout, limit, cancel);
        } catch (...) {
            failure = std::current_exception();
        }
        // This test comes before failOpen, which is a member call and needs a living model.
        if (!self)
            co_return;
        if (failure) {
            self->failOpen(request, failure, cancel);
            co_return;
        }
        if (self->m_openGeneration != request.generation || cancel.isCancelled()) {
            self->finishOpen(request.generation); // dropped: neither cached nor written
            co_return;
        }
        if (request.cacheKey)
            self->m_cache.storeFile(*bytes, *request.cacheKey);
    }
    // Repeated for the cached path, which did not pass the check above; a cancelled open writes no
    // file.
    if (self->m_openGeneration != request.generation || cancel.isCancelled()) {
        self->finishOpen(request.generation);
        co_return;
    }
    QUrl url;
    try {
        url = exportCitedFile(*bytes, request.name, self->m_exportRoot);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        self->failOpen(request, failure, cancel);
        co_return;
    }
    // An empty opener counts as a refusal and gives the same message.
    const bool opened = self->m_opener && self->m_opener(url);
    // The opener is foreign code and may have led to the model's destruction.
    if (!self)
        co_return;
    if (!opened)
        self->setOpenFailure(OpenFailure{request.rowId, kCouldNotOpen});
    self->finishOpen(request.generation);
}

void DeliverablesModel::failOpen(const OpenRequest &request, std::exception_ptr error, const CancellationToken &cancel)
{
    QPointer<DeliverablesModel> self(this);
    // An open that was replaced or cancelled reports nothing; cancelOpen has already cleared its
    // state.
    if (m_openGeneration != request.generation)
        return;
    // A cancelled open ends without a message, since nothing went wrong that the row should show.
    if (isCancellation(error, cancel)) {
        finishOpen(request.generation);
        return;
    }
    if (isUnauthorized(error)) {
        if (AuthModel *auth = m_loader->auth())
            auth->sessionExpired(); // its hook may reset or release this model
        if (self)
            self->finishOpen(request.generation);
        return;
    }
    // The failure carries the row's id, which lets the panel put the message under that row.
    setOpenFailure(OpenFailure{request.rowId, openErrorMessage(error)});
    finishOpen(request.generation);
}

void DeliverablesModel::finishOpen(qint64 generation)
{
    // The generation test keeps an old open from clearing the lock and the task of a newer one.
    if (m_openGeneration != generation)
        return;
    m_openTask = TaskHandle();
    setOpeningRowId(std::nullopt);
}

void DeliverablesModel::cancelOpen()
{
    // Raised before the cancel, so an open that resumes during cancel() already finds itself out
    // of date.
    ++m_openGeneration;
    m_openTask.cancel();
    m_openTask = TaskHandle();
    setOpeningRowId(std::nullopt);
}

// Rethrows the stored exception to pick the text by its type. A status not listed, such as 500,
// leaves the switch and gets the general text, as does an exception of another type.
QString DeliverablesModel::openErrorMessage(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ResponseTooLargeError &) {
        return QStringLiteral("This file is too large to open from here.");
    } catch (const APIError &failure) {
        if (failure.kind() == APIError::Kind::httpError) {
            switch (failure.status()) {
            case 403:
                return QStringLiteral("You don't have access to this file.");
            case 404:
                return QStringLiteral("This file is no longer available.");
            case 410:
                return QStringLiteral("The stored copy of this file has expired.");
            case 503:
                return QStringLiteral("File storage is not answering. Try again in a moment.");
            default:
                break;
            }
        }
    } catch (...) {
    }
    return kCouldNotOpen;
}

void DeliverablesModel::setCim(std::optional<CIMSummary> cim)
{
    // The rows are rebuilt when assignObserved reports a change. While that call runs, rows()
    // still holds the earlier list, so code that reacts to the CIM itself should read cim().
    if (assignObserved(this, m_cim, std::move(cim), &DeliverablesModel::cimChanged))
        rebuildRows();
}

void DeliverablesModel::setFiles(QList<OutputArtifact> files)
{
    if (assignObserved(this, m_files, std::move(files), &DeliverablesModel::filesChanged))
        rebuildRows();
}

void DeliverablesModel::rebuildRows()
{
    // Built from both sources each time, so a new CIM keeps the current files in the list and the
    // other way round.
    assignObserved(this, m_rows, buildRows(m_cim, m_files), &DeliverablesModel::rowsChanged);
}

void DeliverablesModel::setHasLoaded(bool value)
{
    assignObserved(this, m_hasLoaded, value, &DeliverablesModel::hasLoadedChanged);
}

void DeliverablesModel::setCimFailed(bool value)
{
    assignObserved(this, m_cimFailed, value, &DeliverablesModel::cimFailedChanged);
}

void DeliverablesModel::setFilesFailed(bool value)
{
    assignObserved(this, m_filesFailed, value, &DeliverablesModel::filesFailedChanged);
}

void DeliverablesModel::setOpeningRowId(std::optional<QString> id)
{
    assignObserved(this, m_openingRowId, std::move(id), &DeliverablesModel::openingRowIdChanged);
}

void DeliverablesModel::setOpenFailure(std::optional<OpenFailure> failure)
{
    // Every write notifies: the same failure again is news to the row.
    m_openFailure = std::move(failure);
    Q_EMIT openFailureChanged();
}

} // namespace mvk
