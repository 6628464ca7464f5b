/*
 * Takes a selection of citations from an index to something to show, and opens the cited file on
 * request. showSelection and showCitation lead to activateCitation, which starts resolveAndLoad;
 * that coroutine resolves the citation, gets the bytes from the cache or the service and ends in a
 * PDF, a plain document or a failure. openInDefaultApp starts runOpen, which shares the cache and
 * exports the file for the opener. Both coroutines carry the value m_generation had when they
 * started: cancelWork raises it, so after a wait they can tell that newer work has replaced them.
 */
#include "MarviskMac/Citations/CitedPageModel.h"

#include "MarviskMac/Citations/CitedFileExport.h"
#include "MarviskMac/Citations/CitedPageContent.h"
#include "MarviskMac/Shell/LoadErrors.h"
#include "MarviskMac/Shell/ObservedValue.h"

#include <QLoggingCategory>
#include <QPointer>

namespace mvk {

Q_LOGGING_CATEGORY(lcCitedPage, "ai.marvisk.mac.citedpage")

namespace {

QString withPDFExtension(const QString &name)
{
    // "report" becomes "report.pdf", while "Report.PDF" stays as it is.
    return pathExtension(name).toLower() == u"pdf" ? name : name + QStringLiteral(".pdf");
}

QString cacheKey(const QString &dealId, const QString &fileId)
{
    // Both ids go in, so the same file id under two deals gives two entries.
    return dealId + u'/' + fileId;
}

} // namespace

QString citedPageLabel(std::optional<qint64> page, bool pageUnknown, bool lineageUnavailable)
{
    // A page of 0, or one flagged as unknown, counts as absent, and only then does the lineage
    // choose the wording. Page 7 without the unknown flag gives "Page 7" whatever
    // lineageUnavailable says.
    if (!page || *page < 1 || pageUnknown)
        return lineageUnavailable ? QStringLiteral("No page lineage") : QStringLiteral("Page not known");
    return QStringLiteral("Page ") + QString::number(*page);
}

CitedPageModel::CitedPageModel(std::shared_ptr<CitedPageService> service, std::function<void()> onUnauthorized,
                               Opener opener, QString exportRoot, qint64 cacheFileByteLimit, QObject *parent)
    : CitedPageModelBase(parent), m_service(std::move(service)), m_onUnauthorized(std::move(onUnauthorized)),
      m_opener(std::move(opener)), m_cache(cacheFileByteLimit), m_exportRoot(std::move(exportRoot))
{
}

CitedPageModel::~CitedPageModel()
{
    // A coroutine that resumes later finds its QPointer to the model null and ends without
    // touching it.
    m_task.cancel();
    m_openTask.cancel();
}

// ---- observed values ----

void CitedPageModel::setState(CitedPageState state)
{
    // Both derived values are read before the write and compared after it, so their signals go out
    // only on a real change: going from resolving to loadingFile sends neither.
    const bool showed = showsPage();
    const std::optional<QString> label = resolvedPageLabel();
    m_state = std::move(state);
    Q_EMIT stateChanged(); // on every write
    if (showed != showsPage())
        Q_EMIT showsPageChanged();
    if (label != resolvedPageLabel())
        Q_EMIT resolvedPageLabelChanged();
}

void CitedPageModel::setSelection(std::optional<SourceSelection> selection)
{
    assignObserved<CitedPageModelBase>(this, m_selection, std::move(selection), &CitedPageModelBase::selectionChanged);
}

void CitedPageModel::setActiveIndex(std::optional<int> index)
{
    assignObserved<CitedPageModelBase>(this, m_activeIndex, index, &CitedPageModelBase::activeIndexChanged);
}

void CitedPageModel::setOpenError(std::optional<QString> error)
{
    assignObserved(this, m_openError, std::move(error), &CitedPageModel::openErrorChanged);
}

void CitedPageModel::setOpening(bool opening)
{
    assignObserved(this, m_isOpening, opening, &CitedPageModel::isOpeningChanged);
}

bool CitedPageModel::showsPage() const
{
    return m_state.kind() == CitedPageState::Kind::pdf || m_state.kind() == CitedPageState::Kind::document;
}

std::optional<QString> CitedPageModel::resolvedPageLabel() const
{
    // The label follows the page shown, not the one cited: page 12 cited in a 10-page file reads
    // "Page 10".
    if (const CitedPDF *pdf = m_state.pdf())
        return citedPageLabel(pdf->pageKnown ? std::optional<qint64>(pdf->pageNumber) : std::nullopt, false,
                              pdf->lineageUnavailable);
    if (const CitedDocument *document = m_state.document())
        return document->sheetName ? document->sheetName : document->pageLabel;
    return std::nullopt;
}

QWidget *CitedPageModel::createContentView(QWidget *parent)
{
    return new CitedPageContent(this, parent);
}

std::optional<AgentRuntimeCitation> CitedPageModel::activeCitation() const
{
    if (!m_selection || !m_activeIndex || *m_activeIndex < 0 || *m_activeIndex >= m_selection->citations.size())
        return std::nullopt;
    return m_selection->citations.at(*m_activeIndex);
}

// ---- selection and activation ----

void CitedPageModel::cancelWork()
{
    // Cancelling alone may come too late for work that has just finished; the new generation makes
    // its result stale in any case.
    ++m_generation;
    m_task.cancel();
    m_openTask.cancel();
    // Reset here because a stale runOpen returns without touching the flag.
    setOpening(false);
}

void CitedPageModel::showSelection(const SourceSelection &selection, const QString &dealId)
{
    // The selection and the deal must be in place before activateCitation, which checks the index
    // against the one and needs the other to start a load.
    setSelection(selection);
    m_dealId = dealId;
    std::optional<int> first;
    // If the first citation is unresolvable and the next two are resolvable, index 1 is activated;
    // with none resolvable, first stays empty and the state becomes idle.
    for (int i = 0; i < selection.citations.size(); ++i) {
        if (isResolvableCitation(selection.citations.at(i))) {
            first = i;
            break;
        }
    }
    activateCitation(first);
}

void CitedPageModel::showCitation(int index)
{
    if (!m_selection || index < 0 || index >= m_selection->citations.size() || m_activeIndex == index)
        return;
    if (isResolvableCitation(m_selection->citations.at(index)))
        activateCitation(index);
}

void CitedPageModel::activateCitation(std::optional<int> index)
{
    cancelWork();
    setOpenError(std::nullopt);
    // No open can start until resolveAndLoad has confirmed the new citation's file.
    m_verifiedFileId.reset();
    // An index outside the selection counts as none (the invariant of activeIndex).
    if (index && (!m_selection || *index < 0 || *index >= m_selection->citations.size()))
        index.reset();
    setActiveIndex(index);
    if (index && m_dealId) {
        if (auto request = resolveRequest(m_selection->citations.at(*index))) {
            setState(CitedPageState::resolving());
            m_task = TaskHandle::prepare();
            // The generation is taken after cancelWork has raised it. resolveAndLoad receives its
            // arguments by value, so its frame owns them once this lambda has returned.
            m_task.start([self = QPointer(this), service = m_service, request = std::move(*request),
                          dealId = *m_dealId, generation = m_generation](CancellationToken cancel) {
                return resolveAndLoad(self, service, request, dealId, generation, std::move(cancel));
            });
            return;
        }
    }
    setState(CitedPageState::idle());
}

void CitedPageModel::clearSelection()
{
    cancelWork();
    setSelection(std::nullopt);
    setActiveIndex(std::nullopt);
    m_dealId.reset();
    setState(CitedPageState::idle());
    setOpenError(std::nullopt);
}

// ---- the load ----

void CitedPageModel::loadFailed(const std::exception_ptr &error, qint64 generation, const CancellationToken &cancel)
{
    // Stale or cancelled loads report nothing, since the state may already belong to another
    // citation.
    if (generation != m_generation || cancel.isCancelled() || isCancellation(error, cancel))
        return;
    if (isUnauthorized(error)) {
        // The end of the session that follows clears the model.
        if (m_onUnauthorized)
            m_onUnauthorized();
        return;
    }

    setState(CitedPageState::failed(classifyFailure(error)));
}

QCoro::Task<void> CitedPageModel::resolveAndLoad(QPointer<CitedPageModel> self,
                                                 std::shared_ptr<CitedPageService> service,
                                                 CitationResolveRequest request, QString dealId, qint64 generation,
                                                 CancellationToken cancel)
{
    std::exception_ptr failure;
    // After each wait: whether this load still stands; a failure is shown here.
    const auto carriesOn = [&] {
        if (!self)
            return false;
        if (failure) {
            self->loadFailed(failure, generation, cancel);
            return false;
        }
        // A result that did arrive is dropped too if another citation was activated meanwhile.
        return self->m_generation == generation && !cancel.isCancelled();
    };

    CitationTarget target;
    try {
        target = co_await service->resolve(request, dealId, cancel);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!carriesOn())
        co_return;

    const QString fileId = target.documentId ? target.documentId->trimmed() : QString();
    if (fileId.isEmpty()) {
        self->setState(CitedPageState::failed(CitedPageFailure::notAvailable));
        co_return;
    }
    // openInDefaultApp requires this id, which is set only here, after the service has resolved
    // the citation.
    self->m_verifiedFileId = fileId;

    // Still the citation this load is for, as a change of the active index comes after cancelWork
    // has raised the generation.
    const std::optional<AgentRuntimeCitation> citation = self->activeCitation();
    const QString name = target.fileName ? *target.fileName
                         : citation && citation->fileName ? *citation->fileName
                                                          : QStringLiteral("Source");
    if (!isPDFFile(target.mimeType, name)) {
        // Not fetched to be shown: only an open fetches it.
        const QString sheet = target.sheetName ? target.sheetName->trimmed() : QString();
        CitedDocument document;
        document.documentId = fileId;
        document.fileName = name;
        if (!sheet.isEmpty())
            document.sheetName = sheet;
        self->setState(CitedPageState::document(std::move(document)));
        co_return;
    }

    const QString key = cacheKey(dealId, fileId);
    // A hit skips the loadingFile state and goes from resolving straight to the result.
    std::optional<QByteArray> bytes = self->m_cache.cachedFile(key);
    if (!bytes) {
        self->setState(CitedPageState::loadingFile());
        try {
            bytes = co_await service->fetchFile(dealId, fileId, cancel);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!carriesOn())
            co_return;
        // The local copy is used from here on, so the rest does not depend on what the cache
        // keeps.
        self->m_cache.storeFile(*bytes, key);
    }

    const QString targetExcerpt = target.excerpt ? target.excerpt->trimmed() : QString();
    // The excerpt the service returned wins unless it is blank; then the one from the request is
    // looked for.
    const std::optional<QString> excerpt = !targetExcerpt.isEmpty() ? std::optional(targetExcerpt) : request.excerpt;
    if (std::optional<CitedPDF> pdf = markPassage(*bytes, target, name, excerpt)) {
        self->setState(CitedPageState::pdf(std::move(*pdf)));
        co_return;
    }
    // The bytes could not be opened as a PDF. They are kept in the document so that an open in the
    // default app needs no second fetch.
    CitedDocument document;
    document.documentId = fileId;
    document.fileName = withPDFExtension(name);
    document.isPDFThatFailedToOpen = true;
    document.pageLabel = citedPageLabel(target.page, target.pageUnknown == true, target.pageLineageUnavailable == true);
    document.data = *bytes;
    self->setState(CitedPageState::document(std::move(document)));
}

// ---- opening ----

bool CitedPageModel::canOpenInDefaultApp() const
{
    if (m_state.pdf())
        return true;
    if (const CitedDocument *document = m_state.document())
        return isOpenableFileName(document->fileName);
    return false;
}

void CitedPageModel::openInDefaultApp()
{
    if (m_isOpening || !m_dealId || !m_verifiedFileId)
        return;
    QString name;
    std::optional<QByteArray> bytes;
    if (const CitedPDF *pdf = m_state.pdf()) {
        name = withPDFExtension(pdf->fileName);
        bytes = pdf->data;
    } else if (const CitedDocument *document = m_state.document()) {
        name = document->fileName;
        // Left unset by resolveAndLoad for a file that is not a PDF; runOpen then looks in the
        // cache and after that asks the service.
        bytes = document->data;
    } else {
        return;
    }
    // Checked before anything is fetched or exported.
    if (!isOpenableFileName(name)) {
        setOpenError(kRefusedKindMessage);
        return;
    }
    setOpenError(std::nullopt);
    setOpening(true);
    // Stored before it starts: an open from bytes at hand ends without suspending.
    m_openTask = TaskHandle::prepare();
    m_openTask.start([self = QPointer(this), service = m_service, dealId = *m_dealId, fileId = *m_verifiedFileId,
                      name, bytes = std::move(bytes), generation = m_generation](CancellationToken cancel) {
        return runOpen(self, service, dealId, fileId, name, bytes, generation, std::move(cancel));
    });
}

void CitedPageModel::openFailed(const std::exception_ptr &error, qint64 generation, const CancellationToken &cancel)
{
    if (generation != m_generation)
        return;
    // A cancelled open ends without a message, but the flag below still drops.
    if (!isCancellation(error, cancel)) {
        if (isUnauthorized(error)) {
            if (m_onUnauthorized)
                m_onUnauthorized();
        } else {
            setOpenError(citedFailureMessage(classifyFailure(error)));
        }
    }
    // Tested again because m_onUnauthorized may have led to the model being cleared, and the flag
    // of a later open is not this one's to reset.
    if (generation == m_generation)
        setOpening(false);
}

QCoro::Task<void> CitedPageModel::runOpen(QPointer<CitedPageModel> self, std::shared_ptr<CitedPageService> service,
                                          QString dealId, QString fileId, QString name,
                                          std::optional<QByteArray> bytes, qint64 generation,
                                          CancellationToken cancel)
{
    if (!self || self->m_generation != generation || cancel.isCancelled())
        co_return;
    const QString key = cacheKey(dealId, fileId);
    if (!bytes)
        bytes = self->m_cache.cachedFile(key);
    if (!bytes) {
        std::exception_ptr failure;
        try {
            bytes = co_await service->fetchFile(dealId, fileId, cancel);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        if (failure) {
            self->openFailed(failure, generation, cancel);
            co_return;
        }
        // cancelWork has already reset the flag, which may now belong to a newer open.
        if (self->m_generation != generation)
            co_return;
        // Cancelled under the same generation, so the flag has to be reset here.
        if (cancel.isCancelled()) {
            self->setOpening(false);
            co_return;
        }
        self->m_cache.storeFile(*bytes, key);
    }

    try {
        const QUrl url = exportCitedFile(*bytes, name, self->m_exportRoot);
        // The desktop may refuse the hand-over; that is a failed open too.
        if (self->m_opener && !self->m_opener(url))
            self->setOpenError(citedFailureMessage(CitedPageFailure::other));
    } catch (...) {
        qCWarning(lcCitedPage) << "the cited file could not be exported";
        if (self)
            self->openFailed(std::current_exception(), generation, cancel);
        co_return;
    }
    if (self && self->m_generation == generation)
        self->setOpening(false);
}

void CitedPageModel::removeExports()
{
    // Goes first, so that an open still waiting for its file is cancelled and does not export it
    // after the removal.
    clearSelection();
    m_cache.removeAll();
    // A failure here is only logged; the selection and the cache are cleared regardless.
    if (!removeCitedExports(m_exportRoot))
        qCWarning(lcCitedPage) << "some exported files could not be removed";
}

} // namespace mvk
