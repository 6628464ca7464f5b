/*
 * Loads one deal's statements, turns the result or the error into a State, and keeps the selected
 * kind in step with it. loadStatements hands the loader three callbacks: fetch sends the request,
 * apply parses the envelope, and statementsFailureState maps an exception to a withheld or failed
 * state. State changes go through setState, whose signal makes the panel rebuild.
 */
#include "MarviskMac/Analysis/StatementsModel.h"

#include "MarviskKit/Transport/APIClient.h"
#include "MarviskKit/Transport/APIError.h"
#include "MarviskMac/Shell/ModelLoader.h"
#include "MarviskMac/Shell/ObservedValue.h"

namespace mvk {

StatementsModel::StatementsModel(QString dealId, std::shared_ptr<APIClient> apiClient, AuthModel *auth,
                                 QObject *parent)
    : PerDealModel(std::move(dealId), parent), m_apiClient(std::move(apiClient)),
      m_loader(new ModelLoader(auth, ModelLoader::WhileLoading::join, this))
{
    connect(m_loader, &ModelLoader::isLoadingChanged, this, &StatementsModel::isLoadingChanged);
}

StatementsModel::~StatementsModel() = default;

bool StatementsModel::isLoading() const
{
    return m_loader->isLoading();
}

void StatementsModel::setSelectedKind(StatementKind kind)
{
    assignObserved(this, m_selectedKind, kind, &StatementsModel::selectedKindChanged);
}

QCoro::Task<void> StatementsModel::loadStatements()
{
    // The callbacks capture this and write m_state. An error handed to the last one replaces the
    // current state, even a loaded snapshot.
    co_await m_loader->load<StatementsEnvelope>(
        [this](LoadTicket t) { return fetch(std::move(t)); },
        [this](StatementsEnvelope envelope) { apply(envelope); },
        [this](std::exception_ptr error) { setState(statementsFailureState(error)); });
}

QCoro::Task<StatementsEnvelope> StatementsModel::fetch(LoadTicket ticket)
{
    const QString token = m_loader->requireToken();
    // The local copy sits in the coroutine frame and keeps the client alive while the request is
    // suspended.
    const std::shared_ptr<APIClient> api = m_apiClient;
    co_return co_await api->send<StatementsEnvelope>(Endpoint::financialData(dealId()), HTTPMethod::get, token, {},
                                                     ticket.token);
}

void StatementsModel::apply(const StatementsEnvelope &envelope)
{
    const std::optional<PublishedStatements> statements = parsePublishedStatements(envelope.data);
    // An envelope that does not parse and one with an empty list end the same way. The check also
    // makes first() below valid; the selected kind is left alone.
    if (!statements || statements->statements.isEmpty()) {
        setState(State::nonePublished());
        return;
    }
    const StatementKind first = statements->statements.first().kind;
    const bool holdsSelected = statementOfKind(*statements, m_selectedKind) != nullptr;
    // The kind moves before the state is announced, so the panel never draws the new
    // snapshot under a kind it lacks.
    if (!holdsSelected)
        m_selectedKind = first;
    setState(State{*statements});
    // m_selectedKind was written directly above, so its signal has to be sent by hand, once both
    // fields are consistent.
    if (!holdsSelected)
        Q_EMIT selectedKindChanged();
}

void StatementsModel::reset()
{
    m_loader->reset();
    setState(State{});
}

void StatementsModel::setState(State state)
{
    assignObserved(this, m_state, std::move(state), &StatementsModel::stateChanged);
}

// A reason from the server wins over the code. Without either, or with a code not listed here, the
// general sentence is returned.
QString StatementsModel::withheldStatementsMessage(const std::optional<StatementsRefusal> &refusal)
{
    if (refusal && refusal->reason) {
        QString reason = *refusal->reason;
        // Drops one closing period because one is added back: "Data is stale" and "Data is stale."
        // both end in a single period.
        if (reason.endsWith(QLatin1Char('.')))
            reason.chop(1);
        return QStringLiteral("Financial statements are withheld: ") + reason + QLatin1Char('.');
    }
    const std::optional<QString> code = refusal ? refusal->code : std::nullopt;
    if (code == QStringLiteral("publication_mismatch"))
        return QStringLiteral("Financial statements are withheld because the current analysis changed while they "
                              "were loading. Refresh to use the current analysis.");
    if (code == QStringLiteral("publication_missing") || code == QStringLiteral("receipt_missing"))
        return QStringLiteral(
            "Financial statements are withheld because the current financial publication could not be verified.");
    return QStringLiteral("Financial statements are withheld for the current analysis.");
}

// Rethrows to recover the exception's type, so error must hold an exception. Status 409 becomes
// withheld and 403 an access message; other API errors and other exception types fall through to
// the general failure at the end.
StatementsModel::State StatementsModel::statementsFailureState(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const APIError &e) {
        if (e.kind() == APIError::Kind::httpError && e.status() == 409)
            return State::withheld(withheldStatementsMessage(parseStatementsRefusal(e.body())));
        if (e.kind() == APIError::Kind::httpError && e.status() == 403)
            return State::failed(QStringLiteral("You don't have access to this deal's financial statements."));
    } catch (...) {
    }
    return State::failed(QStringLiteral("Couldn't load the financial statements."));
}

} // namespace mvk
