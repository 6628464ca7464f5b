/*
 * Ties the application's models together: it builds them, runs the session from restore to
 * teardown, and carries out deal switches, history moves, palette choices, imports and refreshes.
 * Per-deal models live in a table of rows keyed by deal id; perDealModel fills it on demand, while
 * existingPerDealModel only looks, so checks and refreshes do not create models. Entry points that
 * change place call recordNavigation first, because it reads the selection and conversation still
 * on screen, and only then visit or move the history and show the deal. Coroutines that touch
 * members after a co_await hold a QPointer to this object and stop when it has gone.
 */
#include "MarviskMac/Shell/MacAppModel.h"

#include "MarviskMac/Shell/DocumentsModelBase.h"

#include "MarviskKit/Transport/NetworkSession.h"
#include "MarviskMac/Shell/AuthModel.h"
#include "MarviskMac/Shell/CitedPageModelBase.h"
#include "MarviskMac/Shell/ConversationListModelBase.h"
#include "MarviskMac/Shell/ConversationModelBase.h"
#include "MarviskMac/Shell/DealsModel.h"
#include "MarviskMac/Shell/NavigationHistory.h"
#include "MarviskMac/Shell/ObservedValue.h"
#include "MarviskMac/Shell/PaletteModel.h"
#include "MarviskMac/Shell/PanelModel.h"
#include "MarviskMac/Shell/PerDealModel.h"
#include "MarviskMac/Shell/TurnRecords.h"
#include "MarviskMac/Shell/UserDefaults.h"

#include <QDesktopServices>
#include <QLoggingCategory>
#include <QPointer>
#include <QSet>

#include <utility>

namespace mvk {

Q_LOGGING_CATEGORY(lcAppModel, "ai.marvisk.mac.appmodel")

namespace {
// Decides whether a refresh step applies to a model that exists. A panel whose first load failed
// has an error message but no loaded data: hasLoadedOrErrorMessage lets Refresh try it again,
// while hasLoaded passes it over.
bool refreshConditionHolds(RefreshCondition condition, const PerDealModel &model)
{
    switch (condition) {
    case RefreshCondition::always:
        return true;
    case RefreshCondition::hasLoaded:
        return model.hasLoaded();
    case RefreshCondition::hasLoadedOrErrorMessage:
        return model.hasLoaded() || model.hasErrorMessage();
    case RefreshCondition::stateIsNotNotLoaded:
        return !model.isNotLoaded();
    }
    // Reached only by a value outside the listed enumerators; such a step is skipped.
    return false;
}
} // namespace

// The raw model pointers are children of this object, so Qt's parent ownership deletes them. The
// order of creation matters: DealsModel is handed m_auth, so the sign-in model has to exist before
// it.
MacAppModel::MacAppModel(MacAppEnvironment environment, std::shared_ptr<APIClient> apiClient,
                         std::shared_ptr<AuthService> authService, std::shared_ptr<SSEClient> sseClient,
                         std::shared_ptr<UserDefaults> defaults, FileOpener fileOpener, QObject *parent)
    : QObject(parent), m_environment(std::move(environment)), m_apiClient(std::move(apiClient)),
      m_authService(std::move(authService)), m_sseClient(std::move(sseClient)), m_defaults(std::move(defaults)),
      m_fileOpener(std::move(fileOpener))
{
    m_panel = new PanelModel(this);
    m_palette = new PaletteModel(this);
    m_navigation = new NavigationHistory(this);
    if (!m_fileOpener)
        m_fileOpener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };

    // A stored width of zero or less is ignored and m_readingPaneWidth stays empty, which stands
    // for the pane's default.
    const double width = m_defaults->doubleValue(kReadingPaneWidthKey);
    if (width > 0)
        m_readingPaneWidth = width;

    // The pending-turn store (server = the environment's raw value, these defaults) is made
    // by the App layer's registry with the conversation row (setTurnRecords).
    m_auth = new AuthModel(m_authService, this);
    m_deals = new DealsModel(m_apiClient, m_auth, this);
    // The cited-page model comes from the App layer (installCitedPageModel, called with the
    // per-deal registration), since the shell includes no area.

    QPointer<MacAppModel> self(this);
    // The callback reads m_citedPage when it fires, not when it is set, so a cited-page model
    // installed or replaced later is picked up without registering again. The QPointer turns the
    // callback into a no-op once this object is being destroyed.
    m_panel->onSourceOpened = [self](const SourceSelection &selection) {
        if (!self || !self->m_citedPage)
            return;
        const auto deal = self->m_deals->selectedDeal();
        if (!deal)
            return;
        self->m_citedPage->showSelection(selection, deal->id);
    };
    m_panel->onSourceDismissed = [self] {
        if (self && self->m_citedPage)
            self->m_citedPage->clearSelection();
    };
    // Teardown is driven from the sign-in model: endSession runs inside this callback, possibly
    // with the code that noticed the expiry still on the stack.
    m_auth->setOnSessionEnded([self] {
        if (self)
            self->endSession();
    });
}

MacAppModel::~MacAppModel() = default;

// Passing null removes the current model. The old one is deleted at once, not through deleteLater,
// so no caller may still be running inside it.
void MacAppModel::setCitedPageModel(CitedPageModelBase *model)
{
    // Without this check, setting the installed model again would delete the very object about to
    // be kept.
    if (model == m_citedPage)
        return;
    delete m_citedPage;
    m_citedPage = model;
    if (m_citedPage)
        m_citedPage->setParent(this);
}

// ---- observed view state ----

void MacAppModel::setFileImporterPresented(bool presented)
{
    assignObserved(this, m_isFileImporterPresented, presented, &MacAppModel::isFileImporterPresentedChanged);
}

void MacAppModel::setSidebarVisible(bool visible)
{
    assignObserved(this, m_isSidebarVisible, visible, &MacAppModel::isSidebarVisibleChanged);
}

void MacAppModel::setReadingPaneWidth(std::optional<double> width)
{
    assignObserved(this, m_readingPaneWidth, width, &MacAppModel::readingPaneWidthChanged);
}

// Keeps the first occurrence of each id and signals only when membership changes. With [a, b]
// stored, passing [b, a, b] stores [b, a] and emits nothing, since both hold the same set; passing
// [a] emits.
void MacAppModel::setExpandedDealIDs(const QStringList &ids)
{
    QStringList unique;
    QSet<QString> seen;
    for (const QString &id : ids) {
        if (!seen.contains(id)) {
            seen.insert(id);
            unique.append(id);
        }
    }
    const QSet<QString> current(m_expandedDealIDs.cbegin(), m_expandedDealIDs.cend());
    const bool changed = seen != current;
    m_expandedDealIDs = unique;
    if (changed)
        Q_EMIT expandedDealIDsChanged();
}

void MacAppModel::insertExpanded(const QString &dealId)
{
    // An in-place insert tells observers every time, as the set's own mutation does.
    if (!m_expandedDealIDs.contains(dealId))
        m_expandedDealIDs.append(dealId);
    Q_EMIT expandedDealIDsChanged();
}

// Signals even when the id was not in the list, matching insertExpanded.
void MacAppModel::removeExpanded(const QString &dealId)
{
    m_expandedDealIDs.removeAll(dealId);
    Q_EMIT expandedDealIDsChanged();
}

void MacAppModel::toggleExpanded(const QString &dealId)
{
    if (isExpanded(dealId))
        removeExpanded(dealId);
    else
        insertExpanded(dealId);
}

// ---- session lifecycle ----

QCoro::Task<void> MacAppModel::start()
{
    if (m_hasStarted)
        co_return;
    // Set before the first suspension, so a second call made while the restore is still running
    // returns at once.
    m_hasStarted = true;
    QPointer<MacAppModel> self(this);
    co_await m_auth->restoreSession();
    if (!self)
        co_return;
    if (m_auth->isSignedIn())
        co_await beginSession();
}

QCoro::Task<void> MacAppModel::beginSession()
{
    QPointer<MacAppModel> self(this);
    // The remembered deal is a fallback: a selection that already exists wins over the stored one.
    if (!m_deals->selectedDealID()) {
        if (const auto last = m_defaults->string(kLastDealKey))
            m_deals->setSelectedDealID(*last);
    }
    co_await m_deals->loadDeals();
    if (!self)
        co_return;
    // The selection is read again after the load, so the deal that gets unfolded and stored is the
    // one selected now, not the one from before the wait.
    if (const auto selected = m_deals->selectedDealID()) {
        insertExpanded(*selected);
        m_defaults->setValue(kLastDealKey, *selected, UserDefaults::Write::durable);
    }
    co_await m_auth->refreshCurrentUser();
}

// Runs synchronously to its end, in a fixed order: models are reset while still in the table, then
// taken out of it, then the shared state is cleared. Removing kLastDealKey keeps the next
// beginSession from selecting the ended session's deal.
void MacAppModel::endSession()
{
    qCInfo(lcAppModel) << "session ended: resetting per-deal models";
    // 1–14: every per-deal model drops its work and data, panels first.
    for (PerDealRow r : kSessionEndResetOrder) {
        // Walk a copy: a view redrawing on a reset's signals may add models to this row
        // (they are released with the rest below).
        const QStringList ids = row(r).order;
        for (const QString &id : ids) {
            if (PerDealModel *model = existingPerDealModel(r, id))
                model->resetForSessionEnd();
        }
    }
    // 15: the deals list and the selection.
    m_deals->resetDeals();
    // 16: release the per-deal models, row by row in declaration order. They go later, so a
    // caller still on the stack (a model whose load met the 401) is not destroyed under it.
    for (PerDealRow r : kReleaseOrder) {
        Row &entry = row(r);
        // The row is emptied before its models are scheduled for deletion. From here lookups
        // return null, although the objects stay alive until control returns to the event loop.
        const QStringList ids = std::exchange(entry.order, {});
        const QHash<QString, PerDealModel *> models = std::exchange(entry.models, {});
        for (const QString &id : ids) {
            if (PerDealModel *model = models.value(id))
                model->deleteLater();
        }
    }
    // 17–19.
    setExpandedDealIDs({});
    m_navigation->clear();
    m_panel->closePanel();
    // 20: the cited page's selection, file cache and this run's exported files.
    if (m_citedPage)
        m_citedPage->removeExports();
    // 21: every pending and abandoned turn record.
    if (m_turnRecords)
        m_turnRecords->clearAllTurnRecords();
    // 22.
    m_palette->dismissPalette();
    // 23.
    m_defaults->remove(kLastDealKey, UserDefaults::Write::durable);
    // 24.
    clearURLCache();
}

// ---- the per-deal table ----

void MacAppModel::setPerDealFactory(PerDealRow r, PerDealFactory factory)
{
    // Affects only models created later; deals that already have a model in this row keep it.
    row(r).factory = std::move(factory);
}

bool MacAppModel::hasPerDealFactory(PerDealRow r) const
{
    return bool(row(r).factory);
}

// Returns the deal's model or creates it through the row's factory. The model enters the table
// only after the factory returns, so a factory cannot find its own model by looking it up here.
// The reference to the row stays valid if the factory fills other rows, as m_rows is a fixed
// array.
PerDealModel *MacAppModel::perDealModel(PerDealRow r, const QString &dealId)
{
    Row &entry = row(r);
    if (PerDealModel *existing = entry.models.value(dealId))
        return existing;
    if (!entry.factory)
        return nullptr;
    PerDealModel *model = entry.factory(*this, dealId);
    // A null result is not stored, so the next request calls the factory again.
    if (!model)
        return nullptr;
    if (!model->parent())
        model->setParent(this);
    // The hash and the order list must change together: endSession and perDealModels walk the
    // order and look each id up in the hash.
    entry.models.insert(dealId, model);
    entry.order.append(dealId);
    return model;
}

PerDealModel *MacAppModel::existingPerDealModel(PerDealRow r, const QString &dealId) const
{
    return row(r).models.value(dealId);
}

PerDealModel *MacAppModel::selectedDealModel(PerDealRow r)
{
    const auto deal = m_deals->selectedDeal();
    if (!deal)
        return nullptr;
    return perDealModel(r, deal->id);
}

QList<PerDealModel *> MacAppModel::perDealModels(PerDealRow r) const
{
    const Row &entry = row(r);
    QList<PerDealModel *> models;
    for (const QString &id : entry.order)
        models.append(entry.models.value(id));
    return models;
}

// Null when the row has no factory, the factory made nothing, or the model is of another type.
ConversationModelBase *MacAppModel::conversationModel(const QString &dealId)
{
    return qobject_cast<ConversationModelBase *>(perDealModel(PerDealRow::conversations, dealId));
}

ConversationListModelBase *MacAppModel::conversationListModel(const QString &dealId)
{
    return qobject_cast<ConversationListModelBase *>(perDealModel(PerDealRow::conversationLists, dealId));
}

// ---- deal selection and navigation ----

void MacAppModel::showDeal(const QString &dealId)
{
    // Unfolds the deal even if it is already selected. In that case the early return below leaves
    // the panel open and the stored key untouched. History is left to the callers.
    insertExpanded(dealId);
    if (m_deals->selectedDealID() == dealId)
        return;
    m_deals->setSelectedDealID(dealId);
    m_defaults->setValue(kLastDealKey, dealId, UserDefaults::Write::durable);
    m_panel->closePanel();
}

void MacAppModel::selectAnotherDeal(const QString &dealId)
{
    recordNavigation();
    showDeal(dealId);
    m_navigation->visit(navigationEntry(dealId));
}

// Describes where a deal stands now. Without a conversation model the entry names just the deal;
// with session s1 it is {deal, s1, false}; with history loaded and no session it is {deal, none,
// true}, a new conversation.
NavigationEntry MacAppModel::navigationEntry(const QString &dealId) const
{
    const auto *conversation = qobject_cast<ConversationModelBase *>(existingPerDealModel(PerDealRow::conversations, dealId));
    if (!conversation)
        return {dealId, std::nullopt, false};
    const auto session = conversation->sessionId();
    return {dealId, session, conversation->hasLoadedHistory() && !session};
}

// Brings the current history entry up to date before leaving it. For example, newConversation
// visits {d1, none, true}; once the first turn has given the conversation session s7, the next
// call attaches s7, so going back reopens s7 and not an empty conversation.
void MacAppModel::recordNavigation()
{
    const auto selected = m_deals->selectedDealID();
    if (!selected)
        return;
    const auto *conversation =
        qobject_cast<ConversationModelBase *>(existingPerDealModel(PerDealRow::conversations, *selected));
    const std::optional<QString> session = conversation ? conversation->sessionId() : std::nullopt;
    if (const auto current = m_navigation->currentEntry()) {
        // An entry for another deal, or one that already has a session, is left alone; otherwise
        // the present state would overwrite a different place.
        if (current->dealId != *selected || current->sessionId)
            return;
        if (session)
            m_navigation->attachSession(*session);
        else if (conversation && conversation->hasLoadedHistory())
            m_navigation->markNewConversation();
        return;
    }
    // With no history yet, the starting place becomes the first entry, but only once its history
    // has loaded and it is known whether it has a session.
    if (conversation && conversation->hasLoadedHistory())
        m_navigation->visit(navigationEntry(*selected));
}

void MacAppModel::openNewConversation(const QString &dealId)
{
    insertExpanded(dealId);
    if (ConversationModelBase *conversation = conversationModel(dealId)) {
        conversation->startNewConversation();
        conversation->requestComposerFocus();
    }
}

void MacAppModel::newConversation()
{
    const auto deal = m_deals->selectedDeal();
    if (!deal)
        return;
    recordNavigation();
    const auto *conversation =
        qobject_cast<ConversationModelBase *>(existingPerDealModel(PerDealRow::conversations, deal->id));
    // No entry is added while a turn is being sent, because a sending conversation stays on its
    // own session.
    if (!(conversation && conversation->isSending()))
        m_navigation->visit(NavigationEntry{deal->id, std::nullopt, true});
    openNewConversation(deal->id);
}

// The ids are taken by value so the coroutine frame owns them; references could dangle once it
// suspends.
QCoro::Task<void> MacAppModel::showConversation(QString dealId, QString sessionId)
{
    recordNavigation();
    const auto *existing = qobject_cast<ConversationModelBase *>(existingPerDealModel(PerDealRow::conversations, dealId));
    // A conversation that is sending stays on its own session: record that one.
    const std::optional<QString> recorded =
        (existing && existing->isSending()) ? existing->sessionId() : std::optional<QString>(sessionId);
    m_navigation->visit(NavigationEntry{dealId, recorded, false});
    showDeal(dealId);
    if (ConversationModelBase *conversation = conversationModel(dealId))
        co_await conversation->openConversation(sessionId);
}

// The deal must still be listed, and a sending conversation can't be moved off its session. While
// s1 is sending, an entry for s1 is allowed, but one for s2 or without a session is refused.
bool MacAppModel::canNavigate(const NavigationEntry &entry) const
{
    const QList<Deal> &listed = m_deals->deals();
    const bool isListed =
        std::any_of(listed.cbegin(), listed.cend(), [&](const Deal &deal) { return deal.id == entry.dealId; });
    if (!isListed)
        return false;
    const auto *conversation =
        qobject_cast<ConversationModelBase *>(existingPerDealModel(PerDealRow::conversations, entry.dealId));
    if (!conversation || !conversation->isSending())
        return true;
    return entry.sessionId == conversation->sessionId();
}

QCoro::Task<void> MacAppModel::navigate(bool back)
{
    recordNavigation();
    // The target is examined before the history moves, so a refused step leaves the current
    // position as it was.
    const auto target = back ? m_navigation->backTarget() : m_navigation->forwardTarget();
    if (!target || !canNavigate(*target))
        co_return;
    const auto entry = back ? m_navigation->goBack() : m_navigation->goForward();
    if (!entry)
        co_return;
    co_await showEntry(*entry);
}

QCoro::Task<void> MacAppModel::navigateBack()
{
    return navigate(true);
}

QCoro::Task<void> MacAppModel::navigateForward()
{
    return navigate(false);
}

QCoro::Task<void> MacAppModel::showEntry(NavigationEntry entry)
{
    showDeal(entry.dealId);
    if (entry.sessionId) {
        if (ConversationModelBase *conversation = conversationModel(entry.dealId))
            co_await conversation->openConversation(*entry.sessionId);
        co_return;
    }
    // An entry with neither a session nor the new-conversation flag only shows the deal and leaves
    // its conversation as it is.
    if (!entry.isNewConversation)
        co_return;
    const auto *existing =
        qobject_cast<ConversationModelBase *>(existingPerDealModel(PerDealRow::conversations, entry.dealId));
    if (existing && existing->isSending())
        co_return;
    openNewConversation(entry.dealId);
}

// The item is a by-value copy in the coroutine frame, so the pointers std::get_if returns into it
// stay valid across the co_await.
QCoro::Task<void> MacAppModel::performPaletteItem(PaletteItem item)
{
    m_palette->dismissPalette();
    if (const auto *deal = std::get_if<PaletteItem::OpenDeal>(&item.kind)) {
        const auto selected = m_deals->selectedDealID();
        // Choosing the deal already selected only unfolds it and adds no history entry.
        if (!selected || *selected != deal->id)
            selectAnotherDeal(deal->id);
        else
            showDeal(deal->id);
    } else if (const auto *panel = std::get_if<PaletteItem::ShowPanel>(&item.kind)) {
        m_panel->openPanel(panel->panel);
    } else if (std::holds_alternative<PaletteItem::NewConversation>(item.kind)) {
        newConversation();
    } else if (std::holds_alternative<PaletteItem::AddDocuments>(item.kind)) {
        addDocuments();
    } else if (const auto *conversation = std::get_if<PaletteItem::OpenConversation>(&item.kind)) {
        co_await showConversation(conversation->dealId, conversation->sessionId);
    }
}

void MacAppModel::addDocuments()
{
    if (m_deals->selectedDeal())
        setFileImporterPresented(true);
}

// Does nothing unless the user is signed in, a deal is selected and there are files. The documents
// model is created here if the panel has never been opened.
void MacAppModel::importFiles(const QList<QUrl> &files)
{
    const auto deal = m_deals->selectedDeal();
    if (!m_auth->isSignedIn() || !deal || files.isEmpty())
        return;
    // Without a documents model nothing can take the files: open nothing either.
    auto *documents = perDealModelAs<DocumentsModelBase>(PerDealRow::documents, deal->id);
    if (!documents)
        return;
    documents->enqueueUploads(files);
    m_panel->openPanel(PanelView::documents);
}

void MacAppModel::openPalette()
{
    if (!m_auth->isSignedIn())
        return;
    // Gathers conversations only from list models that already exist; a deal whose list was never
    // created contributes none, and opening the palette starts no load here.
    QHash<QString, QList<Conversation>> conversationsByDeal;
    const Row &lists = row(PerDealRow::conversationLists);
    for (const QString &id : lists.order) {
        if (const auto *list = qobject_cast<ConversationListModelBase *>(lists.models.value(id)))
            conversationsByDeal.insert(id, list->conversations());
    }
    m_palette->presentPalette(buildPaletteItems(m_deals->deals(), m_deals->selectedDealID(), conversationsByDeal));
}

// ---- Refresh ----

QCoro::Task<void> MacAppModel::refreshLoadedPanels()
{
    if (!m_auth->isSignedIn())
        co_return;
    QPointer<MacAppModel> self(this);
    co_await m_deals->loadDeals();
    if (!self)
        co_return;

    // Iterates over a copy, because the user can fold or unfold deals while a list refresh is
    // awaited.
    const QStringList expanded = m_expandedDealIDs;
    for (const QString &dealId : expanded) {
        if (PerDealModel *list = existingPerDealModel(PerDealRow::conversationLists, dealId)) {
            co_await list->refresh();
            if (!self)
                co_return;
        }
    }

    const auto selected = m_deals->selectedDealID();
    if (!selected)
        co_return;
    // The deal id is fixed for the remaining steps, so selecting another deal midway does not
    // split the refresh between two deals.
    const QString dealId = *selected;
    for (const RefreshStep &step : kRefreshOrder) {
        // Looked up afresh at each step: a session that ended meanwhile leaves none.
        PerDealModel *model = existingPerDealModel(step.row, dealId);
        if (!model || !refreshConditionHolds(step.condition, *model))
            continue;
        co_await model->refresh();
        if (!self)
            co_return;
    }
}

QCoro::Task<void> MacAppModel::refreshConversationList(QString dealId)
{
    if (PerDealModel *list = conversationListModel(dealId))
        co_await list->refresh();
}

void MacAppModel::conversationTurnSettled(const QString &dealId, ConversationModelBase *model)
{
    if (!model || !m_auth->isSignedIn())
        return;
    // Ignores a turn that settles late: after endSession has emptied the row the lookup gives
    // null, which no longer matches the model.
    if (existingPerDealModel(PerDealRow::conversations, dealId) != model)
        return;
    // Not awaited: the list refresh runs on its own and its frame ends with it.
    QCoro::Task<void> refresh = refreshConversationList(dealId);
    Q_UNUSED(refresh);
}

} // namespace mvk
