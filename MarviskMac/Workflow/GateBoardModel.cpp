/*
 * Fetches one deal's gates and publishes the outcome as a set of observed fields. loadGates hands
 * the loader three steps: fetchGates makes the request, then either apply or fail stores the
 * outcome. Those two and resetGates write the fields through the same setters, so a view only has
 * to follow the change signals.
 */
#include "MarviskMac/Workflow/GateBoardModel.h"

#include "MarviskKit/Transport/APIClient.h"
#include "MarviskMac/Shell/ModelLoader.h"
#include "MarviskMac/Shell/ObservedValue.h"
#include "MarviskMac/Workflow/GateBoardText.h"

namespace mvk {

GateBoardModel::GateBoardModel(QString dealId, std::shared_ptr<APIClient> apiClient, AuthModel *auth, QObject *parent)
    : PerDealModel(std::move(dealId), parent), m_apiClient(std::move(apiClient)),
      m_loader(new ModelLoader(auth, ModelLoader::WhileLoading::join, this))
{
    connect(m_loader, &ModelLoader::isLoadingChanged, this, &GateBoardModel::isLoadingChanged);
}

GateBoardModel::~GateBoardModel() = default;

bool GateBoardModel::isLoading() const
{
    return m_loader->isLoading();
}

QCoro::Task<void> GateBoardModel::loadGates()
{
    co_await m_loader->load<GateBoardResponse>([this](LoadTicket t) { return fetchGates(std::move(t)); },
                                               [this](GateBoardResponse board) { apply(std::move(board)); },
                                               [this](std::exception_ptr error) { fail(error); });
}

QCoro::Task<GateBoardResponse> GateBoardModel::fetchGates(LoadTicket ticket)
{
    const QString token = m_loader->requireToken();
    // The local copy lives in the coroutine frame, so the client outlasts the wait even if the
    // model releases its own pointer meanwhile.
    const std::shared_ptr<APIClient> api = m_apiClient;
    const Endpoint endpoint = Endpoint::cockpitGates(dealId());
    co_return co_await api->send<GateBoardResponse>(endpoint, HTTPMethod::get, token, {}, ticket.token);
}

void GateBoardModel::apply(GateBoardResponse board)
{
    std::optional<GateCounts> counts = board.counts;
    // A missing tally is worked out only when every gate was readable; otherwise it would be too
    // low, so it stays absent. This has to come before the gates are moved out below.
    if (!counts && board.unreadableGates == 0)
        counts = countsFromGates(board.gates);
    setBoard(std::move(board.gates), counts, board.unreadableGates);
    setErrorMessage(std::nullopt);
    // Set last, so that whoever reacts to it finds the board already in place.
    setHasLoaded(true);
}

void GateBoardModel::fail(std::exception_ptr error)
{
    // A failed load drops the old gates along with their tally but leaves hasLoaded as it was:
    // after an earlier success it stays true.
    setBoard({}, std::nullopt, 0);
    setErrorMessage(gateErrorMessage(error));
}

void GateBoardModel::resetGates()
{
    m_loader->reset();
    setBoard({}, std::nullopt, 0);
    setHasLoaded(false);
    setErrorMessage(std::nullopt);
}

void GateBoardModel::setBoard(QList<DealGate> gates, std::optional<GateCounts> counts, qint64 unreadable)
{
    // The fields change one after another, so a slot run for the gates can still read the previous
    // tally and unreadable count.
    assignObserved(this, m_gates, std::move(gates), &GateBoardModel::gatesChanged);
    assignObserved(this, m_counts, counts, &GateBoardModel::countsChanged);
    assignObserved(this, m_unreadableGates, unreadable, &GateBoardModel::unreadableGatesChanged);
}

void GateBoardModel::setHasLoaded(bool loaded)
{
    assignObserved(this, m_hasLoaded, loaded, &GateBoardModel::hasLoadedChanged);
}

void GateBoardModel::setErrorMessage(std::optional<QString> message)
{
    assignObserved(this, m_errorMessage, std::move(message), &GateBoardModel::errorMessageChanged);
}

} // namespace mvk
