/*
 * Holds the part of a valuation load that doesn't depend on the result type. fetch picks the
 * endpoint by kind; a reply goes to applyDocument, and an exception is turned into a
 * ValuationFailure and goes to applyFailure. Both are virtual, and ValuationModel<Result>
 * implements them to set its typed state.
 */
#include "MarviskMac/Valuation/ValuationModel.h"

#include "MarviskKit/Transport/APIClient.h"
#include "MarviskKit/Transport/APIError.h"
#include "MarviskMac/Shell/ModelLoader.h"
#include "MarviskMac/Valuation/ValuationRefusal.h"
#include "MarviskMac/Valuation/ValuationText.h"

namespace mvk {

ValuationFailure valuationFailure(const std::exception_ptr &error, ValuationKind kind)
{
    try {
        std::rethrow_exception(error);
    } catch (const APIError &e) {
        if (e.kind() == APIError::Kind::httpError && e.status() == 409) {
            const std::optional<ValuationRefusal> refusal =
                ValuationParsing::parseValuationRefusal(e.body(), valuationCapability(kind));
            // A 409 whose body can't be read has no refusal and is treated as withheld, so it
            // never passes for "nothing published". withheldMessage is then called with an empty
            // refusal.
            if (refusal && ValuationParsing::isNothingPublished(*refusal))
                return {ValuationFailure::Case::nonePublished, {}};
            return {ValuationFailure::Case::withheld, withheldMessage(refusal, kind)};
        }
        // Other statuses, and a 409 has already returned, fall through to the general text after
        // the try block.
        if (e.kind() == APIError::Kind::httpError && e.status() == 403)
            return {ValuationFailure::Case::failed,
                    QStringLiteral("You don't have access to this deal's ") + valuationSubject(kind)
                        + QLatin1Char('.')};
    } catch (...) {
    }
    return {ValuationFailure::Case::failed,
            QStringLiteral("Couldn't load the ") + valuationSubject(kind) + QLatin1Char('.')};
}

ValuationModelBase::ValuationModelBase(QString dealId, ValuationKind kind, std::shared_ptr<APIClient> apiClient,
                                       AuthModel *auth, QObject *parent)
    : PerDealModel(std::move(dealId), parent), m_kind(kind), m_apiClient(std::move(apiClient)),
      m_loader(new ModelLoader(auth, ModelLoader::WhileLoading::join, this))
{
    connect(m_loader, &ModelLoader::isLoadingChanged, this, &ValuationModelBase::isLoadingChanged);
}

ValuationModelBase::~ValuationModelBase() = default;

bool ValuationModelBase::isLoading() const
{
    return m_loader->isLoading();
}

qint64 ValuationModelBase::generation() const
{
    return m_loader->generation();
}

QCoro::Task<void> ValuationModelBase::load()
{
    co_await m_loader->load<JSONValue>([this](LoadTicket t) { return fetch(std::move(t)); },
                                       [this](JSONValue document) { applyDocument(document); },
                                       [this](std::exception_ptr error) { applyFailure(valuationFailure(error, m_kind)); });
}

QCoro::Task<JSONValue> ValuationModelBase::fetch(LoadTicket ticket)
{
    const QString token = m_loader->requireToken();
    // Keeps the client alive for as long as the request is suspended, whatever becomes of the
    // model's own reference.
    const std::shared_ptr<APIClient> api = m_apiClient;
    const Endpoint endpoint =
        m_kind == ValuationKind::dcf ? Endpoint::dcfValuation(dealId()) : Endpoint::lboModel(dealId());
    co_return co_await api->send<JSONValue>(endpoint, HTTPMethod::get, token, {}, ticket.token);
}

void ValuationModelBase::reset()
{
    // Dropping the load before clearing keeps a late reply from filling the state again.
    m_loader->reset();
    clearState();
}

} // namespace mvk
