#pragma once
// One deal's plan: its actions and the milestones of its timeline, each list with its
// unreadable count and its failure flag. Read-only; actions are changed in the web app.
// A load reads the actions, then the timeline; the lists of the previous load stay in
// place until each answer replaces them. A second call joins the running load.
#include "MarviskKit/Coding/LossyList.h"
#include "MarviskMac/Shell/PerDealModel.h"
#include "MarviskMac/Workflow/DealPlanRecords.h"

#include <memory>

namespace mvk {

class APIClient;
class AuthModel;
class ModelLoader;
struct LoadTicket;

class DealPlanModel : public PerDealModel
{
    Q_OBJECT
public:
    DealPlanModel(QString dealId, std::shared_ptr<APIClient> apiClient, AuthModel *auth, QObject *parent = nullptr);
    ~DealPlanModel() override;

    const QList<DealAction> &actions() const { return m_actions; }
    const QList<DealMilestone> &milestones() const { return m_milestones; }
    qint64 unreadableActions() const { return m_unreadableActions; }
    qint64 unreadableMilestones() const { return m_unreadableMilestones; }
    bool actionsFailed() const { return m_actionsFailed; }
    bool timelineFailed() const { return m_timelineFailed; }
    bool isLoading() const;
    // The timeline step of a load has ended, with an answer or a failure flag.
    bool hasLoaded() const override { return m_hasLoaded; }

    QCoro::Task<void> loadPlan();
    void resetPlan();

    QCoro::Task<void> refresh() override { return loadPlan(); }
    void resetForSessionEnd() override { resetPlan(); }

Q_SIGNALS:
    // Any of the plan's lists, counts or flags changed.
    void planChanged();
    void isLoadingChanged();

private:
    QCoro::Task<LossyList<DealMilestone>> fetchPlan(LoadTicket ticket);
    void setActions(QList<DealAction> actions, qint64 unreadable, bool failed);
    void setMilestones(QList<DealMilestone> milestones, qint64 unreadable, bool failed);
    void setHasLoaded(bool loaded);

    std::shared_ptr<APIClient> m_apiClient;
    ModelLoader *m_loader;
    QList<DealAction> m_actions;
    QList<DealMilestone> m_milestones;
    qint64 m_unreadableActions = 0;
    qint64 m_unreadableMilestones = 0;
    bool m_actionsFailed = false;
    bool m_timelineFailed = false;
    bool m_hasLoaded = false;
};

} // namespace mvk
