/*
 * Loads one deal's saved scenarios and keeps the outcome as a single State. A load runs fetch
 * through the ModelLoader; the reply goes through parseSavedScenarioList, an exception through
 * failureState, and both end in setState, which passes the new value to assignObserved together
 * with stateChanged. The static text functions use only their arguments, so the panel can call
 * them while it builds its rows.
 */
#include "MarviskMac/Valuation/ScenariosModel.h"

#include "MarviskKit/Coding/JSONValue.h"
#include "MarviskKit/Transport/APIClient.h"
#include "MarviskKit/Transport/APIError.h"
#include "MarviskMac/Shell/ModelLoader.h"
#include "MarviskMac/Shell/ObservedValue.h"
#include "MarviskMac/Widgets/LocaleDateText.h"

namespace mvk {

namespace {
const QString kCouldNotLoad = QStringLiteral("Couldn't load the saved scenarios.");
}

ScenariosModel::ScenariosModel(QString dealId, std::shared_ptr<APIClient> apiClient, AuthModel *auth, QObject *parent)
    : PerDealModel(std::move(dealId), parent), m_apiClient(std::move(apiClient)),
      m_loader(new ModelLoader(auth, ModelLoader::WhileLoading::join, this))
{
    // Passed on as the model's own signal, so that observers need not know the loader.
    connect(m_loader, &ModelLoader::isLoadingChanged, this, &ScenariosModel::isLoadingChanged);
}

ScenariosModel::~ScenariosModel() = default;

bool ScenariosModel::isLoading() const
{
    return m_loader->isLoading();
}

qint64 ScenariosModel::generation() const
{
    return m_loader->generation();
}

AuthModel *ScenariosModel::auth() const
{
    return m_loader->auth();
}

QCoro::Task<void> ScenariosModel::loadSavedScenarios()
{
    co_await m_loader->load<JSONValue>(
        [this](LoadTicket t) { return fetch(std::move(t)); },
        [this](JSONValue reply) {
            // A reply that arrives but can't be read counts as a failure, not as an empty list: {}
            // ends in the failed text, while {"scenarios": []} is a loaded list without rows.
            std::optional<SavedScenarioList> list = ValuationParsing::parseSavedScenarioList(reply);
            setState(list ? State{std::move(*list)} : State::failed(kCouldNotLoad));
        },
        [this](std::exception_ptr error) { setState(failureState(error)); });
}

QCoro::Task<JSONValue> ScenariosModel::fetch(LoadTicket ticket)
{
    const QString token = m_loader->requireToken();
    // The coroutine holds its own reference to the client, which keeps it alive while the request
    // is suspended.
    const std::shared_ptr<APIClient> api = m_apiClient;
    co_return co_await api->send<JSONValue>(Endpoint::savedScenarios(dealId()), HTTPMethod::get, token, {},
                                            ticket.token);
}

void ScenariosModel::cancelSavedScenariosLoad()
{
    // The loader goes first, so that a load in flight can't write its result over the cleared
    // state.
    m_loader->reset();
    setState(State{});
}

void ScenariosModel::setState(State state)
{
    assignObserved(this, m_state, std::move(state), &ScenariosModel::stateChanged);
}

ScenariosModel::State ScenariosModel::failureState(const std::exception_ptr &error)
{
    // Rethrowing is the way to get at the type of the stored exception. The pointer must not be
    // null.
    try {
        std::rethrow_exception(error);
    } catch (const APIError &e) {
        // An APIError with another status, such as 500, leaves the try block and gets the general
        // text below.
        if (e.kind() == APIError::Kind::httpError && e.status() == 403)
            return State::failed(QStringLiteral("You don't have access to this deal's saved scenarios."));
    } catch (...) {
    }
    return State::failed(kCouldNotLoad);
}

QString ScenariosModel::savedByText(const SavedScenario &scenario, const std::optional<QString> &userId)
{
    QString text = QStringLiteral("Saved");
    // The author is named only when both ids are known. Without a signed-in user the byline
    // doesn't claim that the scenario is someone else's.
    if (scenario.savedById && userId)
        text += *scenario.savedById == *userId ? QStringLiteral(" by you") : QStringLiteral(" by someone else");
    if (scenario.savedAt)
        text += QStringLiteral(" on ") + abbreviatedDate(*scenario.savedAt, false);
    // Unchanged text means that neither author nor date was added. An author id without a known
    // user and without a date therefore gives "Saved in the web app".
    return text == QLatin1String("Saved") ? QStringLiteral("Saved in the web app") : text;
}

QString ScenariosModel::otherScenariosNotice(qint64 count)
{
    // Only 1 takes the singular. A count of 0 would read "0 other saved scenarios", so the panel
    // calls this from 1 upwards.
    if (count == 1)
        return QStringLiteral("1 other saved scenario for this deal is not a DCF scenario and is not listed.");
    return QString::number(count)
        + QStringLiteral(" other saved scenarios for this deal are not DCF scenarios and are not listed.");
}

QString ScenariosModel::olderScenariosNotice(qint64 count)
{
    if (count == 1)
        return QStringLiteral("1 older saved scenario is not shown: the list holds the newest hundred.");
    return QString::number(count)
        + QStringLiteral(" older saved scenarios are not shown: the list holds the newest hundred.");
}

} // namespace mvk
