/*
 * Holds the deal list and its selection, and fills them through the loader it owns. loadDeals
 * hands the loader a fetch, a success handler and a failure handler: fetchDeals asks the server
 * and decodes the reply, and apply stores the list and then settles the selection. The setters all
 * go through assignObserved with the signal that belongs to their field. resetDeals returns the
 * same fields to their starting values.
 */
#include "MarviskMac/Shell/DealsModel.h"

#include "MarviskKit/Coding/JSONCoding.h"
#include "MarviskKit/Transport/APIClient.h"
#include "MarviskMac/Shell/ModelLoader.h"
#include "MarviskMac/Shell/ObservedValue.h"

namespace mvk {

DealsModel::DealsModel(std::shared_ptr<APIClient> apiClient, AuthModel *auth, QObject *parent)
    : QObject(parent), m_apiClient(std::move(apiClient)),
      m_loader(new ModelLoader(auth, ModelLoader::WhileLoading::returnAtOnce, this))
{
    connect(m_loader, &ModelLoader::isLoadingChanged, this, &DealsModel::isLoadingChanged);
}

DealsModel::~DealsModel() = default;

bool DealsModel::isLoading() const
{
    return m_loader->isLoading();
}

qint64 DealsModel::generation() const
{
    return m_loader->generation();
}

QString DealsModel::loadFailureText()
{
    return QStringLiteral("Couldn't load deals. Check your connection and try again.");
}

void DealsModel::setSelectedDealID(std::optional<QString> id)
{
    assignObserved(this, m_selectedDealID, std::move(id), &DealsModel::selectedDealIDChanged);
}

void DealsModel::setSearchText(const QString &text)
{
    assignObserved(this, m_searchText, text, &DealsModel::searchTextChanged);
}

void DealsModel::setDeals(QList<Deal> deals)
{
    assignObserved(this, m_deals, std::move(deals), &DealsModel::dealsChanged);
}

void DealsModel::setHasLoaded(bool loaded)
{
    assignObserved(this, m_hasLoaded, loaded, &DealsModel::hasLoadedChanged);
}

void DealsModel::setErrorMessage(std::optional<QString> message)
{
    assignObserved(this, m_errorMessage, std::move(message), &DealsModel::errorMessageChanged);
}

std::optional<Deal> DealsModel::selectedDeal() const
{
    if (!m_selectedDealID)
        return std::nullopt;
    // The result is a copy, so it stays usable after the next load replaces the list.
    for (const Deal &deal : m_deals) {
        if (deal.id == *m_selectedDealID)
            return deal;
    }
    return std::nullopt;
}

QCoro::Task<void> DealsModel::loadDeals()
{
    // The failure callback ignores the exception: whatever the cause, the user sees the same text.
    co_await m_loader->load<QList<Deal>>([this](LoadTicket t) { return fetchDeals(std::move(t)); },
                                         [this](QList<Deal> deals) { apply(std::move(deals)); },
                                         [this](std::exception_ptr) { setErrorMessage(loadFailureText()); },
                                         [this] { setErrorMessage(std::nullopt); });
}

QCoro::Task<QList<Deal>> DealsModel::fetchDeals(LoadTicket ticket)
{
    const QString token = m_loader->requireToken();
    // This copy lives in the coroutine's frame, so the client outlasts the request even if the
    // model is destroyed while it waits.
    const std::shared_ptr<APIClient> api = m_apiClient;
    const QByteArray body =
        co_await api->sendBytes(Endpoint::deals(), HTTPMethod::get, std::nullopt, token, {}, ticket.token);
    co_return decode<QList<Deal>>(body);
}

void DealsModel::apply(QList<Deal> deals)
{
    // The list is stored first because the test below reads m_deals, not the moved-from parameter.
    setDeals(std::move(deals));
    setHasLoaded(true);
    const bool listed = m_selectedDealID && std::any_of(m_deals.cbegin(), m_deals.cend(), [this](const Deal &d) {
                            return d.id == *m_selectedDealID;
                        });
    // With "b" selected, a new list of "a" and "c" selects "a"; an empty list clears the
    // selection.
    if (!listed)
        setSelectedDealID(m_deals.isEmpty() ? std::nullopt : std::optional<QString>(m_deals.first().id));
}

void DealsModel::resetDeals()
{
    // The loader goes first, so that a load in flight cannot refill the fields cleared below.
    m_loader->reset();
    setDeals({});
    setHasLoaded(false);
    setErrorMessage(std::nullopt);
    setSearchText(QString());
    setSelectedDealID(std::nullopt);
}

} // namespace mvk
