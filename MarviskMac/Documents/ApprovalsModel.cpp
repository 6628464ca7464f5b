/*
 * Loads a deal's approvals in two steps, first the pending patches and then the latest IC package,
 * and derives one pending flag from both. loadApprovals hands fetch to the loader, which supplies
 * a ticket; after each network wait fetch checks that the model still exists and the ticket is
 * still current before it stores anything. Results pass through the setters, and those for patches
 * and package refresh the pending flag when their value changes. cancelApprovalsLoad resets the
 * loader and empties the same fields.
 */
#include "MarviskMac/Documents/ApprovalsModel.h"

#include "MarviskKit/Transport/APIClient.h"
#include "MarviskMac/Shell/LoadErrors.h"
#include "MarviskMac/Shell/ModelLoader.h"
#include "MarviskMac/Shell/ObservedValue.h"

#include <QPointer>

namespace mvk {

ApprovalsModel::ApprovalsModel(QString dealId, std::shared_ptr<APIClient> apiClient, AuthModel *auth, QObject *parent)
    : ApprovalsModelBase(std::move(dealId), parent), m_apiClient(std::move(apiClient)),
      m_loader(new ModelLoader(auth, ModelLoader::WhileLoading::join, this))
{
    connect(m_loader, &ModelLoader::isLoadingChanged, this, &ApprovalsModel::isLoadingChanged);
}

ApprovalsModel::~ApprovalsModel() = default;

bool ApprovalsModel::isLoading() const
{
    return m_loader->isLoading();
}

std::optional<ICPackage> ApprovalsModel::pendingPackage() const
{
    // Only a successful read that returned a package can count; a failed read and a deal without a
    // package both give none.
    if (m_packageRead.kind != PackageRead::Kind::loaded || !m_packageRead.package)
        return std::nullopt;
    if (m_packageRead.package->packageStatus().kind != ICPackageStatus::Kind::draft)
        return std::nullopt;
    return m_packageRead.package;
}

QCoro::Task<void> ApprovalsModel::loadApprovals()
{
    co_await m_loader->load<bool>([this](LoadTicket t) { return fetch(std::move(t)); }, [](bool) {},
                                  // Ordinary failures are handled step by step inside fetch.
                                  [](std::exception_ptr) {}, [this] { setErrorMessage(std::nullopt); });
}

QCoro::Task<bool> ApprovalsModel::fetch(LoadTicket ticket)
{
    const QString token = m_loader->requireToken();
    // The client, deal id and guarded pointer are copied before the first wait, because the model
    // may be destroyed while a request runs. After that, members are reached through self alone.
    const std::shared_ptr<APIClient> api = m_apiClient;
    const QString dealId = this->dealId();
    QPointer<ApprovalsModel> self(this);

    // Refused sessions and cancellations go on to the loader's failure edge; every other
    // failure is this step's own and the next step still runs.
    try {
        const Endpoint patchesEndpoint = Endpoint::dealPatches(dealId, kPendingStatus, kPatchLimit);
        DealPatchesResponse answer =
            co_await api->send<DealPatchesResponse>(patchesEndpoint, HTTPMethod::get, token, {}, ticket.token);
        // An answer for an outdated ticket is dropped, so it cannot refill a model that was
        // cleared or reloaded meanwhile. The false goes to load's result callback, which ignores
        // it.
        if (!self || !self->m_loader->isCurrent(ticket))
            co_return false;
        self->setPatches(std::move(answer.patches));
        self->setHasLoaded(true);
    } catch (...) {
        const auto error = std::current_exception();
        // Self is tested first because the loader is reached through it; with the model gone, the
        // exception simply goes on.
        if (!self || self->m_loader->handlesFailure(error, ticket))
            throw;
        // Old patches are not kept beside the error. hasLoaded is left alone: still false if no
        // load ever succeeded, still true after an earlier success.
        self->setPatches({});
        self->setErrorMessage(kLoadFailedText);
    }

    try {
        const Endpoint packageEndpoint = Endpoint::icPackageLatest(dealId);
        ICPackageEnvelope envelope =
            co_await api->send<ICPackageEnvelope>(packageEndpoint, HTTPMethod::get, token, {}, ticket.token);
        if (!self || !self->m_loader->isCurrent(ticket))
            co_return false;
        // A deal without a package is stored as loaded with none, which stays distinct from a
        // failed read.
        self->setPackageRead(PackageRead::loaded(std::move(envelope.package)));
    } catch (...) {
        const auto error = std::current_exception();
        if (!self || self->m_loader->handlesFailure(error, ticket))
            throw;
        // A failed package read sets no error message; it shows in packageRead only, and the
        // patches stored above remain.
        self->setPackageRead(PackageRead::failed());
    }
    co_return true;
}

void ApprovalsModel::cancelApprovalsLoad()
{
    // With patches and a draft package both held, hasPendingItems stays true after setPatches and
    // flips once, at setPackageRead.
    m_loader->reset();
    setPatches({});
    setHasLoaded(false);
    setErrorMessage(std::nullopt);
    setPackageRead({});
}

void ApprovalsModel::setPatches(QList<DealPatch> patches)
{
    if (assignObserved(this, m_patches, std::move(patches), &ApprovalsModel::patchesChanged))
        updatePendingItems();
}

void ApprovalsModel::setHasLoaded(bool loaded)
{
    assignObserved(this, m_hasLoaded, loaded, &ApprovalsModel::hasLoadedChanged);
}

void ApprovalsModel::setErrorMessage(std::optional<QString> message)
{
    assignObserved(this, m_errorMessage, std::move(message), &ApprovalsModel::errorMessageChanged);
}

void ApprovalsModel::setPackageRead(PackageRead read)
{
    if (assignObserved(this, m_packageRead, std::move(read), &ApprovalsModel::packageReadChanged))
        updatePendingItems();
}

void ApprovalsModel::updatePendingItems()
{
    // Signalled only when it flips: the dots redraw on a change, not on every reload.
    const bool pending = !m_patches.isEmpty() || pendingPackage().has_value();
    if (pending == m_hasPendingItems)
        return;
    // Stored before the signal, so a slot that reads hasPendingItems gets the new value.
    m_hasPendingItems = pending;
    Q_EMIT hasPendingItemsChanged();
}

} // namespace mvk
