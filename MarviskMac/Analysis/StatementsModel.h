#pragma once
// One deal's published financial statements for the statements panel, and the statement
// the panel shows. One GET of the deal's financial data, read by parsePublishedStatements;
// the same load discipline as the comparables. Main thread.
#include "MarviskMac/Published/PublishedState.h"
#include "MarviskMac/Published/PublishedStatements.h"
#include "MarviskMac/Shell/PerDealModel.h"

#include <QByteArray>
#include <QString>
#include <qcorotask.h>

#include <exception>
#include <memory>
#include <optional>

namespace mvk {

class APIClient;
class AuthModel;
class ModelLoader;
struct LoadTicket;

class StatementsModel : public PerDealModel
{
    Q_OBJECT
public:
    using State = PublishedState<PublishedStatements>;

    StatementsModel(QString dealId, std::shared_ptr<APIClient> apiClient, AuthModel *auth, QObject *parent = nullptr);
    ~StatementsModel() override;

    const State &state() const { return m_state; }
    bool isLoading() const;
    StatementKind selectedKind() const { return m_selectedKind; }
    // The panel's picker; an equal kind notifies nobody.
    void setSelectedKind(StatementKind kind);

    QCoro::Task<void> loadStatements();
    // Back to notLoaded, not loading; the selected kind stays.
    void reset();

    void resetForSessionEnd() override { reset(); }
    QCoro::Task<void> refresh() override { return loadStatements(); }
    bool isNotLoaded() const override { return m_state.isNotLoaded(); }

    static State statementsFailureState(const std::exception_ptr &error);
    static QString withheldStatementsMessage(const std::optional<StatementsRefusal> &refusal);

Q_SIGNALS:
    void stateChanged();
    void isLoadingChanged();
    void selectedKindChanged();

private:
    QCoro::Task<StatementsEnvelope> fetch(LoadTicket ticket);
    void apply(const StatementsEnvelope &envelope);
    void setState(State state);

    std::shared_ptr<APIClient> m_apiClient;
    ModelLoader *m_loader;
    State m_state;
    StatementKind m_selectedKind = StatementKind::income;
};

} // namespace mvk
