/*
 * Loads a deal's comparables and turns each outcome into one State. load() hands ModelLoader three
 * callbacks: fetch sends the request, then stateOf maps the document that was read, or compsState
 * maps the exception. Both results and reset() go through setState, so m_state is assigned in one
 * place.
 */
#include "MarviskMac/Analysis/CompsModel.h"

#include "MarviskKit/Coding/JSONValue.h"
#include "MarviskKit/Transport/APIClient.h"
#include "MarviskKit/Transport/APIError.h"
#include "MarviskMac/Analysis/PublishedCompsReader.h"
#include "MarviskMac/Shell/ModelLoader.h"
#include "MarviskMac/Shell/ObservedValue.h"

namespace mvk {

namespace {
const QString kWithheldForAnalysis = QStringLiteral("The comparables are withheld for the current analysis.");
}

CompsModel::CompsModel(QString dealId, std::shared_ptr<APIClient> apiClient, AuthModel *auth, QObject *parent)
    : PerDealModel(std::move(dealId), parent), m_apiClient(std::move(apiClient)),
      m_loader(new ModelLoader(auth, ModelLoader::WhileLoading::join, this))
{
    connect(m_loader, &ModelLoader::isLoadingChanged, this, &CompsModel::isLoadingChanged);
}

CompsModel::~CompsModel() = default;

bool CompsModel::isLoading() const
{
    return m_loader->isLoading();
}

qint64 CompsModel::generation() const
{
    return m_loader->generation();
}

QCoro::Task<void> CompsModel::load()
{
    co_await m_loader->load<JSONValue>([this](LoadTicket t) { return fetch(std::move(t)); },
                                       [this](JSONValue document) { setState(stateOf(readPublishedComps(document))); },
                                       [this](std::exception_ptr error) { setState(compsState(error)); });
}

QCoro::Task<JSONValue> CompsModel::fetch(LoadTicket ticket)
{
    const QString token = m_loader->requireToken();
    // The local shared_ptr keeps the client alive in the coroutine frame while the request is
    // suspended.
    const std::shared_ptr<APIClient> api = m_apiClient;
    co_return co_await api->send<JSONValue>(Endpoint::publishedValuations(dealId()), HTTPMethod::get, token, {},
                                            ticket.token);
}

void CompsModel::reset()
{
    // The loader is reset first, so a stateChanged listener already finds the model not loading.
    m_loader->reset();
    setState(State{});
}

void CompsModel::setState(State state)
{
    assignObserved(this, m_state, std::move(state), &CompsModel::stateChanged);
}

CompsModel::State CompsModel::stateOf(const CompsOutcome &outcome)
{
    if (const PublishedComps *comps = outcome.comps())
        return State{*comps};
    if (const CompsOutcome::Withheld *withheld = outcome.withheldCase())
        return State::withheld(withheldText(withheld->reason));
    // An outcome with neither comparables nor a withheld case counts as nothing published.
    return State::nonePublished();
}

// Gives nullopt when the body is not JSON or has no detail object. Fields of the wrong type and
// blank messages stay unset, so a detail object can still yield an empty Refusal. For example, a
// detail holding only the message " Stale. " gives no status and the message "Stale.".
std::optional<CompsModel::Refusal> CompsModel::decodeRefusal(const QByteArray &body)
{
    JSONValue root;
    try {
        root = JSONValue::parse(body);
    } catch (const DecodingError &) {
        return std::nullopt;
    }
    const JSONValue *detail = root.isObject() ? root.find(u"detail") : nullptr;
    if (!detail || !detail->isObject())
        return std::nullopt;
    Refusal refusal;
    if (const JSONValue *readiness = detail->find(u"readiness"); readiness && readiness->isObject())
        if (const JSONValue *status = readiness->find(u"status"); status && status->isString())
            refusal.status = status->toString();
    if (const JSONValue *message = detail->find(u"message"); message && message->isString())
        if (QString trimmed = message->toString().trimmed(); !trimmed.isEmpty())
            refusal.message = std::move(trimmed);
    return refusal;
}

QString CompsModel::withheldText(const std::optional<QString> &reason)
{
    if (!reason)
        return kWithheldForAnalysis;
    QString text = *reason;
    // One full stop is dropped because one is added below: "Data is old." and "Data is old" both
    // end in a single stop.
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return QStringLiteral("The comparables are withheld: ") + text + QLatin1Char('.');
}

CompsModel::State CompsModel::compsState(const std::exception_ptr &error)
{
    // Rethrowing recovers the exception's type, so error must not be null. Whatever the handlers
    // do not return for, such as a 500, falls through to the general failure text.
    try {
        std::rethrow_exception(error);
    } catch (const APIError &e) {
        if (e.kind() == APIError::Kind::httpError && e.status() == 409) {
            const std::optional<Refusal> refusal = decodeRefusal(e.body());
            if (!refusal)
                return State::withheld(kWithheldForAnalysis);
            // An unset status compares unequal here, so a 409 without one reads as withheld, not
            // as nothing published.
            if (refusal->status == QStringLiteral("unavailable"))
                return State::nonePublished();
            return State::withheld(withheldText(refusal->message));
        }
        if (e.kind() == APIError::Kind::httpError && e.status() == 403)
            return State::failed(QStringLiteral("You don't have access to this deal's comparables."));
    } catch (...) {
    }
    return State::failed(QStringLiteral("Couldn't load the comparables."));
}

} // namespace mvk
