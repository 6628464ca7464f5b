/*
 * Holds one deal's risk register together with its view state: the level filter, the number of
 * rows shown and the expanded rows. A load goes through the shared loader, which fetches the
 * response and passes it to apply(), or to a handler that empties the register and sets an error.
 * Fields are assigned with their own change signals, so views follow them one by one.
 */
#include "MarviskMac/Workflow/RiskRegisterModel.h"

#include "MarviskKit/Transport/APIClient.h"
#include "MarviskMac/Shell/ModelLoader.h"
#include "MarviskMac/Shell/ObservedValue.h"
#include "MarviskMac/Workflow/RiskText.h"

namespace mvk {

RiskRegisterModel::RiskRegisterModel(QString dealId, std::shared_ptr<APIClient> apiClient, AuthModel *auth,
                                     QObject *parent)
    : PerDealModel(std::move(dealId), parent), m_apiClient(std::move(apiClient)),
      m_loader(new ModelLoader(auth, ModelLoader::WhileLoading::join, this))
{
    connect(m_loader, &ModelLoader::isLoadingChanged, this, &RiskRegisterModel::isLoadingChanged);
}

RiskRegisterModel::~RiskRegisterModel() = default;

bool RiskRegisterModel::isLoading() const
{
    return m_loader->isLoading();
}

QCoro::Task<void> RiskRegisterModel::loadRiskRegister()
{
    co_await m_loader->load<RiskRegisterResponse>(
        [this](LoadTicket t) { return fetchRiskRegister(std::move(t)); },
        [this](RiskRegisterResponse response) { apply(std::move(response)); },
        [this](std::exception_ptr) {
            // Old rows are dropped so that they don't stand beside the error. hasLoaded is left as
            // it was, so views should look at the error first.
            setRegister({}, std::nullopt, 0);
            setErrorMessage(QStringLiteral("Couldn't load the risk register."));
        });
}

QCoro::Task<RiskRegisterResponse> RiskRegisterModel::fetchRiskRegister(LoadTicket ticket)
{
    const QString token = m_loader->requireToken();
    // The local copy keeps the client alive in the coroutine while the request is suspended.
    const std::shared_ptr<APIClient> api = m_apiClient;
    const Endpoint endpoint = Endpoint::dealRisks(dealId());
    co_return co_await api->send<RiskRegisterResponse>(endpoint, HTTPMethod::get, token, {}, ticket.token);
}

// hasLoaded is set last, so whoever reacts to it finds the rows in place and the old error gone.
void RiskRegisterModel::apply(RiskRegisterResponse response)
{
    setRegister(orderedRiskRows(std::move(response.rows)), std::move(response.assessment), response.unreadableRows);
    setErrorMessage(std::nullopt);
    setHasLoaded(true);
}

// Clears the view state along with the data, so no filter, longer list or expanded row carries
// over.
void RiskRegisterModel::resetRiskRegister()
{
    m_loader->reset();
    setRegister({}, std::nullopt, 0);
    setHasLoaded(false);
    setErrorMessage(std::nullopt);
    assignObserved(this, m_levelFilter, std::optional<QString>(), &RiskRegisterModel::levelFilterChanged);
    setShownCount(kPageSize);
    assignObserved(this, m_expandedRowIDs, QSet<QString>(), &RiskRegisterModel::expandedRowIDsChanged);
}

void RiskRegisterModel::selectRiskLevel(const std::optional<QString> &level)
{
    assignObserved(this, m_levelFilter, level, &RiskRegisterModel::levelFilterChanged);
    // A new filter starts again from one page, even after showMoreRisks() has extended the list.
    setShownCount(kPageSize);
}

void RiskRegisterModel::showMoreRisks()
{
    setShownCount(m_shownCount + kPageSize);
}

void RiskRegisterModel::toggleRiskRow(const QString &id)
{
    // QSet::remove returns true if the id was present, so one call both tests and collapses. The
    // set is changed in place, hence the signal sent by hand.
    if (!m_expandedRowIDs.remove(id))
        m_expandedRowIDs.insert(id);
    Q_EMIT expandedRowIDsChanged();
}

void RiskRegisterModel::setRegister(QList<RiskRow> rows, std::optional<RiskAssessment> assessment, qint64 unreadable)
{
    // A listener to the first signal may still read the earlier assessment and unreadable count.
    assignObserved(this, m_rows, std::move(rows), &RiskRegisterModel::rowsChanged);
    assignObserved(this, m_assessment, std::move(assessment), &RiskRegisterModel::assessmentChanged);
    assignObserved(this, m_unreadableRows, unreadable, &RiskRegisterModel::unreadableRowsChanged);
}

void RiskRegisterModel::setHasLoaded(bool loaded)
{
    assignObserved(this, m_hasLoaded, loaded, &RiskRegisterModel::hasLoadedChanged);
}

void RiskRegisterModel::setErrorMessage(std::optional<QString> message)
{
    assignObserved(this, m_errorMessage, std::move(message), &RiskRegisterModel::errorMessageChanged);
}

void RiskRegisterModel::setShownCount(qint64 count)
{
    assignObserved(this, m_shownCount, count, &RiskRegisterModel::shownCountChanged);
}

} // namespace mvk
