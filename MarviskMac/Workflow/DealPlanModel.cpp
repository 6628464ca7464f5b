/*
 * Fetches a deal's actions and then its timeline through a ModelLoader, and announces changes
 * through planChanged. fetchPlan applies the actions itself midway and returns the timeline, which
 * loadPlan's callbacks store or mark as failed. The setters are the only writers of the shown
 * lists, counts and flags, and they stay silent when nothing differs.
 */
#include "MarviskMac/Workflow/DealPlanModel.h"

#include "MarviskKit/Transport/APIClient.h"
#include "MarviskMac/Shell/LoadErrors.h"
#include "MarviskMac/Shell/ModelLoader.h"

#include <QPointer>

namespace mvk {

DealPlanModel::DealPlanModel(QString dealId, std::shared_ptr<APIClient> apiClient, AuthModel *auth, QObject *parent)
    : PerDealModel(std::move(dealId), parent), m_apiClient(std::move(apiClient)),
      m_loader(new ModelLoader(auth, ModelLoader::WhileLoading::join, this))
{
    connect(m_loader, &ModelLoader::isLoadingChanged, this, &DealPlanModel::isLoadingChanged);
}

DealPlanModel::~DealPlanModel() = default;

bool DealPlanModel::isLoading() const
{
    return m_loader->isLoading();
}

QCoro::Task<void> DealPlanModel::loadPlan()
{
    co_await m_loader->load<LossyList<DealMilestone>>(
        [this](LoadTicket t) { return fetchPlan(std::move(t)); },
        [this](LossyList<DealMilestone> timeline) {
            // The milestones are set before the loaded flag, so a listener never sees a first load
            // marked as finished without its result.
            setMilestones(std::move(timeline.items), timeline.unreadable, false);
            setHasLoaded(true);
        },
        [this](std::exception_ptr) {
            setMilestones({}, 0, true);
            setHasLoaded(true);
        });
}

// The actions are applied here as soon as they arrive; the timeline is the load's value.
QCoro::Task<LossyList<DealMilestone>> DealPlanModel::fetchPlan(LoadTicket ticket)
{
    const QString token = m_loader->requireToken();
    const std::shared_ptr<APIClient> api = m_apiClient;
    const Endpoint actionsEndpoint = Endpoint::dealActions(dealId());
    const Endpoint timelineEndpoint = Endpoint::dealTimeline(dealId());
    // The model can be destroyed while a request is awaited. Token, client and endpoints are
    // locals for that reason, and members are reached through self after the wait.
    QPointer<DealPlanModel> self(this);

    std::exception_ptr actionsError;
    std::optional<LossyList<DealAction>> actions;
    try {
        actions.emplace(co_await api->send<LossyList<DealAction>>(actionsEndpoint, HTTPMethod::get, token, {},
                                                                  ticket.token));
    } catch (...) {
        actionsError = std::current_exception();
    }
    // This check comes before either outcome is applied, so a superseded load can neither replace
    // the actions nor flag a failure.
    if (!self || !self->m_loader->isCurrent(ticket))
        co_return LossyList<DealMilestone>{}; // disowned: the loader drops it
    if (actionsError) {
        // A cancellation ends the load silently and a refused token ends the session; the
        // timeline is not asked for after either.
        if (isCancellation(actionsError, ticket.token) || isUnauthorized(actionsError))
            std::rethrow_exception(actionsError);
        // Other failures concern the actions alone: they are flagged and the timeline is still
        // requested.
        self->setActions({}, 0, true);
    } else {
        self->setActions(std::move(actions->items), actions->unreadable, false);
    }
    co_return co_await api->send<LossyList<DealMilestone>>(timelineEndpoint, HTTPMethod::get, token, {},
                                                           ticket.token);
}

void DealPlanModel::resetPlan()
{
    m_loader->reset();
    setActions({}, 0, false);
    setMilestones({}, 0, false);
    setHasLoaded(false);
}

void DealPlanModel::setActions(QList<DealAction> actions, qint64 unreadable, bool failed)
{
    // The flag is compared along with the list, so going from empty and not failed to empty and
    // failed still emits. The signal follows all three assignments, letting listeners read a
    // matching set.
    if (m_actions == actions && m_unreadableActions == unreadable && m_actionsFailed == failed)
        return;
    m_actions = std::move(actions);
    m_unreadableActions = unreadable;
    m_actionsFailed = failed;
    Q_EMIT planChanged();
}

void DealPlanModel::setMilestones(QList<DealMilestone> milestones, qint64 unreadable, bool failed)
{
    if (m_milestones == milestones && m_unreadableMilestones == unreadable && m_timelineFailed == failed)
        return;
    m_milestones = std::move(milestones);
    m_unreadableMilestones = unreadable;
    m_timelineFailed = failed;
    Q_EMIT planChanged();
}

void DealPlanModel::setHasLoaded(bool loaded)
{
    if (m_hasLoaded == loaded)
        return;
    m_hasLoaded = loaded;
    Q_EMIT planChanged();
}

} // namespace mvk
